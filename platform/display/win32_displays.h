/*
 * Displays of Windows: the active paths of the display configuration (GDI device
 * name of the source, friendly name and id of the target), the desktop rectangle
 * and settings of EnumDisplaySettingsW, settings changes through
 * ChangeDisplaySettingsExW for the session, and the EDID the registry keeps for a
 * display's monitor.
 */
#pragma once

#include "display.h"

namespace platform::display {

class Win32Displays final : public Backend {
public:
    std::vector<Output> outputs() override;
    /* The adapter flagged as the primary device, when it shows part of the desktop. */
    std::string primaryDevice() override;
    /* The EDID (at most 256 bytes) of the display's active monitor, from the registry's
     * DISPLAY branch, when its plug-and-play id matches the monitor's model. */
    std::vector<uint8_t> edid(const std::string& device) override;
    std::optional<Settings> currentSettings(const std::string& device) override;
    int apply(const std::string& device, const Settings& settings) override;
};

} // namespace platform::display
