/*
 * Forwards to the display layer when the build has one (ORVIX_HAVE_DISPLAY_LAYER).
 */
#include "api/panel_displays.h"

#include <cstring>

#include "api/registry.h"

#ifdef ORVIX_HAVE_DISPLAY_LAYER
#include "display/headset_displays.h"
#endif

namespace orvix {

std::vector<PanelDisplay>
headsetDisplayList() {
    std::vector<PanelDisplay> list;
#ifdef ORVIX_HAVE_DISPLAY_LAYER
    // Each display layer entry is copied as name, serial and height. Without a display layer the
    // list stays empty.
    for (const auto& d : display::listHeadsetDisplays()) {
        list.push_back({d.name, d.serial, d.heightMm});
    }
#endif
    return list;
}

// The parameters are only used when the display layer is built in, hence maybe_unused.
void
orientPanelDisplay([[maybe_unused]] const std::string& name, [[maybe_unused]] int panelOrientationCode) {
#ifdef ORVIX_HAVE_DISPLAY_LAYER
    display::orientDisplayForPanel(name, panelOrientationCode);
#endif
}

bool
headsetMonitors(int index, char* left, char* right) {
    // withRecord performs the index check and returns false without calling the lambda when it
    // fails.
    return Registry::instance().withRecord(index, [&](const HMDRecord& record, int) {
        // The record's names are NUL-terminated within their 32 bytes.
        if (left) {
            // Copies the full field size, not just the name, so each non-null buffer must hold
            // sizeof record.leftDisplay bytes.
            std::memcpy(left, record.leftDisplay, sizeof record.leftDisplay);
        }
        if (right) {
            std::memcpy(right, record.rightDisplay, sizeof record.rightDisplay);
        }
    });
}

} // namespace orvix
