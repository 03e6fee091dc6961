/*
 * One render slot per registered headset, made by initRender and kept for the
 * library's lifetime. A slot is ready while its eye outputs are usable; the
 * run flag keeps an output thread going.
 */
#pragma once

#include <atomic>
#include <cstddef>

namespace orvix {

struct RenderSlot {
    std::atomic<bool> ready{false};
    std::atomic<bool> run{true};
};

/* Appends slots until there are count; never removes one. */
void ensureRenderSlots(size_t count);
/* Slot h, or null when it does not exist. Slots are never freed, so the pointer stays valid. */
RenderSlot* renderSlot(int h);

} // namespace orvix
