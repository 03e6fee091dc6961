/*
 * Filling a registered headset's record from the headset itself: identity,
 * raw IPD and the displays its panels are paired with. Runs transactions on
 * the serial link, so it blocks up to the link's deadlines: call it from
 * initialisation or the reconnect worker, never from a link callback.
 */
#pragma once

#include <utility>
#include <vector>

#include "api/panel_displays.h"
#include "api/registry.h"

namespace orvix {

/* Where the panels' displays come from: the direct-mode names, or the headset display list. */
struct PanelSource {
    bool directMode = false;
    std::vector<PanelDisplay> displays; // empty in direct mode
};

/* Reports of a panel without a display: (index, "No left display." / "No right display."). */
using MissingDisplays = std::vector<std::pair<int, const char*>>;

/* Reads identity and IPD of the headset deviceId, pairs its panels with the displays of source
 * (turning them to the panels' orientation) and stores all of it in record. An IPD change that
 * arrives while the IPD is read wins over the reply. With missing non-null, the panels left
 * without a display are appended to it as index's reports. */
void
fillRecord(int index, int deviceId, HMDRecord& record, const PanelSource& source, MissingDisplays* missing);

} // namespace orvix
