// Reverb panner arithmetic.
#include "panner/panner_math.h"

#include <algorithm>
#include <cmath>

namespace sonivale {
namespace {

constexpr double kPi = 3.14159265358979323846;

double
Radians(double degrees) {
    return degrees * kPi / 180.0;
}

double
Degrees(double radians) {
    return radians * 180.0 / kPi;
}

} // namespace

PanVector
PanVectorFrom(int angleDegrees, double magnitude) {
    const double a = Radians(angleDegrees);
    // Angle 0 points up in the drawing, which is +z, and angle 90 is +x; for example angle 180
    // with m 0.8 gives about (0, 0, -0.8), since sin(180°) is only nearly zero in doubles.
    return {static_cast<float>(std::sin(a) * magnitude), 0.0f, static_cast<float>(std::cos(a) * magnitude)};
}

int
ArcOf(double magnitude) {
    // For example, m 0.5 gives 180, m 1 gives 0 and m 0 gives the full 360.
    return static_cast<int>(std::trunc((1.0 - magnitude) * 360.0));
}

PanState
PanStateFrom(const PanVector& v) {
    PanState state;
    state.magnitude = std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.z) * v.z);
    // A vector of garbage (NaN) shows as no direction rather than an undefined conversion.
    if (!std::isfinite(state.magnitude)) {
        return PanState{};
    }
    state.arc = ArcOf(state.magnitude);
    // Since the magnitude is a square root, the arc reaches 360 only for a magnitude of 0;
    // returning here keeps the z / m below from dividing by zero.
    if (state.arc == 360) {
        state.angle = 0;
        return state;
    }
    // Rounding can put z / m a hair outside [-1, 1], where asin has no value.
    const double ratio = std::clamp(v.z / state.magnitude, -1.0, 1.0);
    // b is the angle from the x axis towards +z, from -90 to 90. With x >= 0 the bearing is 90 -
    // b: (0.5, 0, 0) gives 90, and (0, 0, -1) gives b -90 and so 180. With x < 0 it is 270 + b, so
    // (-0.5, 0, 0) gives 270, and the modulo turns 270 + 90 into 0.
    const int b = static_cast<int>(std::trunc(Degrees(std::asin(ratio))));
    state.angle = (v.x < 0.0f ? b + 270 : 90 - b) % 360;
    return state;
}

int
BearingOf(int dx, int dy) {
    if (dx == 0) {
        return dy > 0 ? 180 : 0;
    }
    if (dy == 0) {
        return dx > 0 ? 90 : 270;
    }
    double bearing;
    if (dx > 0) {
        // For example, (10, -17) takes the dx > 0, dy < 0 branch: 90 - atan2(17, 10) = 90 - 59.53
        // = 30.47, truncated to 30.
        bearing = dy > 0 ? 90.0 + Degrees(std::atan2(dy, dx)) : 90.0 - Degrees(std::atan2(-dy, dx));
    } else {
        bearing = dy < 0 ? 270.0 + Degrees(std::atan2(-dy, -dx)) : 270.0 - Degrees(std::atan2(dy, -dx));
    }
    return static_cast<int>(std::trunc(bearing));
}

double
MagnitudeAt(const PannerGeometry& geometry, int dx, int dy) {
    // The distance is truncated before the inner radius is taken off. With geometry {20, 80,
    // 1/80}, the offset (60, 0) is 60 pixels, 40 of them past the inner radius, so the magnitude
    // is 0.5.
    const int distance =
        static_cast<int>(std::trunc(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy)));
    const int extra = std::clamp(distance - geometry.innerRadius, 0, geometry.maxExtraRadius);
    return extra * geometry.scale;
}

} // namespace sonivale
