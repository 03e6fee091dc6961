/*
 * Vector and quaternion formulas, single precision throughout.
 */
#include "quat_math.h"

#include <algorithm>
#include <cmath>

namespace orvixt {

Vec3
operator-(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Quat
rotX(float a) {
    // Half angles, as unit quaternions need. For example, rotX(π) gives about (1, 0, 0, 0).
    return {std::sin(a / 2), 0.0f, 0.0f, std::cos(a / 2)};
}

Quat
rotY(float a) {
    return {0.0f, std::sin(a / 2), 0.0f, std::cos(a / 2)};
}

Quat
operator*(const Quat& a, const Quat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Quat
operator-(const Quat& q) {
    return {-q.x, -q.y, -q.z, -q.w};
}

Vec3
rotate(const Quat& q, const Vec3& v) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // This is the rotation matrix of q, exact only for unit q. rotY(π/2) ≈ (0, 0.7071, 0, 0.7071)
    // takes (1, 0, 0) to x = 1 − 2·0.5 = 0, z = −2·0.7071·0.7071 = −1, giving (0, 0, −1).
    return {(1 - 2 * (y * y + z * z)) * v.x + 2 * (x * y - w * z) * v.y + 2 * (w * y + x * z) * v.z,
            2 * (x * y + w * z) * v.x + (1 - 2 * (z * z + x * x)) * v.y + 2 * (y * z - w * x) * v.z,
            2 * (x * z - w * y) * v.x + 2 * (w * x + y * z) * v.y + (1 - 2 * (y * y + x * x)) * v.z};
}

Quat
quatFromMatrix(const vr::HmdMatrix34_t& matrix) {
    const auto& m = matrix.m;
    // Clamping at zero keeps rounding from handing sqrt a slightly negative sum.
    const auto half = [](float s) { return 0.5f * std::sqrt(std::max(0.0f, s)); };
    // Magnitudes come from the diagonal and signs from the off-diagonal differences. For the
    // identity, x, y and z get half of 0 and w gets 0.5·√4 = 1.
    return {std::copysign(half(1 + m[0][0] - m[1][1] - m[2][2]), m[2][1] - m[1][2]),
            std::copysign(half(1 - m[0][0] + m[1][1] - m[2][2]), m[0][2] - m[2][0]),
            std::copysign(half(1 - m[0][0] - m[1][1] + m[2][2]), m[1][0] - m[0][1]),
            half(1 + m[0][0] + m[1][1] + m[2][2])};
}

Vec3
positionOf(const vr::HmdMatrix34_t& matrix) {
    return {matrix.m[0][3], matrix.m[1][3], matrix.m[2][3]};
}

EulerAngles
toEuler(const Quat& q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // The asin argument is clamped because rounding can push it just past ±1, which would give
    // NaN.
    return {std::atan2(2 * (x * w + z * y), 1 - 2 * (x * x + y * y)),
            std::asin(std::clamp(2 * (w * y - x * z), -1.0f, 1.0f)),
            std::atan2(2 * (w * z + x * y), 1 - 2 * (z * z + y * y))};
}

} // namespace orvixt
