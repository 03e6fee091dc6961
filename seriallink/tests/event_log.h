/* Events that callbacks on the link's threads note down, and a test waits for with a limit. */
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

/* Events stay until clear(), so waitFor also succeeds for an event added before it was called. add
   notifies after unlocking, so woken waiters need not block on the mutex. */
class EventLog {
public:
    void add(std::string event) {
        {
            std::lock_guard lock(mutex_);
            seen_.push_back(std::move(event));
        }
        changed_.notify_all();
    }
    /* False when the limit passes before the event appears. */
    bool waitFor(const std::string& event, std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit,
                                 [&] { return std::find(seen_.begin(), seen_.end(), event) != seen_.end(); });
    }
    /* Returns a copy taken under the lock. */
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
