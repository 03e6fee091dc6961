/*
 * Conversions from a device's tracking matrix to the poses the extension reports:
 * position x, y, z then orientation x, y, z, w (seven floats), in the runtime's
 * coordinate convention and relative to the calibration when there is one.
 */
#pragma once

#include "calibration.h"

#include <array>

namespace orvixt {

using TrackedPose = std::array<float, 7>;

/* The eye-centre point relative to the headset's tracker (metres, tracker frame). */
inline constexpr Vec3 kEyeCentreFromTracker{0.0f, -0.07f, -0.08f};

/* The raw quaternion of a device: the matrix's rotation through the orientation transform. */
Quat deviceQuaternion(const vr::HmdMatrix34_t& m, int transformMode);

/* The headset's eye-centre pose from its tracker's matrix. */
TrackedPose eyeCentrePose(const vr::HmdMatrix34_t& tracker, int transformMode, const Calibration& c);

/* A device's own pose (no eye offset). */
TrackedPose trackedDevicePose(const vr::HmdMatrix34_t& device, int transformMode, const Calibration& c);

/* A controller's pose: the calibration is applied whether or not one was made. */
TrackedPose controllerPose(const vr::HmdMatrix34_t& device, int transformMode, const Calibration& c);

/* in's position moved by in's rotation applied to (0, -1, -1); in's rotation unchanged. */
TrackedPose offsetTestPose(const TrackedPose& in);

} // namespace orvixt
