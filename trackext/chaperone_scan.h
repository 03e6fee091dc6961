/*
 * The scan of SteamVR's chaperone file (JSON, read as text): the corner points of
 * the play-area walls, the standing translation and the standing yaw. It reads
 * the first "collision_bounds", then the first "standing" after it, then the
 * first "yaw" after that, as SteamVR lays the file out.
 */
#pragma once

#include "quat_math.h"

#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace orvixt {

/* The file cannot be used: a number cannot be read, or a list is not closed. */
class ChaperoneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ChaperoneScan {
    bool hasBounds = false;    // "collision_bounds" was found
    std::vector<Vec3> corners; // in file order, walls one after another
    Vec3 standing;             // (0, 0, 0) without "standing"
    std::optional<float> yaw;  // empty without "yaw"
};

/* Scans the text; throws ChaperoneError. Numbers are read as by strtof in the C
 * locale (leading blanks skipped, the longest valid prefix taken); a number with
 * no valid prefix, beyond the float range, infinite or NaN is an error. */
ChaperoneScan scanChaperone(std::string_view text);

/* Corners in the calibrated frame: turned by the standing yaw, moved by the
 * standing translation and the calibration offset, z mirrored. */
std::vector<Vec3> placeCorners(const std::vector<Vec3>& corners,
                               const Vec3& standing,
                               float yaw,
                               const Vec3& calibrationOffset);

} // namespace orvixt
