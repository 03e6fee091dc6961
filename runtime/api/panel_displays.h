/*
 * The registry's view of the display layer: the headset display list, the
 * panel orientation step, and the displays a headset's panels are paired with. Without a display layer in the
 * build the list is empty and orientation changes nothing.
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

/* The index check, then the names of the displays paired with the headset's panels ("none"
 * without one), copied as the 32-byte records hold them into left and right when not null.
 * False when the check fails. */
bool headsetMonitors(int index, char* left, char* right);

} // namespace orvix
