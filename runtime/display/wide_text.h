/*
 * Wide device names (as hosts pass them to MonitorSerial) to the narrow UTF-8
 * names the display layer uses.
 */
#pragma once

#include <string>

namespace orvix::display {

/* UTF-8 of a NUL-terminated wide text; code points that are not valid become '?'. */
std::string narrowText(const wchar_t* text);

} // namespace orvix::display
