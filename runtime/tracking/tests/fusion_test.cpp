/*
 * The tracker sample mapping and the pull step.
 */
#include "tracking/tracking_fusion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace orvix::tracking;

TEST(TrackingFusion, SampleMapping) {
    const TrackerSample t{1, 2, 3, 4, 5, 6, 7, 0};
    EXPECT_EQ(trackerPosition(t), (Position{1, 2, 3}));
    EXPECT_EQ(mappedPosition(t), (Position{3, 1, 2}));
    EXPECT_EQ(mappedOrientation(t), (Orientation{6, 4, 5, 7}));
}

TEST(TrackingFusion, PullMovesATenthOfTheArcWithoutNormalising) {
    const float s = std::sqrt(0.5f);
    const struct {
        Orientation q, t, expected;
    } cases[] = {
        // Equal, and equal up to sign: no turn.
        {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}},
        {{0, 0, 0, 1}, {0, 0, 0, -1}, {0, 0, 0, 1}},
        // A quarter turn about Y away: g = 0.1 * 45°, along t - q d (length sin 45°).
        {{0, 0, 0, 1},
         {0, s, 0, s},
         {0, s * std::sin(0.1f * std::acos(s)), 0, std::cos(0.1f * std::acos(s))}},
        // The same target given as -t is pulled towards the same side.
        {{0, 0, 0, 1},
         {0, -s, 0, -s},
         {0, s * std::sin(0.1f * std::acos(s)), 0, std::cos(0.1f * std::acos(s))}},
    };
    for (const auto& c : cases) {
        const Orientation pulled = pullTowards(c.q, c.t, 0.1f);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(pulled[i], c.expected[i], 1e-6) << i;
    }
}

TEST(TrackingFusion, ADotProductRoundedAboveOneIsNoTurn) {
    // Unit length in real numbers, a dot product just above 1 in floats.
    const Orientation q{0.5f, 0.5f, 0.5f, 0.50000012f};
    ASSERT_GT(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0f);
    const Orientation pulled = pullTowards(q, q, 0.1f);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(pulled[i], q[i]);
}

} // namespace
