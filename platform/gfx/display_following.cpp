/*
 * The exported C entry passes source straight to platform::display::followBackendOf.
 */
#include "display_following.h"

extern "C" ORVIX_GFX_API void
orvixgfx_follow_display_layer(platform::display::BackendSource source) noexcept {
    platform::display::followBackendOf(source);
}
