/*
 * How closely the simulated direct-mode driver keeps its 90 Hz vertical blank, from the
 * driver's own timestamps: the delay from each blank's scheduled time to its signal, against a
 * baseline of a plain thread sleeping until the same schedule in the same run, and how long a
 * waiter takes to wake after a signal.
 */
#include "dm_driver.h"

#include "../bench_smoke.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using namespace platform::dmdriver;
using Clock = std::chrono::steady_clock;

// Nanoseconds on the steady clock. The wake delays below subtract the driver's signal timestamps
// from these values, so that subtraction is only meaningful when both count from the same epoch.
int64_t
nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

struct Spread {
    double medianMs;
    double p99Ms;
    double maxMs;
};

// Takes the delays by value, so sorting leaves the caller's vector alone. The median is the upper
// one for an even count. The p99 index is size * 99 / 100, clamped to the last element: 900 delays
// give index 891, 50 give 49, and 1 gives 0. An empty input reports all zeros.
Spread
spread(std::vector<double> delaysMs) {
    if (delaysMs.empty())
        return {0, 0, 0};
    std::sort(delaysMs.begin(), delaysMs.end());
    const size_t p99 = std::min(delaysMs.size() - 1, delaysMs.size() * 99 / 100);
    return {delaysMs[delaysMs.size() / 2], delaysMs[p99], delaysMs.back()};
}

// Never returns: it prints the failing step and its status, then exits with 1, so nothing after a
// failed call runs.
void
fail(const char* what, Status status) {
    std::fprintf(stderr, "dm_vblank_bench: %s failed with status %d\n", what, status);
    std::exit(1);
}

// The same 90 Hz schedule kept by a plain thread with sleep_until: the system timer's own jitter.
std::vector<double>
baselineDelays(int blanks) {
    // One period is 1/90 s, truncated to the clock's ticks: 11,111,111 ns on a nanosecond clock.
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 90));
    const Clock::time_point start = Clock::now();
    std::vector<double> delays;
    for (int k = 1; k <= blanks; ++k) {
        // Each slot is computed from the fixed start rather than from the previous wake, so
        // lateness does not pile up and each delay is measured against its own slot. The first
        // slot is one full period after start.
        const Clock::time_point scheduled = start + k * period;
        std::this_thread::sleep_until(scheduled);
        delays.push_back(std::chrono::duration<double, std::milli>(Clock::now() - scheduled).count());
    }
    return delays;
}

} // namespace

int
main() {
    orvix_common::LeveledLog log(nullptr, orvix_common::LogLevel::warn);
    // Cleared before the driver is loaded, so values from the caller's environment are not seen by
    // the load.
    unsetenv("ORVIX_DMSIM");
    unsetenv("ORVIX_DMSIM_LOG");
    std::shared_ptr<Driver> driver = Driver::load(ORVIX_DMSIM_PATH, log);
    if (!driver)
        return 1;
    // RTLD_NOLOAD returns a handle only when the library is already loaded. This reaches the copy
    // that Driver::load opened instead of loading a second one, and it yields null otherwise.
    void* library = dlopen(ORVIX_DMSIM_PATH, RTLD_NOW | RTLD_NOLOAD);
    // Called below as (display, which series, buffer, capacity) and returning a count. A null
    // buffer with capacity 0 asks only for the total; series 0 holds signal times and series 1
    // holds scheduled times.
    auto timeline = library ? reinterpret_cast<size_t (*)(uint32_t, int, int64_t*, size_t)>(
                                  dlsym(library, "orvix_dmsim_timeline"))
                            : nullptr;
    if (!timeline)
        return 1;

    if (Status s = driver->enableDirectMode(); s != kStatusOk)
        fail("enable", s);
    // In/out: the capacity of one record going in, the number found coming out. Anything other
    // than exactly one display ends the run.
    uint32_t count = 1;
    DisplayRecord display{};
    if (Status s = driver->enumerateDisplays(&count, &display); s != kStatusOk || count != 1)
        fail("enumerate", s);
    int device = 0; // the simulated driver only checks that a device is given
    if (Status s = driver->acquireDisplay(&device, display); s != kStatusOk)
        fail("acquire", s);
    // The registration's event member, read after registerVBlank, is what the wait loop below
    // blocks on.
    VBlankRegistration registration{kVBlankRegistrationVersion,
                                    display.displayId,
                                    kVBlankTimeoutMs,
                                    0,
                                    kVBlankCookie,
                                    nullptr,
                                    nullptr,
                                    {}};
    if (Status s = driver->registerVBlank(registration); s != kStatusOk)
        fail("register", s);

    // For example, 10 s gives 900 blanks to wait for, and the baseline later sleeps through the
    // same number.
    const int blanks = static_cast<int>(orvix_bench::smokeSeconds(10.0) * 90);
    std::vector<int64_t> wokenAt;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < blanks; ++i) {
        // Any status other than kStatusOk, including a wait that runs out its 1000 limit, ends the
        // run.
        if (Status s = driver->waitEvent(registration.event, 1000); s != kStatusOk)
            fail("wait", s);
        wokenAt.push_back(nowNs());
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The first call only sizes the buffers. Each fill's own count then trims its buffer, in case
    // fewer entries were written. All of this happens before releaseDisplay.
    const size_t total = timeline(display.displayId, 0, nullptr, 0);
    std::vector<int64_t> signalled(total);
    std::vector<int64_t> scheduled(total);
    signalled.resize(timeline(display.displayId, 0, signalled.data(), total));
    scheduled.resize(timeline(display.displayId, 1, scheduled.data(), total));
    driver->releaseDisplay(display);

    std::vector<double> timerDelays;
    // Signal and schedule are paired by index over the shorter series; nanoseconds times 1e-6
    // gives milliseconds. For example, a signal at 11,111,500 against a schedule of 11,111,111 is
    // 0.389 ms.
    for (size_t i = 0; i < std::min(signalled.size(), scheduled.size()); ++i)
        timerDelays.push_back(static_cast<double>(signalled[i] - scheduled[i]) * 1e-6);
    // Each wake belongs to the latest signal at or before it.
    std::vector<double> wakeDelays;
    for (int64_t woke : wokenAt) {
        // upper_bound needs the signal times in ascending order. It finds the first signal after
        // the wake, and the entry before it is the latest at or before it. Wakes earlier than
        // every signal are dropped.
        auto after = std::upper_bound(signalled.begin(), signalled.end(), woke);
        if (after != signalled.begin())
            wakeDelays.push_back(static_cast<double>(woke - *(after - 1)) * 1e-6);
    }
    const Spread timer = spread(timerDelays);
    // Runs after the driver's run, for the same number of blanks, so it adds about blanks / 90
    // seconds to the benchmark.
    const Spread baseline = spread(baselineDelays(blanks));
    const Spread wake = spread(wakeDelays);

    std::printf("simulated driver, 90 Hz, %d blanks waited in %.2f s: %.1f blanks per second\n", blanks,
                seconds, blanks / seconds);
    std::printf("blank signalled after its schedule: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                timer.medianMs, timer.p99Ms, timer.maxMs);
    std::printf("baseline sleep_until on the same schedule: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                baseline.medianMs, baseline.p99Ms, baseline.maxMs);
    // A zero baseline p99 prints a ratio of 0 instead of dividing by zero.
    std::printf("p99 ratio simulated / baseline: %.2f\n",
                baseline.p99Ms > 0 ? timer.p99Ms / baseline.p99Ms : 0.0);
    std::printf("waiter woken after the signal: median %.3f ms, p99 %.3f ms, max %.3f ms\n", wake.medianMs,
                wake.p99Ms, wake.maxMs);
    return 0;
}
