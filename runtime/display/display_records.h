/*
 * The display-settings records that the exports hand to hosts, built from the
 * display layer, and the change of a display's settings.
 */
#pragma once

#include "orvix_display.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvix::display {

/* The named display, or the primary display for a null name. */
std::string deviceOrPrimary(const char* deviceName);

/* Current settings with mode number -1; nothing when no display has the name or it cannot report them. */
std::optional<DisplaySettings> displaySettingsOf(const char* deviceName);

/* As displaySettingsOf, with the display's desktop position. */
std::optional<DisplaySettingsPos> displaySettingsPosOf(const char* deviceName);

/* Applies the width, height, orientation, bits per pixel and frequency of `requested`, then
 * runs the orientation step with its orientation and returns that step's result. When the
 * first apply fails, the step still runs for a request that keeps the current size and colour
 * depth and changes only the orientation (the step then swaps width and height as needed);
 * any other failed request returns the failure with the display left as it was. */
int changeDisplaySettings(const char* deviceName, const DisplaySettings& requested);

/* One entry per active display, names cut to 31 characters; settings zero-filled for a
 * display that cannot report them. */
std::vector<DisplayEntry> displayEntries();

/* Copies text into a 32-byte name field: at most 31 characters, the rest of the field zero. */
void copyName(char* field, std::string_view text);

} // namespace orvix::display
