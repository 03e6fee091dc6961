/*
 * A small levelled logger, one instance per library. The level comes from an
 * environment variable read on first use ("error", "warn", "info", "debug");
 * lines go whole to standard error, or to a sink a host or test installs.
 */
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include <strings.h>

namespace orvix_common {

enum class LogLevel { error = 0, warn = 1, info = 2, debug = 3 };

/* "error", "warn", "info" or "debug" (any case); anything else gives fallback. */
inline LogLevel
parseLogLevel(const char* text, LogLevel fallback) noexcept {
    if (!text)
        return fallback;
    static constexpr struct {
        const char* name;
        LogLevel level;
    } kNames[] = {{"error", LogLevel::error},
                  {"warn", LogLevel::warn},
                  {"warning", LogLevel::warn},
                  {"info", LogLevel::info},
                  {"debug", LogLevel::debug}};
    for (const auto& entry : kNames)
        if (strcasecmp(text, entry.name) == 0)
            return entry.level;
    return fallback;
}

inline const char*
logLevelName(LogLevel level) noexcept {
    switch (level) {
    case LogLevel::error:
        return "error";
    case LogLevel::warn:
        return "warn";
    case LogLevel::info:
        return "info";
    case LogLevel::debug:
        return "debug";
    }
    return "?";
}

class LeveledLog {
public:
    using Sink = std::function<void(LogLevel, std::string_view line)>;

    /* envVariable names the level switch (null: none); defaultLevel applies when it is unset or unknown.
     * A library keeps one instance in a function-local static (see its log.h). */
    LeveledLog(const char* envVariable, LogLevel defaultLevel) noexcept
        : envVariable_(envVariable), defaultLevel_(defaultLevel) {}
    LeveledLog(const LeveledLog&) = delete;
    LeveledLog& operator=(const LeveledLog&) = delete;

    LogLevel level() noexcept {
        int value = level_.load(std::memory_order_relaxed);
        if (value < 0) {
            value = static_cast<int>(
                parseLogLevel(envVariable_ ? std::getenv(envVariable_) : nullptr, defaultLevel_));
            level_.store(value, std::memory_order_relaxed);
        }
        return static_cast<LogLevel>(value);
    }
    void setLevel(LogLevel level) noexcept {
        level_.store(static_cast<int>(level), std::memory_order_relaxed);
    }
    /* Forgets a level set in code, so the environment variable is read again. */
    void resetLevel() noexcept { level_.store(-1, std::memory_order_relaxed); }
    bool enabled(LogLevel level) noexcept {
        return static_cast<int>(level) <= static_cast<int>(this->level());
    }

    /* Replaces standard error as the destination; an empty sink restores it. */
    void setSink(Sink sink) {
        std::lock_guard lock(sinkMutex_);
        sink_ = std::move(sink);
    }

    /* Writes one line (without its line feed) when the level is enabled. Never throws. */
    void write(LogLevel level, std::string_view line) noexcept {
        if (!enabled(level))
            return;
        try {
            Sink sink;
            {
                std::lock_guard lock(sinkMutex_);
                sink = sink_;
            }
            // The sink is called with no lock held, so it may log again or take its own locks.
            if (sink) {
                sink(level, line);
                return;
            }
            std::string whole(line);
            whole += '\n';
            // One fwrite per line, so lines of different threads never interleave.
            std::fwrite(whole.data(), 1, whole.size(), stderr);
        } catch (...) {
            // A diagnostic that cannot be written is dropped rather than thrown into the caller.
        }
    }

    /* printf-style line; the format is checked by the compiler. */
    __attribute__((format(printf, 3, 4))) void printf(LogLevel level, const char* format, ...) noexcept {
        if (!enabled(level))
            return;
        char buffer[1024];
        va_list args;
        va_start(args, format);
        const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        if (length < 0)
            return;
        write(level,
              std::string_view(buffer, std::min<size_t>(static_cast<size_t>(length), sizeof buffer - 1)));
    }

private:
    const char* envVariable_;
    LogLevel defaultLevel_;
    std::atomic<int> level_{-1};
    std::mutex sinkMutex_;
    Sink sink_;
};

} // namespace orvix_common
