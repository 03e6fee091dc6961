/*
 * While liborvix is loaded, liborvixgfx reads the displays through liborvix's
 * display layer: the eye windows it places and the outputs a host enumerates
 * then show the panel settings the runtime applied (with the simulated display
 * set they would otherwise stay as the file describes them).
 */
#include "display.h"
#include "display_following.h"

namespace {

struct DisplayLayerLink {
    DisplayLayerLink() noexcept { orvixgfx_follow_display_layer(&platform::display::activeBackend); }
    ~DisplayLayerLink() { orvixgfx_follow_display_layer(nullptr); }
    DisplayLayerLink(const DisplayLayerLink&) = delete;
    DisplayLayerLink& operator=(const DisplayLayerLink&) = delete;
};

const DisplayLayerLink gLink;

} // namespace
