/*
 * Single-precision vector and quaternion math of the tracking extension. Every
 * reported number goes through these exact formulas, in float, so results match
 * to the last bit between builds and between the pose exports.
 */
#pragma once

#include <orvixt_vr.h>

namespace orvixt {

/* A quarter turn and a half turn as the pose conversions use them (the half turn
 * is written with five decimals on purpose, not the float nearest to pi). */
inline constexpr float kQuarterTurn = 1.5707964f;
inline constexpr float kHalfTurn = 3.14159f;

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

/* x, y, z, w with w the scalar part. */
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
};

struct EulerAngles {
    float e1 = 0, e2 = 0, e3 = 0;
};

Vec3 operator-(const Vec3& a, const Vec3& b);

/* Rotation about X / Y by angle a (radians). */
Quat rotX(float a);
Quat rotY(float a);

/* Hamilton product a ⊗ b. */
Quat operator*(const Quat& a, const Quat& b);

/* All four components negated. */
Quat operator-(const Quat& q);

/* v rotated by the unit quaternion q. */
Vec3 rotate(const Quat& q, const Vec3& v);

/* The rotation of a row-major device-to-tracking matrix as a quaternion. */
Quat quatFromMatrix(const vr::HmdMatrix34_t& m);

/* The matrix's last column. */
Vec3 positionOf(const vr::HmdMatrix34_t& m);

/* e1 = atan2(2(xw + zy), 1 - 2(x² + y²)), e2 = asin(2(wy - xz)) clamped,
 * e3 = atan2(2(wz + xy), 1 - 2(z² + y²)). */
EulerAngles toEuler(const Quat& q);

} // namespace orvixt
