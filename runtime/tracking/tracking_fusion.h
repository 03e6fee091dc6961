/*
 * The arithmetic of the position tracking bridge: how a tracker sample maps to
 * the runtime's position and orientation outputs, and the pull step that moves
 * the IMU orientation towards the tracker's.
 */
#pragma once

#include <array>

namespace orvix::tracking {

/* The sample buffer handed to the tracking extension: position x, y, z then
 * orientation x, y, z, w (T0..T6), zero-filled to 32 bytes. */
using TrackerSample = std::array<float, 8>;

using Position = std::array<float, 3>;
using Orientation = std::array<float, 4>; // x, y, z, w

/* (T0, T1, T2): the position as getHMDPosition reports it. */
Position trackerPosition(const TrackerSample& t);

/* (T2, T0, T1): the position in the frame of getHMDPositionOrientation. */
Position mappedPosition(const TrackerSample& t);

/* (T5, T3, T4, T6): the orientation in the frame of getHMDPositionOrientation. */
Orientation mappedOrientation(const TrackerSample& t);

/* Moves q a fraction k of the arc towards t (the nearer of t and -t), without
 * normalising the result. */
Orientation pullTowards(const Orientation& q, const Orientation& t, float k);

} // namespace orvix::tracking
