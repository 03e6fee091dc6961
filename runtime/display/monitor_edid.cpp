/*
 * EDID lookup. The platform returns the EDID of the display itself, so the
 * block needs no matching against a monitor model: it is that monitor's.
 */
#include "monitor_edid.h"

#include "display.h"

namespace orvix::display {

std::optional<EdidFields>
lookupMonitorEdid(const std::string& device) {
    return parseEdid(platform::display::activeBackend().edid(device));
}

} // namespace orvix::display
