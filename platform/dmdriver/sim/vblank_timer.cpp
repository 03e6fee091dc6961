/*
 * The vertical-blank timer thread.
 */
#include "vblank_timer.h"

#include <pthread.h>

#include <algorithm>

namespace dmsim {

VBlankTimer::VBlankTimer(unsigned refreshHz, Tick tick) : tick_(std::move(tick)) {
    // A rate of 0 falls back to 60 Hz. The period of 1/rate seconds is truncated to whole clock
    // ticks.
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / static_cast<double>(refreshHz == 0 ? 60 : refreshHz)));
    thread_ = std::thread([this, period] { run(period); });
}

VBlankTimer::~VBlankTimer() {
    stop();
}

void
VBlankTimer::stop() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    stopRequested_.notify_all();
    // A stop called from the timer thread itself, as one from inside the tick would be, skips the
    // join, because a thread cannot join itself.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void
VBlankTimer::run(Clock::duration period) {
    pthread_setname_np(pthread_self(), "dmsim-vblank");
    const Clock::time_point start = Clock::now();
    for (long k = 1;; ++k) {
        // Example: if the tick for k = 3 returns at 5.4 periods, k becomes 5 and then 6, so blanks
        // 4 and 5 never fire.
        const Clock::time_point scheduled = start + k * period;
        {
            std::unique_lock guard(lock_);
            // The predicate is true only once stop() has set stopping_. A plain timeout returns
            // false and the tick fires.
            if (stopRequested_.wait_until(guard, scheduled, [this] { return stopping_; }))
                return;
        }
        const Clock::time_point now = Clock::now();
        tick_(scheduled, now);
        // A display's blanks keep their times: ticks already past are skipped, not fired in a burst.
        k = std::max(k, static_cast<long>((now - start) / period));
    }
}

} // namespace dmsim
