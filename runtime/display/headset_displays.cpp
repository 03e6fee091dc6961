/*
 * The headset display list and the turning of panel displays, as the registry
 * uses them when it pairs each headset's panels with displays.
 */
#include "headset_displays.h"

#include "display.h"
#include "headset_names.h"
#include "monitor_edid.h"
#include "orientation_step.h"

namespace orvix::display {

std::vector<HeadsetDisplay>
listHeadsetDisplays() {
    std::vector<HeadsetDisplay> list;
    for (const auto& output : platform::display::activeBackend().outputs()) {
        if (!isHeadsetMonitorName(output.friendlyName)) {
            continue;
        }
        HeadsetDisplay display;
        display.name = output.device;
        if (const auto edid = lookupMonitorEdid(output.device)) {
            display.serial = edid->serial;
            display.heightMm = edid->heightMm;
        }
        list.push_back(std::move(display));
    }
    return list;
}

void
orientDisplayForPanel(const std::string& name, int panelOrientationCode) {
    if (name == "none") {
        return;
    }
    const auto current = platform::display::activeBackend().currentSettings(name);
    const auto target = orientationForPanelCode(panelOrientationCode);
    if (current && target && *target != current->orientation) {
        turnDisplay(name, *target);
    }
}

} // namespace orvix::display
