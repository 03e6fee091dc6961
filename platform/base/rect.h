/*
 * A rectangle of the desktop in pixels, as the display and window layers share
 * it: the display layer reports an output's rectangle, the window layer opens a
 * window on it.
 */
#pragma once

#include <cstdint>

namespace platform {

struct Rect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

} // namespace platform
