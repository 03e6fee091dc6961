/*
 * Turning a display: the orientation step, and the orientation that a headset
 * panel's orientation code asks its display for.
 */
#pragma once

#include <optional>
#include <string>

namespace orvix::display {

/* Reads the display's current settings, swaps width and height when `orientation` is an
 * odd number of quarter turns from the current one, sets the orientation and applies the
 * result for this session. Returns the display-change result: 0 on success, -1 when the
 * display is unknown, cannot report its settings or refuses the change. */
int turnDisplay(const std::string& device, int orientation);

/* Windows orientation for a panel orientation code: 1 landscape -> 0, 2 landscape flipped
 * -> 2 (180 degrees), 3 portrait -> 1 (90 degrees), 4 portrait flipped -> 3 (270 degrees);
 * nothing for any other code. */
std::optional<int> orientationForPanelCode(int panelOrientationCode);

} // namespace orvix::display
