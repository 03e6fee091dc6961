/*
 * Direct-mode state and the driver behind it.
 */
#include "directmode/direct_mode.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "api/log.h"
#include "dm_driver.h"
#include "render/render_state.h"

namespace orvix {
namespace {

using platform::dmdriver::kStatusOk;

// Read and written from any thread without a lock; it starts false, so direct mode is off until
// the probe or a successful enable sets it.
std::atomic<bool> gActive{false};
// Makes the driver probe in settleDirectMode run once per process; later calls return the stored
// flag.
std::once_flag gProbed;

/* Number of direct-mode displays the driver offers, or -1 when it cannot be asked. */
int
queryDirectModeDisplays() {
    // No driver or a failed count gives -1, which the caller's "> 0" test treats as inactive, the
    // same as zero displays.
    const auto driver = directModeDriver();
    if (!driver) {
        return -1;
    }
    uint32_t count = 0;
    const auto status = driver->displayCount(&count);
    if (status != kStatusOk) {
        log().printf(LogLevel::info, "orvix: direct-mode display count failed with error=0x%x",
                     static_cast<unsigned>(status));
        return -1;
    }
    return static_cast<int>(count);
}

} // namespace

bool
directModeActive() {
    return gActive.load();
}

bool
settleDirectMode() {
    // Copies the flag as it stands before the probe, so on the first call text-off gets the value
    // from before it.
    renderState().textOff.store(gActive.load());
    std::call_once(gProbed, [] {
        // The flag reads false while the probe runs; the probe's result then replaces anything an
        // earlier switchDirectMode stored.
        gActive.store(false);
        gActive.store(queryDirectModeDisplays() > 0);
    });
    return gActive.load();
}

bool
switchDirectMode(bool enable) {
    const auto driver = directModeDriver();
    // Without a driver an enable clears the flag, but a disable leaves it as it was.
    if (!driver) {
        if (enable) {
            gActive.store(false);
        }
        return false;
    }
    if (enable) {
        const bool ok = driver->enableDirectMode() == kStatusOk;
        gActive.store(ok);
        return ok;
    }
    const bool ok = driver->disableDirectMode() == kStatusOk;
    if (ok) {
        gActive.store(false);
    }
    return ok;
}

void
enumerateDirectModeDisplays() {
    const auto driver = directModeDriver();
    uint32_t count = 0;
    if (!driver || driver->displayCount(&count) != kStatusOk || count == 0) {
        return;
    }
    // The list is sized by displayCount, enumerateDisplays receives count by pointer, and the
    // filled list is dropped when the function returns.
    std::vector<platform::dmdriver::DisplayRecord> list(count);
    driver->enumerateDisplays(&count, list.data());
}

} // namespace orvix
