/*
 * Monitor exports: turning the headset panels' displays, and the EDID serial
 * numbers of displays.
 */
#include "orvix_display.h"

#include "display.h"
#include "display_records.h"
#include "headset_displays.h"
#include "headset_names.h"
#include "monitor_edid.h"
#include "orientation_step.h"
#include "wide_text.h"

#include "api/export_guard.h"

#include <cstdlib>

namespace {

namespace od = orvix::display;

// Every display with the monitor name that is readable and not yet at `orientation` is turned to it.
void
turnDisplaysNamed(std::string_view friendlyName, int orientation) {
    // Displays are visited in the backend's output order, and each one whose friendly name equals
    // the given name exactly is considered, so several displays carrying the same panel name are
    // all turned.
    platform::display::Backend& backend = platform::display::activeBackend();
    for (const auto& output : backend.outputs()) {
        if (output.friendlyName != friendlyName) {
            continue;
        }
        // A display whose current settings cannot be read is skipped, and one already at the
        // target orientation is left alone so no mode change is applied to it.
        const auto settings = backend.currentSettings(output.device);
        if (settings && settings->orientation != orientation) {
            // turnDisplay swaps width and height on an odd number of quarter turns: a left panel
            // at 0 showing 2560 x 1440 ends at 1 showing 1440 x 2560.
            od::turnDisplay(output.device, orientation);
        }
    }
}

// Only the two panel names are turned, the left to 90 degrees and the right to 270 (orientations 1
// and 3 in the tests); other headset names such as "Quorvelix tVR" are not touched.
void
turnPanelDisplays() {
    turnDisplaysNamed(od::kLeftPanelMonitorName, ORVIX_ORIENTATION_90);
    turnDisplaysNamed(od::kRightPanelMonitorName, ORVIX_ORIENTATION_270);
}

// Fails and writes nothing for a null name or a display without a readable EDID; on success only
// the non-null outputs are written, so a caller may ask for a single field.
bool
monitorSerial(const wchar_t* deviceName, unsigned* serial, unsigned* heightMm, unsigned* widthMm) {
    if (!deviceName) {
        return false;
    }
    // The wide device name is narrowed before the lookup; the tests show a non-ASCII wide name
    // matching its UTF-8 device name.
    const auto edid = od::lookupMonitorEdid(od::narrowText(deviceName));
    if (!edid) {
        return false;
    }
    if (serial) {
        *serial = edid->serial;
    }
    if (heightMm) {
        *heightMm = edid->heightMm;
    }
    if (widthMm) {
        *widthMm = edid->widthMm;
    }
    return true;
}

// All four pointers are required, otherwise nothing is written at all; after that the outputs are
// reset to null and zero, so an empty list or a failed allocation leaves the caller nothing to
// free.
void
headsetMonitorSerials(char*** names, unsigned** serials, int* count, unsigned** heightsMm) {
    if (!names || !serials || !count || !heightsMm) {
        return;
    }
    *names = nullptr;
    *serials = nullptr;
    *heightsMm = nullptr;
    *count = 0;
    const auto list = od::listHeadsetDisplays();
    if (list.empty()) {
        return;
    }
    // Three parallel arrays indexed like the headset display list; the caller frees each name,
    // then each array, with free.
    auto* nameArray = static_cast<char**>(std::calloc(list.size(), sizeof(char*)));
    auto* serialArray = static_cast<unsigned*>(std::calloc(list.size(), sizeof(unsigned)));
    auto* heightArray = static_cast<unsigned*>(std::calloc(list.size(), sizeof(unsigned)));
    bool complete = nameArray && serialArray && heightArray;
    for (size_t i = 0; complete && i < list.size(); ++i) {
        // Each name gets its own zeroed 32-byte buffer, and the loop stops at the first failed
        // allocation.
        nameArray[i] = static_cast<char*>(std::calloc(32, 1));
        complete = nameArray[i] != nullptr;
        if (complete) {
            od::copyName(nameArray[i], list[i].name);
            serialArray[i] = list[i].serial;
            heightArray[i] = list[i].heightMm;
        }
    }
    // On any failure everything is released; name slots never reached are still null from calloc,
    // so freeing them does nothing.
    if (!complete) {
        for (size_t i = 0; nameArray && i < list.size(); ++i) {
            std::free(nameArray[i]);
        }
        std::free(nameArray);
        std::free(serialArray);
        std::free(heightArray);
        return;
    }
    *names = nameArray;
    *serials = serialArray;
    *heightsMm = heightArray;
    *count = static_cast<int>(list.size());
}

} // namespace

using orvix::guarded;
using orvix::guardedVoid;

extern "C" {

ORVIX_API void
checkAndSetAllHMDDevices(void) {
    guardedVoid("checkAndSetAllHMDDevices", [] { turnPanelDisplays(); });
}

ORVIX_API bool
MonitorSerial(const wchar_t* deviceName, unsigned* serial, unsigned* heightMm, unsigned* widthMm) {
    return guarded("MonitorSerial", false,
                   [&] { return monitorSerial(deviceName, serial, heightMm, widthMm); });
}

ORVIX_API void
MonitorSerial2(char*** names, unsigned** serials, int* count, unsigned** heightsMm) {
    guardedVoid("MonitorSerial2", [&] { headsetMonitorSerials(names, serials, count, heightsMm); });
}

} // extern "C"
