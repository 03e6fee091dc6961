/*
 * Tracker sample mapping and the pull step, in single precision.
 */
#include "tracking/tracking_fusion.h"

#include <algorithm>
#include <cmath>

namespace orvix::tracking {

Position
trackerPosition(const TrackerSample& t) {
    return {t[0], t[1], t[2]};
}

Position
mappedPosition(const TrackerSample& t) {
    return {t[2], t[0], t[1]};
}

Orientation
mappedOrientation(const TrackerSample& t) {
    return {t[5], t[3], t[4], t[6]};
}

Orientation
pullTowards(const Orientation& q, const Orientation& target, float k) {
    Orientation t = target;
    float d = q[0] * t[0] + q[1] * t[1] + q[2] * t[2] + q[3] * t[3];
    if (d < 0) {
        d = -d;
        for (float& c : t)
            c = -c;
    }
    // Rounding can put the dot product of two unit quaternions just above 1,
    // where arccos has no value; that case is no turn at all.
    const float g = std::acos(std::min(d, 1.0f)) * k;
    const float cosG = std::cos(g);
    const float sinG = std::sin(g);
    Orientation pulled;
    for (size_t i = 0; i < pulled.size(); ++i)
        pulled[i] = q[i] * cosG + (t[i] - q[i] * d) * sinG;
    return pulled;
}

} // namespace orvix::tracking
