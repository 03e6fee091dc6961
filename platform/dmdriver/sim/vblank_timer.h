/*
 * A display's vertical blank: a thread that ticks at the refresh rate on a
 * fixed schedule (tick k at start + k periods, so lateness never accumulates;
 * ticks the thread was too late for are skipped) and hands each tick's
 * scheduled and actual time to a callback. The owner
 * stops it; stop() returns promptly, may be called twice, and the destructor
 * calls it. The callback runs on the timer thread and must not wait for the
 * timer's owner.
 */
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace dmsim {

class VBlankTimer {
public:
    using Clock = std::chrono::steady_clock;
    using Tick = std::function<void(Clock::time_point scheduled, Clock::time_point signalled)>;

    VBlankTimer(unsigned refreshHz, Tick tick);
    VBlankTimer(const VBlankTimer&) = delete;
    VBlankTimer& operator=(const VBlankTimer&) = delete;
    ~VBlankTimer();

    void stop();

private:
    void run(Clock::duration period);

    Tick tick_;
    std::mutex lock_;
    std::condition_variable stopRequested_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace dmsim
