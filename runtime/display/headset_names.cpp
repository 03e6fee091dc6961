/*
 * The headset monitor name table. A name only admits a display to the
 * headset display list; the EDID serial number decides which panel it shows.
 */
#include "headset_names.h"

#include <array>

namespace orvix::display {

namespace {

constexpr std::array<std::string_view, 5> kHeadsetMonitorNames{
    kLeftPanelMonitorName, kRightPanelMonitorName, "Quorvelix tVR", "Moxari right", "Moxari left",
};

} // namespace

bool
isHeadsetMonitorName(std::string_view friendlyName) {
    for (std::string_view name : kHeadsetMonitorNames) {
        if (friendlyName == name) {
            return true;
        }
    }
    return false;
}

} // namespace orvix::display
