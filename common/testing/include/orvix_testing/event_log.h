/* Events that callbacks on library threads note down, and a test waits for with a limit. */
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace orvix_testing {

class EventLog {
public:
    void add(std::string event) {
        {
            std::lock_guard lock(mutex_);
            seen_.push_back(std::move(event));
        }
        changed_.notify_all();
    }
    /* True once event has been added, false when limit passes first. */
    bool waitFor(const std::string& event, std::chrono::milliseconds limit) {
        return waitUntil(
            [&](const std::vector<std::string>& seen) {
                return std::find(seen.begin(), seen.end(), event) != seen.end();
            },
            limit);
    }
    /* True once count events equal to event have been added. */
    bool waitForCount(const std::string& event, std::size_t count, std::chrono::milliseconds limit) {
        return waitUntil(
            [&](const std::vector<std::string>& seen) {
                return static_cast<std::size_t>(std::count(seen.begin(), seen.end(), event)) >= count;
            },
            limit);
    }
    /* True once the predicate holds over everything seen so far. */
    bool waitUntil(const std::function<bool(const std::vector<std::string>&)>& predicate,
                   std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return predicate(seen_); });
    }
    std::vector<std::string> all() {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        seen_.clear();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> seen_;
};

} // namespace orvix_testing
