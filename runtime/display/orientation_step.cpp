/*
 * The orientation step. Modes are named by the desktop's turned size, so a
 * quarter turn (or three) must swap width and height to stay the same panel
 * mode; a half turn keeps them.
 */
#include "orientation_step.h"

#include "display.h"

#include <utility>

namespace orvix::display {

namespace pd = platform::display;

int
turnDisplay(const std::string& device, int orientation) {
    pd::Backend& backend = pd::activeBackend();
    std::optional<pd::Settings> settings = backend.currentSettings(device);
    if (!settings) {
        return pd::kChangeFailed;
    }
    if (((orientation - settings->orientation) & 1) != 0) {
        std::swap(settings->width, settings->height);
    }
    settings->orientation = orientation;
    return backend.apply(device, *settings);
}

std::optional<int>
orientationForPanelCode(int panelOrientationCode) {
    switch (panelOrientationCode) {
    case 1:
        return 0;
    case 2:
        return 2;
    case 3:
        return 1;
    case 4:
        return 3;
    default:
        return std::nullopt;
    }
}

} // namespace orvix::display
