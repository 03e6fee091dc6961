/*
 * The EDID lookup for a display device: the display's EDID as the platform
 * holds it, parsed.
 */
#pragma once

#include "edid_fields.h"

#include <optional>
#include <string>

namespace orvix::display {

/* The EDID fields of the named display; nothing when it has no EDID or an unreadable one. */
std::optional<EdidFields> lookupMonitorEdid(const std::string& device);

} // namespace orvix::display
