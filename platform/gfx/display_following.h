/*
 * Not part of the public header: liborvix, which applies display settings,
 * hands liborvixgfx its display layer at load, so the outputs liborvixgfx
 * enumerates show the settings liborvix applied (the simulated display set
 * lives in one library's memory). Hosts never call this.
 */
#pragma once

#include "display.h"
#include "orvix_gfx.h"

/* From now on, outputs come from source() (another library's display layer); null goes back
 * to liborvixgfx's own. */
extern "C" ORVIX_GFX_API void orvixgfx_follow_display_layer(platform::display::BackendSource source) noexcept;
