/*
 * Orientation transforms. Negation flips only the sign bit of a float, so a
 * transformed zero keeps its magnitude and a NaN stays a NaN.
 */
#include "orientation_transform.h"

namespace orvixt {

bool
isTransformMode(int mode) {
    return mode >= 0 && mode <= 3;
}

Quat
applyTransform(int mode, const Quat& q) {
    switch (mode) {
    case 1:
        return {-q.x, -q.y, q.z, q.w};
    case 2:
        return {q.z, -q.x, -q.y, q.w};
    default:
        return q;
    }
}

} // namespace orvixt
