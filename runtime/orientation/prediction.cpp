/*
 * Prediction of the head orientation. Two close samples (|dot| above 0.9998)
 * are extrapolated linearly and renormalised; further apart, along the great
 * circle through them.
 */
#include "orientation/prediction.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvix {

uint32_t
deviceTimeStep(uint32_t latestStamp, uint32_t previousStamp) {
    if (latestStamp > previousStamp) {
        return latestStamp - previousStamp;
    }
    const uint32_t step = (UINT32_MAX - previousStamp) + latestStamp;
    // The wrap formula is one short of the true step, which makes it 0 for a step
    // from 0xFFFFFFFF to 0; that step is 1.
    return step == 0 ? 1u : step;
}

float
extrapolationFactor(int64_t sampleTimeNs, int64_t nowNs, uint32_t step) {
    // A sample stamped after now (clocks never do that, but a caller might) counts as just arrived.
    const uint64_t elapsedNs =
        nowNs > sampleTimeNs ? static_cast<uint64_t>(nowNs) - static_cast<uint64_t>(sampleTimeNs) : 0u;
    const auto elapsedUs = static_cast<uint32_t>(std::min<uint64_t>(elapsedNs / 1000u, kMaxPredictionUs));
    return 1.0f + static_cast<float>(elapsedUs) / static_cast<float>(step);
}

Quaternion
predictOrientation(const Quaternion& L,
                   const Quaternion& P,
                   uint32_t latestStamp,
                   uint32_t previousStamp,
                   int64_t sampleTimeNs,
                   int64_t nowNs) {
    const float d = L.x * P.x + L.y * P.y + L.z * P.z + L.w * P.w;
    const float f = extrapolationFactor(sampleTimeNs, nowNs, deviceTimeStep(latestStamp, previousStamp));

    if (std::fabs(static_cast<double>(d)) > 0.9998) {
        Quaternion p{P.x + f * (L.x - P.x), P.y + f * (L.y - P.y), P.z + f * (L.z - P.z),
                     P.w + f * (L.w - P.w)};
        const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z + p.w * p.w);
        if (!(length > 0.0f)) {
            return L;
        }
        return {p.x / length, p.y / length, p.z / length, p.w / length};
    }

    // Along the great circle: P rotated by f times the angle between the samples,
    // towards the unit direction of L's part orthogonal to P (of length sin a).
    const float a = std::acos(d);
    const float g = a * f;
    const float c = std::cos(g);
    const float s = std::sin(g) / std::sin(a);
    return {P.x * c + (L.x - P.x * d) * s, P.y * c + (L.y - P.y * d) * s, P.z * c + (L.z - P.z * d) * s,
            P.w * c + (L.w - P.w * d) * s};
}

float
narrowToFloat(double value) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (value > kMax) {
        return std::numeric_limits<float>::infinity();
    }
    if (value < -kMax) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

} // namespace orvix
