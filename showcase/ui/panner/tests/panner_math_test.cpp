// Reverb panner arithmetic: vector and direction both ways, bearings, right-button magnitude.
#include "panner/panner_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sonivale {
namespace {

TEST(PannerMath, NullVectorIsFullEnvelopment) {
    const PanState state = PanStateFrom({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(state.magnitude, 0.0);
    EXPECT_EQ(state.arc, 360);
    EXPECT_EQ(state.angle, 0);
}

TEST(PannerMath, AnglesRoundTripThroughVectors) {
    for (int angle : {0, 1, 45, 89, 90, 135, 180, 225, 269, 270, 300, 359}) {
        for (double m : {0.25, 0.5, 1.0}) {
            const PanVector v = PanVectorFrom(angle, m);
            EXPECT_EQ(v.y, 0.0f);
            const PanState state = PanStateFrom(v);
            EXPECT_NEAR(state.magnitude, m, 1e-6);
            // The float vector can carry the magnitude a hair past m, so the truncated arc may be one less.
            EXPECT_NEAR(state.arc, (1.0 - m) * 360.0 - 0.5, 0.5);
            // The angle comes back within the degree that the truncations can cost.
            const int diff = (state.angle - angle + 360) % 360;
            EXPECT_TRUE(diff == 0 || diff == 1 || diff == 359)
                << angle << " m " << m << " -> " << state.angle;
        }
    }
    // A component a hair longer than the magnitude (float rounding) must not break asin.
    const PanState nearlyStraight = PanStateFrom({-1e-8f, 0.0f, 0.7f});
    EXPECT_GE(nearlyStraight.angle, 0);
    EXPECT_LT(nearlyStraight.angle, 360);
    EXPECT_EQ(PanStateFrom({NAN, 0.0f, 0.0f}).arc, 360);
}

TEST(PannerMath, BearingsClockwiseFromUp) {
    struct Case {
        int dx, dy, bearing;
    };
    const Case cases[] = {
        {0, 0, 0},     {0, -10, 0},     {10, 0, 90},    {0, 10, 180},  {-10, 0, 270}, {10, 10, 135},
        {10, -10, 45}, {-10, -10, 315}, {-10, 10, 225}, {10, -17, 30}, // 90 - atan2(17, 10) = 30.46
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BearingOf(c.dx, c.dy), c.bearing) << c.dx << "," << c.dy;
    }
    // Straight below: angle 180 and the vector (0, 0, -m).
    const PanVector below = PanVectorFrom(BearingOf(0, 40), 0.8);
    EXPECT_NEAR(below.x, 0.0f, 1e-6f);
    EXPECT_NEAR(below.z, -0.8f, 1e-6f);
}

TEST(PannerMath, RightButtonMagnitudeIsLimited) {
    const PannerGeometry geometry{20, 80, 1.0 / 80.0};
    EXPECT_EQ(MagnitudeAt(geometry, 0, 0), 0.0);
    EXPECT_EQ(MagnitudeAt(geometry, 10, 0), 0.0);                 // inside the inner radius
    EXPECT_EQ(MagnitudeAt(geometry, 60, 0), 0.5);                 // 40 of 80
    EXPECT_EQ(MagnitudeAt(geometry, 0, -100), 1.0);               // at the limit
    EXPECT_EQ(MagnitudeAt(geometry, 300, 400), 1.0);              // beyond it
    EXPECT_DOUBLE_EQ(MagnitudeAt(geometry, 42, 42), 39.0 / 80.0); // 59.39 truncated to 59
    EXPECT_EQ(ArcOf(1.0), 0);
}

} // namespace
} // namespace sonivale
