/*
 * The calibration transform: an origin offset and a heading that re-centre the
 * tracked space on where the user stood when calibrating.
 */
#pragma once

#include "quat_math.h"

#include <array>

namespace orvixt {

/* How far the calibrated origin lies below the tracker (metres). */
inline constexpr float kCalibrationDrop = 0.13f;

struct Calibration {
    Vec3 offset;   // c0, c1, c2 (metres)
    float yaw = 0; // c3 (radians)
    bool calibrated = false;
    Quat rotation; // RotY(-c3) after a full calibration or a load; identity otherwise
};

/* The calibration stored as c0, c1, c2, c3. */
Calibration storedCalibration(const std::array<float, 4>& values);

/* The values stored for a calibration: c0, c1, c2, c3. */
std::array<float, 4> storedValues(const Calibration& calibration);

/* Origin at the tracker lowered by kCalibrationDrop, heading from the tracker's orientation. */
Calibration fullCalibration(const vr::HmdMatrix34_t& tracker);

/* Origin as fullCalibration, heading 0 and no rotation. */
Calibration positionCalibration(const vr::HmdMatrix34_t& tracker);

} // namespace orvixt
