/*
 * Display-settings records over the display layer. The mode number of a
 * record is -1, the value that names the current settings.
 */
#include "display_records.h"

#include "display.h"
#include "orientation_step.h"

#include <algorithm>
#include <cstring>

namespace orvix::display {

namespace pd = platform::display;

namespace {

// The mode number that names the current settings, put in every record built here.
constexpr int32_t kCurrentSettingsMode = -1;

// Field order is mode, width, height, orientation, bits per pixel, frequency.
DisplaySettings
record(const pd::Settings& settings) {
    return {kCurrentSettingsMode, settings.width,        settings.height,
            settings.orientation, settings.bitsPerPixel, settings.frequency};
}

// Orientation is not compared. A requested frequency of 0 or 1 matches any current frequency. With
// current settings 2560x1440, 32 bpp, 90 Hz, a request of 2560x1440, 32 bpp at 1 Hz counts as
// orientation-only, but the same request at 60 Hz does not.
bool
onlyOrientationDiffers(const pd::Settings& current, const DisplaySettings& requested) {
    const bool defaultFrequency = requested.frequency == 0 || requested.frequency == 1;
    return requested.width == current.width && requested.height == current.height &&
           requested.bitsPerPixel == current.bitsPerPixel &&
           (defaultFrequency || requested.frequency == current.frequency);
}

} // namespace

std::string
deviceOrPrimary(const char* deviceName) {
    // A null name maps to the backend's primary device.
    return deviceName ? std::string(deviceName) : pd::activeBackend().primaryDevice();
}

std::optional<DisplaySettings>
displaySettingsOf(const char* deviceName) {
    const auto settings = pd::activeBackend().currentSettings(deviceOrPrimary(deviceName));
    if (!settings) {
        return std::nullopt;
    }
    return record(*settings);
}

std::optional<DisplaySettingsPos>
displaySettingsPosOf(const char* deviceName) {
    const std::string device = deviceOrPrimary(deviceName);
    pd::Backend& backend = pd::activeBackend();
    const auto settings = backend.currentSettings(device);
    if (!settings) {
        return std::nullopt;
    }
    DisplaySettingsPos result{kCurrentSettingsMode,
                              settings->width,
                              settings->height,
                              settings->orientation,
                              settings->bitsPerPixel,
                              settings->frequency,
                              0,
                              0};
    // If several outputs share the device name, the last one's position wins. If none matches, x
    // and y stay 0.
    for (const auto& output : backend.outputs()) {
        if (output.device == device) {
            result.x = output.rect.x;
            result.y = output.rect.y;
        }
    }
    return result;
}

int
changeDisplaySettings(const char* deviceName, const DisplaySettings& requested) {
    const std::string device = deviceOrPrimary(deviceName);
    pd::Backend& backend = pd::activeBackend();
    // The current settings are read before the apply, so the orientation-only test compares
    // against the settings as they were. A display that cannot report them fails without any
    // apply.
    const auto current = backend.currentSettings(device);
    if (!current) {
        return pd::kChangeFailed;
    }
    const pd::Settings wanted{requested.width, requested.height, requested.orientation,
                              requested.bitsPerPixel, requested.frequency};
    const int applied = backend.apply(device, wanted);
    // A failed request is not rescued by the orientation step unless turning is all it asks for:
    // otherwise the step would report success for a mode the display never took.
    if (applied != pd::kChangeSuccessful && !onlyOrientationDiffers(*current, requested)) {
        return applied;
    }
    // Reached after a successful apply or an orientation-only request. The result is the
    // orientation step's, not the apply's.
    return turnDisplay(device, requested.orientation);
}

std::vector<DisplayEntry>
displayEntries() {
    pd::Backend& backend = pd::activeBackend();
    std::vector<DisplayEntry> entries;
    // One entry per output, in backend order. A zero-initialised entry keeps the settings
    // zero-filled when the display cannot report them.
    for (const auto& output : backend.outputs()) {
        DisplayEntry entry{};
        copyName(entry.deviceName, output.device);
        copyName(entry.friendlyName, output.friendlyName);
        if (const auto settings = backend.currentSettings(output.device)) {
            entry.settings = record(*settings);
        }
        entries.push_back(entry);
    }
    return entries;
}

void
copyName(char* field, std::string_view text) {
    // The field is assumed to hold 32 bytes. Zeroing it first makes a 40-character name end up as
    // its first 31 characters followed by a NUL.
    constexpr size_t kFieldSize = 32;
    std::memset(field, 0, kFieldSize);
    std::memcpy(field, text.data(), std::min(text.size(), kFieldSize - 1));
}

} // namespace orvix::display
