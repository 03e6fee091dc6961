/*
 * Render slot storage.
 */
#include "render/render_slots.h"

#include <deque>
#include <mutex>

namespace orvix {
namespace {

std::mutex gSlotsMutex;
// A deque keeps slots in place as it grows. It is never destroyed: outputs still attached at
// exit would otherwise be torn down after the host closed its display connection.
std::deque<RenderSlot>& gSlots = *new std::deque<RenderSlot>;

} // namespace

void
ensureRenderSlots(size_t count) {
    std::lock_guard lock(gSlotsMutex);
    while (gSlots.size() < count) {
        gSlots.emplace_back();
    }
}

RenderSlot*
renderSlot(int h) {
    std::lock_guard lock(gSlotsMutex);
    if (h < 0 || static_cast<size_t>(h) >= gSlots.size()) {
        return nullptr;
    }
    return &gSlots[static_cast<size_t>(h)];
}

size_t
renderSlotCount() {
    std::lock_guard lock(gSlotsMutex);
    return gSlots.size();
}

} // namespace orvix
