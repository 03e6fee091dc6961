/*
 * The headset's panel displays as the registry needs them: the active displays
 * whose monitor name is one of the headset names, with their EDID serial number
 * and image height, and the step that turns a display to a panel's orientation.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvix::display {

struct HeadsetDisplay {
    std::string name;      // device name of the display, e.g. "\\.\DISPLAY2" or an output name
    uint32_t serial = 0;   // EDID serial number; 0 when no EDID was found
    uint32_t heightMm = 0; // EDID vertical image size; 0 when no EDID was found
};

/* The headset display list in display order; empty when no display is a headset panel. */
std::vector<HeadsetDisplay> listHeadsetDisplays();

/* Turns the named display to the orientation that a panel orientation code (1 to 4) selects.
 * Other codes, the name "none" and displays whose settings cannot be read change nothing. */
void orientDisplayForPanel(const std::string& name, int panelOrientationCode);

} // namespace orvix::display
