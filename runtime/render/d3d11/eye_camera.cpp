/*
 * Left-handed view, perspective and orthographic matrices.
 */
#include "render/d3d11/eye_camera.h"

#include <cmath>

namespace orvix::render::d3d11 {
namespace {

using Vec3 = std::array<float, 3>;

// Gives the left-handed, row-vector matrices of the Direct3D output: perspective, orthographic,
// product and look-at, plus an eye camera. EyeCamera::render turns the +y (up) and +z (ahead)
// directions by its pitch, yaw and roll, and passes its position, a point one unit ahead, and the
// turned up direction to lookAtLeftHanded. turnedHeadView gets the same two directions straight
// from a quaternion's rotation matrix and views from the origin.
Vec3
cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

float
dot(const Vec3& a, const Vec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Vec3
normalized(const Vec3& v) {
    // v must be nonzero, since each component is divided by its length.
    const float length = std::sqrt(dot(v, v));
    return {v[0] / length, v[1] / length, v[2] / length};
}

/* v turned by roll about z, then pitch about x, then yaw about y (row vector times matrix). */
Vec3
turn(const Vec3& v, float pitch, float yaw, float roll) {
    const float cr = std::cos(roll), sr = std::sin(roll);
    const float cp = std::cos(pitch), sp = std::sin(pitch);
    const float cy = std::cos(yaw), sy = std::sin(yaw);
    Vec3 r{v[0] * cr - v[1] * sr, v[0] * sr + v[1] * cr, v[2]};
    r = {r[0], r[1] * cp - r[2] * sp, r[1] * sp + r[2] * cp};
    // Yaw turns x towards z: yaw 90 degrees turns ahead (0, 0, 1) into (1, 0, 0).
    return {r[0] * cy + r[2] * sy, r[1], -r[0] * sy + r[2] * cy};
}

} // namespace

Matrix4
identityMatrix() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Matrix4
perspectiveLeftHanded(float fieldOfView, float aspect, float nearZ, float farZ) {
    // yScale is the cotangent of half the field of view: 90 degrees gives 1, and an aspect of 16/9
    // then gives xScale 0.5625.
    const float yScale = 1.0f / std::tan(fieldOfView / 2.0f);
    const float xScale = yScale / aspect;
    // With w = z, depth maps z = nearZ to 0 and z = farZ to 1 after the divide.
    const float depth = farZ / (farZ - nearZ);
    return {xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, depth, 1, 0, 0, -nearZ * depth, 0};
}

Matrix4
orthographicLeftHanded(float width, float height, float nearZ, float farZ) {
    const float depth = 1.0f / (farZ - nearZ);
    // Maps width to the range -1..1 in x, and nearZ to 0 and farZ to 1 in depth.
    return {2.0f / width, 0, 0, 0, 0, 2.0f / height, 0, 0, 0, 0, depth, 0, 0, 0, -nearZ * depth, 1};
}

Matrix4
multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 out{};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            for (int k = 0; k < 4; ++k)
                out[row * 4 + column] += a[row * 4 + k] * b[k * 4 + column];
    return out;
}

void
EyeCamera::render() {
    constexpr float kRadiansPerDegree = 0.0174532925f;
    const float pitch = rotation_[0] * kRadiansPerDegree;
    const float yaw = rotation_[1] * kRadiansPerDegree;
    const float roll = rotation_[2] * kRadiansPerDegree;
    const Vec3 up = turn({0, 1, 0}, pitch, yaw, roll);
    const Vec3 ahead = turn({0, 0, 1}, pitch, yaw, roll);

    // The target is one unit along the turned ahead direction, so it is never the position itself
    // and normalized gets a nonzero vector.
    const Vec3 at{position_[0] + ahead[0], position_[1] + ahead[1], position_[2] + ahead[2]};
    view_ = lookAtLeftHanded(position_, at, up);
}

Matrix4
lookAtLeftHanded(const Vec3& eye, const Vec3& at, const Vec3& up) {
    const Vec3 zAxis = normalized({at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]});
    const Vec3 xAxis = normalized(cross(up, zAxis));
    const Vec3 yAxis = cross(zAxis, xAxis);
    // The axes are the columns, so a row vector times this matrix is projected onto them; the last
    // row moves the eye to the origin.
    return {xAxis[0], yAxis[0], zAxis[0], 0, xAxis[1],         yAxis[1],         zAxis[1],         0,
            xAxis[2], yAxis[2], zAxis[2], 0, -dot(xAxis, eye), -dot(yAxis, eye), -dot(zAxis, eye), 1};
}

Matrix4
turnedHeadView(float x, float y, float z, float w) {
    // The rotation matrix's third and second columns: R (0, 0, 1) and R (0, 1, 0).
    const Vec3 ahead{2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)};
    // The identity quaternion (0, 0, 0, 1) gives ahead (0, 0, 1) and up (0, 1, 0), and so the
    // identity view.
    const Vec3 up{2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)};
    return lookAtLeftHanded({0, 0, 0}, ahead, up);
}

} // namespace orvix::render::d3d11
