/*
 * The simulated direct-mode driver as a loadable library: the query function
 * the driver layer resolves entry points through, each entry a noexcept
 * forwarder to the one process-wide simulation, plus two calls for tests and
 * benchmarks that reach the library directly (reset and timelines).
 */
#include "dm_abi.h"
#include "simulation.h"

#include <cstdio>
#include <exception>

namespace dmsim {
namespace {

namespace dm = platform::dmdriver;

Simulation&
simulation() {
    // Never destroyed: vertical-blank threads and waiters may still run while the process exits.
    static auto* instance = new Simulation;
    return *instance;
}

// Runs a call, turning anything thrown into an error status at the library boundary.
template <typename Call>
dm::Status
guarded(Call call) noexcept {
    try {
        return call(simulation());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dmsim: %s\n", e.what());
    } catch (...) {
    }
    return dm::kStatusError;
}

dm::Status
enableDirectMode(uint32_t vendor, uint32_t flags) noexcept {
    return guarded([&](Simulation& s) { return s.enable(vendor, flags); });
}
dm::Status
disableDirectMode(uint32_t vendor, uint32_t flags) noexcept {
    return guarded([&](Simulation& s) { return s.disable(vendor, flags); });
}
dm::Status
enumerateDisplays(uint32_t vendor, uint32_t* count, dm::DisplayRecord* list, uint32_t type) noexcept {
    return guarded([&](Simulation& s) { return s.enumerate(vendor, count, list, type); });
}
dm::Status
getDisplayModes(uint32_t displayId, uint32_t* count, dm::ModeEntry* modes) noexcept {
    return guarded([&](Simulation& s) { return s.modes(displayId, count, modes); });
}
dm::Status
acquireDisplay(void* device, uint32_t vendor, const dm::DisplayRecord* display) noexcept {
    return guarded([&](Simulation& s) { return s.acquire(device, vendor, display); });
}
dm::Status
releaseDisplay(uint32_t vendor, const dm::DisplayRecord* display) noexcept {
    return guarded([&](Simulation& s) { return s.release(vendor, display); });
}
dm::Status
setDisplayMode(uint32_t displayId, const dm::ModeEntry* mode) noexcept {
    return guarded([&](Simulation& s) { return s.setMode(displayId, mode); });
}
dm::Status
createSurface(uint32_t displayId, const dm::ModeEntry* mode, uint32_t* surfaceId, void** handle) noexcept {
    return guarded([&](Simulation& s) { return s.createSurface(displayId, mode, surfaceId, handle); });
}
dm::Status
getFrameEvent(uint32_t displayId, void** event) noexcept {
    return guarded([&](Simulation& s) { return s.frameEvent(displayId, event); });
}
dm::Status
flip(uint32_t displayId, uint32_t surfaceId, uint32_t flags, void* device) noexcept {
    return guarded([&](Simulation& s) { return s.flip(displayId, surfaceId, flags, device); });
}
dm::Status
queryVBlank(dm::VBlankQuery* query) noexcept {
    return guarded([&](Simulation& s) { return s.queryVBlank(query); });
}
dm::Status
registerVBlank(dm::VBlankRegistration* registration) noexcept {
    return guarded([&](Simulation& s) { return s.registerVBlank(registration); });
}
dm::Status
unregisterVBlank(dm::VBlankUnregistration* unregistration) noexcept {
    return guarded([&](Simulation& s) { return s.unregisterVBlank(unregistration); });
}
dm::Status
presentFrame(const dm::DisplayRecord* display, void* device, uint32_t flags) noexcept {
    return guarded([&](Simulation& s) { return s.presentFrame(display, device, flags); });
}
dm::Status
waitEvent(void* event, uint32_t timeoutMs) noexcept {
    return guarded([&](Simulation& s) { return s.wait(event, timeoutMs); });
}

template <typename Fn>
void*
entry(Fn fn) {
    return reinterpret_cast<void*>(fn);
}

} // namespace
} // namespace dmsim

extern "C" __attribute__((visibility("default"))) void*
orvix_dm_query_interface(uint32_t id) {
    using platform::dmdriver::Entry;
    using namespace dmsim;
    switch (static_cast<Entry>(id)) {
    case Entry::enableDirectMode:
        return entry(&enableDirectMode);
    case Entry::disableDirectMode:
        return entry(&disableDirectMode);
    case Entry::enumerateDisplays:
        return entry(&enumerateDisplays);
    case Entry::getDisplayModes:
        return entry(&getDisplayModes);
    case Entry::acquireDisplay:
        return entry(&acquireDisplay);
    case Entry::releaseDisplay:
        return entry(&releaseDisplay);
    case Entry::setDisplayMode:
        return entry(&setDisplayMode);
    case Entry::createSurface:
        return entry(&createSurface);
    case Entry::getFrameEvent:
        return entry(&getFrameEvent);
    case Entry::flip:
        return entry(&flip);
    case Entry::queryVBlank:
        return entry(&queryVBlank);
    case Entry::registerVBlank:
        return entry(&registerVBlank);
    case Entry::unregisterVBlank:
        return entry(&unregisterVBlank);
    case Entry::presentFrame:
        return entry(&presentFrame);
    case Entry::waitEvent:
        return entry(&waitEvent);
    }
    return nullptr;
}

/* Releases every display and reads ORVIX_DMSIM, ORVIX_DMSIM_LOG and ORVIX_DMSIM_DUMP again. */
extern "C" __attribute__((visibility("default"))) void
orvix_dmsim_reset() {
    try {
        dmsim::simulation().reset();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dmsim: %s\n", e.what());
    }
}

/* Copies up to capacity timestamps (monotonic nanoseconds) of a display since its last acquire:
 * kind 0 the vertical blanks as signalled, 1 as scheduled, 2 the flips. Gives the total count. */
extern "C" __attribute__((visibility("default"))) size_t
orvix_dmsim_timeline(uint32_t displayId, int kind, int64_t* out, size_t capacity) {
    if (kind < 0 || kind > 2)
        return 0;
    try {
        return dmsim::simulation().timeline(displayId, static_cast<dmsim::TimelineKind>(kind), out, capacity);
    } catch (...) {
        return 0;
    }
}
