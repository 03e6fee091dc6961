/*
 * The warp parameter modes, the time-warp delta and the warp's coverage.
 */
#include "render/warp/time_warp_delta.h"
#include "render/warp/warp_coverage.h"
#include "render/warp/warp_parameters.h"

#include "warp_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using orvix::render::Rotation;
using orvix::render::setWarpParameters;
using orvix::render::timeWarpDelta;
using orvix::render::WarpParameters;

TEST(WarpParameters, EachModeSetsItsLensCentresAndOnlyTheRightEyesSign) {
    struct Case {
        bool timeWarp;
        uint32_t mode;
        float aspect;
        int eye;
        WarpParameters expected;
    };
    const WarpParameters start;
    const Case cases[] = {
        {false, 0, 12.641975f, 0, {0.4f, 0.5f, -1.0f, 12.641975f}},
        {false, 0, 12.641975f, 1, {0.6f, 0.5f, 1.0f, 12.641975f}},
        {false, 1, 9.0f, 0, {0.275f, 0.5f, -1.0f, 9.0f}},
        {false, 1, 9.0f, 1, {0.725f, 0.5f, 1.0f, 9.0f}},
        {false, 3, 9.0f, 0, {0.55f, 0.5f, -1.0f, 1.7777778f * 1.7777778f}}, // the argument is ignored
        {false, 3, 9.0f, 1, {0.45f, 0.5f, 1.0f, 1.7777778f * 1.7777778f}},
        {true, 1, 9.0f, 0, {0.55f, 0.5f, -1.0f, 1.7777778f * 1.7777778f}}, // time warp forces mode 3
        {true, 0, 9.0f, 1, {0.45f, 0.5f, 1.0f, 1.7777778f * 1.7777778f}},
        {false, 2, 9.0f, 1, start}, // modes without centres change nothing
        {false, 7, 9.0f, 0, start},
    };
    for (const Case& c : cases) {
        WarpParameters prm;
        setWarpParameters(prm, c.timeWarp, c.mode, c.aspect, c.eye);
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << " eye " << c.eye << " time warp " << c.timeWarp);
        EXPECT_EQ(prm.x, c.expected.x);
        EXPECT_EQ(prm.y, c.expected.y);
        EXPECT_EQ(prm.z, c.expected.z);
        EXPECT_EQ(prm.w, c.expected.w);
    }
}

TEST(WarpParameters, ModeTwoKeepsWhatAnEarlierModeSet) {
    WarpParameters prm;
    setWarpParameters(prm, false, 1, 9.0f, 1);
    setWarpParameters(prm, false, 2, 3.0f, 1);
    EXPECT_EQ(prm.x, 0.725f);
    EXPECT_EQ(prm.z, 1.0f);
    EXPECT_EQ(prm.w, 9.0f);
}

void
expectRotation(const Rotation& r, const Rotation& expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(r.x, expected.x, tolerance);
    EXPECT_NEAR(r.y, expected.y, tolerance);
    EXPECT_NEAR(r.z, expected.z, tolerance);
    EXPECT_NEAR(r.w, expected.w, tolerance);
}

TEST(TimeWarpDelta, IsTheIdentityWhileTheHeadStaysStill) {
    const float poses[][4] = {
        {0, 0, 0, 1}, {0.1f, -0.2f, 0.3f, 0.927362f}, {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0, -1}};
    for (const auto& pose : poses) {
        expectRotation(timeWarpDelta(pose, pose), {0, 0, 0, 1});
    }
}

TEST(TimeWarpDelta, IsTheTurnBetweenTwoPosesInTheRenderersAxes) {
    // A turn of angle a about the headset's x axis (values as getHMDQuaternion gives them)
    // becomes a turn about the renderer's -z axis: (b, -c, -a, d).
    const float half = 0.5f * 0.3f;
    const float still[4] = {0, 0, 0, 1};
    const float turnedX[4] = {std::sin(half), 0, 0, std::cos(half)};
    expectRotation(timeWarpDelta(still, turnedX), {0, 0, -std::sin(half), std::cos(half)});
    // A turn about the headset's y axis becomes one about the renderer's x axis.
    const float turnedY[4] = {0, std::sin(half), 0, std::cos(half)};
    expectRotation(timeWarpDelta(still, turnedY), {std::sin(half), 0, 0, std::cos(half)});

    // From a turned render pose, a further turn about the same axis gives just that step:
    // 0.3 rad, then 0.5 rad about y, is a delta of 0.2 rad about the renderer's x.
    const float rendered[4] = {0, std::sin(0.15f), 0, std::cos(0.15f)};
    const float now[4] = {0, std::sin(0.25f), 0, std::cos(0.25f)};
    expectRotation(timeWarpDelta(rendered, now), {std::sin(0.1f), 0, 0, std::cos(0.1f)});

    // The inverse is the conjugate over the squared length: a render pose of length 2 gives
    // half the unit delta.
    const float scaled[4] = {0, 2 * std::sin(0.15f), 0, 2 * std::cos(0.15f)};
    expectRotation(timeWarpDelta(scaled, now), {0.5f * std::sin(0.1f), 0, 0, 0.5f * std::cos(0.1f)});
}

TEST(TimeWarpDelta, IsNotFiniteForARenderPoseOfAllZeros) {
    const float zero[4] = {0, 0, 0, 0};
    const float now[4] = {0, 0, 0, 1};
    const Rotation d = timeWarpDelta(zero, now);
    EXPECT_FALSE(std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z) && std::isfinite(d.w));
}

} // namespace

namespace {

using orvix::render::warpCoverage;

/* The pixels the bands cover, as a mask of width x height. */
std::vector<bool>
coveredPixels(const std::vector<float>& triangles, int width, int height) {
    std::vector<bool> covered(static_cast<size_t>(width) * height, false);
    for (size_t band = 0; band + 18 <= triangles.size(); band += 18) {
        // Each band is a rectangle given by its first triangle's corners.
        const float x0 = triangles[band + 0], y0 = triangles[band + 1];
        const float x1 = triangles[band + 3], y1 = triangles[band + 7];
        for (int y = 0; y < height; ++y) {
            const float cy = 2.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(height) - 1.0f;
            if (cy < y0 || cy > y1) {
                continue;
            }
            for (int x = 0; x < width; ++x) {
                const float cx = 2.0f * (static_cast<float>(x) + 0.5f) / static_cast<float>(width) - 1.0f;
                if (cx >= x0 && cx <= x1) {
                    covered[static_cast<size_t>(y) * width + x] = true;
                }
            }
        }
    }
    return covered;
}

TEST(WarpCoverage, CoversEveryPixelTheWarpDoesNotBlackOut) {
    struct Case {
        float eye;
        float shift;
        int width;
        int height;
    };
    const Case cases[] = {{-1, -0.0519f, 2560, 1440}, {1, 0.0519f, 2560, 1440}, {-1, 0.0f, 1200, 675},
                          {1, -0.0519f, 1200, 675},   {-1, 0.3f, 640, 360},     {1, -0.3f, 640, 360},
                          {-1, 0.6f, 640, 360},       {1, 0.45f, 333, 187},     {-1, -0.47f, 333, 187}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "eye " << c.eye << " shift " << c.shift << " " << c.width << "x" << c.height);
        const auto covered =
            coveredPixels(warpCoverage(c.eye, c.shift, c.width, c.height), c.width, c.height);
        size_t shown = 0;
        size_t missed = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(c.width) + c.shift;
                const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(c.height);
                if (!warptest::referenceWarp(c.eye, u, v).black) {
                    ++shown;
                    missed += covered[static_cast<size_t>(y) * c.width + x] ? 0 : 1;
                }
            }
        }
        EXPECT_GT(shown, 0u);
        EXPECT_EQ(missed, 0u);
    }
}

TEST(WarpCoverage, LeavesOutMuchOfTheBlackAndAnEyeThatIsAllBlack) {
    const auto covered = coveredPixels(warpCoverage(-1.0f, -0.0519f, 1280, 720), 1280, 720);
    const auto count = std::count(covered.begin(), covered.end(), true);
    EXPECT_LT(count, 1280 * 720 * 85 / 100);
    EXPECT_TRUE(warpCoverage(1.0f, 3.0f, 1280, 720).empty());
    EXPECT_TRUE(warpCoverage(1.0f, 0.0f, 0, 720).empty());
}

} // namespace
