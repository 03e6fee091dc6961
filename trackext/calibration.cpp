/*
 * Calibration from the tracker's pose.
 */
#include "calibration.h"

namespace orvixt {
namespace {

Vec3
originBelow(const vr::HmdMatrix34_t& tracker) {
    const Vec3 p = positionOf(tracker);
    return {p.x, p.y - kCalibrationDrop, p.z};
}

// The heading of the tracker. The quarter turn about X stands the tracker's
// mounting frame upright; when its roll angle is negative the pitch-derived
// heading lies in the other half-turn.
float
headingOf(const vr::HmdMatrix34_t& tracker) {
    Quat q = quatFromMatrix(tracker);
    q.x = -q.x;
    q.y = -q.y;
    const float roll = toEuler(q).e1;
    float yaw = toEuler(q * rotX(kQuarterTurn)).e2;
    if (roll < 0)
        yaw = yaw < 0 ? -kQuarterTurn - (yaw + kQuarterTurn) : kQuarterTurn - yaw + kQuarterTurn;
    return yaw;
}

} // namespace

Calibration
storedCalibration(const std::array<float, 4>& values) {
    Calibration c;
    c.offset = {values[0], values[1], values[2]};
    c.yaw = values[3];
    c.rotation = rotY(-c.yaw);
    c.calibrated = true;
    return c;
}

std::array<float, 4>
storedValues(const Calibration& calibration) {
    return {calibration.offset.x, calibration.offset.y, calibration.offset.z, calibration.yaw};
}

Calibration
fullCalibration(const vr::HmdMatrix34_t& tracker) {
    Calibration c;
    c.offset = originBelow(tracker);
    c.yaw = headingOf(tracker);
    c.rotation = rotY(-c.yaw);
    c.calibrated = true;
    return c;
}

Calibration
positionCalibration(const vr::HmdMatrix34_t& tracker) {
    Calibration c;
    c.offset = originBelow(tracker);
    c.yaw = 0;
    c.rotation = Quat{};
    c.calibrated = true;
    return c;
}

} // namespace orvixt
