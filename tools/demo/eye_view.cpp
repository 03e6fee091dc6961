/*
 * Matrix helpers of the demo host.
 */
#include "eye_view.h"

#include <utility>

namespace demo {

// The result is a times b for column-major storage, where element (row, col) sits at col*4+row.
// Applied to a point, b acts first.
Mat4
multiply(const Mat4& a, const Mat4& b) {
    Mat4 r{};
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a[k * 4 + row] * b[col * 4 + k];
            }
            r[col * 4 + row] = sum;
        }
    }
    return r;
}

Mat4
rotation(const float q[4]) {
    const float x = q[0];
    const float y = q[1];
    const float z = q[2];
    const float w = q[3];
    // Each group of four values is one column of the standard rotation of a unit quaternion. A
    // quaternion that is not unit length would also scale.
    return {1 - 2 * (y * y + z * z),
            2 * (x * y + z * w),
            2 * (x * z - y * w),
            0,
            2 * (x * y - z * w),
            1 - 2 * (x * x + z * z),
            2 * (y * z + x * w),
            0,
            2 * (x * z + y * w),
            2 * (y * z - x * w),
            1 - 2 * (x * x + y * y),
            0,
            0,
            0,
            0,
            1};
}

Mat4
translation(float x, float y, float z) {
    // In column-major storage the offset sits in elements 12 to 14, the fourth column.
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

Mat4
eyeView(const float q[4], const float position[3], float eyeOffset) {
    // The inverse of head placement * eye offset: the rotation's transpose between the translations.
    Mat4 inverseRotation = rotation(q);
    // Swapping across the diagonal of the upper 3 x 3 transposes the rotation, which inverts it
    // because a rotation matrix is orthonormal.
    for (int row = 0; row < 3; ++row) {
        for (int col = row + 1; col < 3; ++col) {
            std::swap(inverseRotation[col * 4 + row], inverseRotation[row * 4 + col]);
        }
    }
    // The view moves the world by minus the head position, turns it back, and then shifts it by
    // minus the eye offset along the head's x axis. A left eye offset of -0.032 thus becomes a
    // shift of +0.032.
    return multiply(translation(-eyeOffset, 0, 0),
                    multiply(inverseRotation, translation(-position[0], -position[1], -position[2])));
}

} // namespace demo
