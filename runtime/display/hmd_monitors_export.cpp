/*
 * getHMDMonitors: the names of the displays paired with a headset's panels,
 * as the registry recorded them when it initialised the headset.
 */
#include "orvix_display.h"

#include "api/export_guard.h"
#include "api/panel_displays.h"

extern "C" {

ORVIX_API void
getHMDMonitors(int index, char* left, char* right) {
    orvix::guardedVoid("getHMDMonitors", [&] { orvix::headsetMonitors(index, left, right); });
}

} // extern "C"
