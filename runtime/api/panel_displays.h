/*
 * The registry's view of the display layer: the headset display list and the
 * panel orientation step. Without a display layer in the build the list is
 * empty and orientation changes nothing.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvix {

struct PanelDisplay {
    std::string name;
    uint32_t serial = 0;
    uint32_t heightMm = 0;
};

std::vector<PanelDisplay> headsetDisplayList();
void orientPanelDisplay(const std::string& name, int panelOrientationCode);

} // namespace orvix
