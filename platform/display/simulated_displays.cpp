/*
 * The simulated display set in memory. One mutex guards the outputs, so hosts
 * may read and apply settings from several threads.
 */
#include "simulated_displays.h"

namespace platform::display {

SimulatedDisplays::SimulatedDisplays(std::vector<SimulatedOutput> outputs) : outputs_(std::move(outputs)) {
}

// Takes no lock itself: callers hold mutex_, and the pointer is valid only while they do.
SimulatedOutput*
SimulatedDisplays::find(const std::string& device) {
    for (auto& candidate : outputs_) {
        if (candidate.output.device == device) {
            return &candidate;
        }
    }
    return nullptr;
}

std::vector<Output>
SimulatedDisplays::outputs() {
    std::lock_guard lock(mutex_);
    std::vector<Output> result;
    result.reserve(outputs_.size());
    for (const auto& candidate : outputs_) {
        result.push_back(candidate.output);
    }
    return result;
}

std::string
SimulatedDisplays::primaryDevice() {
    std::lock_guard lock(mutex_);
    for (const auto& candidate : outputs_) {
        // First output whose rectangle starts at the desktop origin; otherwise the first listed,
        // or empty when there are none.
        if (candidate.output.rect.x == 0 && candidate.output.rect.y == 0) {
            return candidate.output.device;
        }
    }
    return outputs_.empty() ? std::string() : outputs_.front().output.device;
}

std::vector<uint8_t>
SimulatedDisplays::edid(const std::string& device) {
    std::lock_guard lock(mutex_);
    const SimulatedOutput* found = find(device);
    // Returned by value under the lock, so later applies do not change the caller's bytes.
    return found ? found->edid : std::vector<uint8_t>();
}

std::optional<Settings>
SimulatedDisplays::currentSettings(const std::string& device) {
    std::lock_guard lock(mutex_);
    const SimulatedOutput* found = find(device);
    if (!found) {
        return std::nullopt;
    }
    return found->settings;
}

int
SimulatedDisplays::apply(const std::string& device, const Settings& settings) {
    std::lock_guard lock(mutex_);
    SimulatedOutput* found = find(device);
    if (!found || settings.orientation < 0 || settings.orientation > 3 ||
        settings.bitsPerPixel != found->settings.bitsPerPixel) {
        return kChangeFailed;
    }
    // The current mode is always acceptable, listed or not.
    std::vector<ModeSize> candidates = found->modes;
    // The current mode goes last, so its index is size - 1, which chooseMode prefers for a default
    // frequency at that size even when a listed mode has the same size.
    candidates.push_back(unturnedMode(found->settings));
    const auto chosen = chooseMode(candidates, unturnedMode(settings), candidates.size() - 1);
    if (!chosen) {
        return kChangeFailed;
    }
    Settings applied = settings;
    // The stored frequency is the chosen mode's: from 1440 × 2560 at 90 Hz, a request of 2560 ×
    // 1440, orientation 1, frequency 0 stores 90 Hz and a 2560 × 1440 rectangle.
    applied.frequency = candidates[*chosen].frequency;
    found->settings = applied;
    // Takes the turned size; the position does not move.
    found->output.rect.width = applied.width;
    found->output.rect.height = applied.height;
    return kChangeSuccessful;
}

} // namespace platform::display
