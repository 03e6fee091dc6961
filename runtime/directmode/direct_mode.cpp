/*
 * Direct-mode state. The driver query needs the direct-mode driver layer; on a
 * system without it the query fails and direct mode stays off, so the
 * registry pairs panels with desktop displays.
 */
#include "directmode/direct_mode.h"

#include <atomic>
#include <mutex>

#include "render/render_state.h"

namespace orvix {
namespace {

std::atomic<bool> gActive{false};
std::once_flag gProbed;

/* Number of direct-mode displays the driver offers, or -1 when it cannot be asked. */
int
queryDirectModeDisplays() {
    return -1; // no direct-mode driver layer in this build
}

} // namespace

bool
directModeActive() {
    return gActive.load();
}

bool
settleDirectMode() {
    renderState().textOff.store(gActive.load());
    std::call_once(gProbed, [] {
        gActive.store(false);
        gActive.store(queryDirectModeDisplays() > 0);
    });
    return gActive.load();
}

} // namespace orvix
