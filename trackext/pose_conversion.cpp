/*
 * Pose conversions. The half turn about Y turns the tracking space to face the
 * runtime's forward direction; the quarter turn about X stands the tracker's
 * mounting frame upright.
 */
#include "pose_conversion.h"

#include "orientation_transform.h"

namespace orvixt {
namespace {

TrackedPose
pose(const Vec3& p, const Quat& q) {
    return {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
}

// The half turn about Y with z mirrored: position in the runtime's convention.
Vec3
facingForward(const Vec3& t) {
    const Vec3 r = rotate(rotY(kHalfTurn), t);
    return {r.x, r.y, -r.z};
}

// The device position relative to the calibration; unchanged without one.
Vec3
calibratedPosition(const vr::HmdMatrix34_t& m, const Calibration& c) {
    const Vec3 position = positionOf(m);
    return c.calibrated ? rotate(rotY(-c.yaw), position - c.offset) : position;
}

} // namespace

Quat
deviceQuaternion(const vr::HmdMatrix34_t& m, int transformMode) {
    return applyTransform(transformMode, quatFromMatrix(m));
}

TrackedPose
eyeCentrePose(const vr::HmdMatrix34_t& tracker, int transformMode, const Calibration& c) {
    const Vec3 t = calibratedPosition(tracker, c);
    const Quat q = deviceQuaternion(tracker, transformMode);
    const Quat p = (c.calibrated ? rotY(c.yaw) * q : q) * rotX(kQuarterTurn);
    const Vec3 o = rotate(p, kEyeCentreFromTracker);
    const Vec3 v{o.x + t.x, o.y + t.y, o.z - t.z};
    return pose(rotate(rotY(kHalfTurn), v), rotY(kHalfTurn) * p);
}

TrackedPose
trackedDevicePose(const vr::HmdMatrix34_t& device, int transformMode, const Calibration& c) {
    const Quat q = deviceQuaternion(device, transformMode);
    const Quat p = c.calibrated ? rotY(c.yaw) * q : q * rotX(kQuarterTurn); // no quarter turn once calibrated
    return pose(facingForward(calibratedPosition(device, c)), rotY(kHalfTurn) * p);
}

TrackedPose
controllerPose(const vr::HmdMatrix34_t& device, int transformMode, const Calibration& c) {
    const Vec3 t = rotate(c.rotation, positionOf(device) - c.offset);
    const Quat p = rotY(c.yaw) * deviceQuaternion(device, transformMode);
    return pose(facingForward(t), rotY(kHalfTurn) * p);
}

TrackedPose
offsetTestPose(const TrackedPose& in) {
    const Quat q{in[3], in[4], in[5], in[6]};
    const Vec3 o = rotate(q, {0.0f, -1.0f, -1.0f});
    return {in[0] + o.x, in[1] + o.y, in[2] + o.z, in[3], in[4], in[5], in[6]};
}

} // namespace orvixt
