/*
 * A device's row-major tracking matrix from a rotation and a position, as the VR
 * system reports it.
 */
#pragma once

#include "quat_math.h"

namespace orvixt_test {

inline vr::HmdMatrix34_t
matrixOf(const orvixt::Quat& q, const orvixt::Vec3& p) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    return {{{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y), p.x},
             {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x), p.y},
             {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y), p.z}}};
}

} // namespace orvixt_test
