/*
 * The play area: the corners of the walls SteamVR stores in its chaperone file
 * ("chaperone_info.vrchap" in its config folder), in the calibrated frame.
 */
#pragma once

#include "calibration.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

namespace orvixt {

/* Chaperone files are a few kilobytes; a larger file than this is not read. */
inline constexpr std::uintmax_t kMaxChaperoneBytes = 16u << 20;

class PlayArea {
public:
    /* The corners as x, y, z per corner. Nothing when the config folder does not
     * exist; no corners when the file cannot be read, has no "collision_bounds"
     * or cannot be used (reported on standard error). The standing yaw of the last
     * file that had one is kept for files without it. Thread-safe. */
    std::optional<std::vector<float>> obtain(const std::filesystem::path& configFolder,
                                             const Vec3& calibrationOffset);

private:
    std::mutex lock_;
    float standingYaw_ = 0; // guarded by lock_
};

} // namespace orvixt
