/*
 * The eye camera and the left-handed matrices of the Direct3D output, in the
 * row-vector convention the host's Direct3D matrices use (a point is a row
 * multiplied from the left; translation in the last row).
 */
#pragma once

#include <array>

namespace orvix::render::d3d11 {

using Matrix4 = std::array<float, 16>;

Matrix4 identityMatrix();
/* Vertical field of view in radians, aspect width / height. */
Matrix4 perspectiveLeftHanded(float fieldOfView, float aspect, float nearZ, float farZ);
Matrix4 orthographicLeftHanded(float width, float height, float nearZ, float farZ);
Matrix4 multiply(const Matrix4& a, const Matrix4& b);
/* The view from eye towards at with the given up direction. */
Matrix4 lookAtLeftHanded(const std::array<float, 3>& eye,
                         const std::array<float, 3>& at,
                         const std::array<float, 3>& up);
/* The view from the origin of a head turned by the unit quaternion (x, y, z, w). */
Matrix4 turnedHeadView(float x, float y, float z, float w);

/* A camera looking along +z from its position, turned by its rotation in degrees
 * (x pitch, y yaw, z roll). */
class EyeCamera {
public:
    void setPosition(float x, float y, float z) { position_ = {x, y, z}; }
    void setRotation(float x, float y, float z) { rotation_ = {x, y, z}; }
    /* Recomputes the view matrix from the position and rotation. */
    void render();
    const Matrix4& viewMatrix() const { return view_; }

private:
    std::array<float, 3> position_{0, 0, 0};
    std::array<float, 3> rotation_{0, 0, 0};
    Matrix4 view_ = identityMatrix();
};

} // namespace orvix::render::d3d11
