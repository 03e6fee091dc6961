/*
 * Matching requested settings against the modes an output offers. Modes are
 * listed unturned (the panel's own width and height), while settings carry the
 * desktop's turned size, so a request is turned back before it is compared.
 */
#pragma once

#include "display.h"

#include <optional>
#include <span>

namespace platform::display {

struct ModeSize {
    int32_t width = 0;
    int32_t height = 0;
    int32_t frequency = 0;
};

inline bool
isQuarterTurned(int32_t orientation) {
    return (orientation & 1) != 0;
}

/* The size and frequency of `settings` with the orientation's quarter turn undone. */
inline ModeSize
unturnedMode(const Settings& settings) {
    if (isQuarterTurned(settings.orientation)) {
        return {settings.height, settings.width, settings.frequency};
    }
    return {settings.width, settings.height, settings.frequency};
}

/* Index of the mode that `wanted` selects: same size and frequency; a frequency of 0 or 1
 * asks for the default, which is the mode at `current` when it has that size, else the first
 * mode of that size. Nothing when no mode fits. */
inline std::optional<size_t>
chooseMode(std::span<const ModeSize> modes, const ModeSize& wanted, std::optional<size_t> current) {
    const auto sameSize = [&](size_t i) {
        return modes[i].width == wanted.width && modes[i].height == wanted.height;
    };
    const bool defaultFrequency = wanted.frequency == 0 || wanted.frequency == 1;
    if (defaultFrequency && current && *current < modes.size() && sameSize(*current)) {
        return current;
    }
    for (size_t i = 0; i < modes.size(); ++i) {
        if (sameSize(i) && (defaultFrequency || modes[i].frequency == wanted.frequency)) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace platform::display
