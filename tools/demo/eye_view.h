/*
 * The demo host's matrices: column-major 4 x 4 floats, as OpenGL and the
 * runtime's projection exports use them.
 */
#pragma once

#include <array>

namespace demo {

using Mat4 = std::array<float, 16>;

Mat4 multiply(const Mat4& a, const Mat4& b);
/* The rotation of a unit quaternion (x, y, z, w), as getHMDQuaternion gives it. */
Mat4 rotation(const float q[4]);
Mat4 translation(float x, float y, float z);
/* World to eye: a head at position, turned by q, with the eye offset along the head's x axis
 * (negative for the left eye). */
Mat4 eyeView(const float q[4], const float position[3], float eyeOffset);

} // namespace demo
