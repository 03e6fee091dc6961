/*
 * Takes a library logger's lines for the life of a test scope through the
 * logger's sink, so a test reads diagnostics without touching standard error.
 */
#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "orvix_common/leveled_log.h"

namespace orvix_testing {

class LogCapture {
public:
    /* Captures log's lines at level and above; the previous level comes back afterwards. */
    explicit LogCapture(orvix_common::LeveledLog& log,
                        orvix_common::LogLevel level = orvix_common::LogLevel::debug)
        : log_(log), previous_(log.level()) {
        log_.setLevel(level);
        log_.setSink([this](orvix_common::LogLevel, std::string_view line) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(line);
        });
    }
    ~LogCapture() {
        log_.setSink({});
        log_.setLevel(previous_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    bool contains(const std::string& line) {
        std::lock_guard lock(mutex_);
        return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
    }
    bool containsText(const std::string& text) {
        std::lock_guard lock(mutex_);
        return std::any_of(lines_.begin(), lines_.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

private:
    orvix_common::LeveledLog& log_;
    orvix_common::LogLevel previous_;
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

} // namespace orvix_testing
