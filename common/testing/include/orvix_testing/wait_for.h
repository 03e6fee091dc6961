/*
 * Waiting on a state that another thread or process changes and that offers
 * no notification of its own (an export's answer, a file's content): the
 * condition is polled with a short back-off until it holds or the limit
 * passes. Where a callback can note an event, use EventLog instead.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <thread>

namespace orvix_testing {

template <typename Condition>
bool
waitFor(Condition&& condition, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limit;
    auto pause = std::chrono::microseconds(100);
    while (!condition()) {
        if (Clock::now() >= deadline)
            return condition();
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(10000));
    }
    return true;
}

} // namespace orvix_testing
