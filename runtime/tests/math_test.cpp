/*
 * The runtime's arithmetic against reference values: prediction, IPD
 * conversions and the frame-rate command, projection matrices.
 */
#include "ipd/ipd_math.h"
#include "orientation/prediction.h"
#include "projection/projection_math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

namespace {

using namespace orvix;

constexpr int64_t kMs = 1000000;

Quaternion
yawQuaternion(float halfAngle) {
    return {0.0f, std::sin(halfAngle), 0.0f, std::cos(halfAngle)};
}

float
halfAngleOf(const Quaternion& q) {
    return std::atan2(q.y, q.w);
}

float
norm(const Quaternion& q) {
    return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
}

// ---- Prediction ---------------------------------------------------------------------------

TEST(DeviceTimeStep, HandlesTheWrapOfTheDeviceStamp) {
    struct Case {
        uint32_t latest;
        uint32_t previous;
        uint32_t step;
    } cases[] = {
        {2000, 1000, 1000},   {5, UINT32_MAX - 5, 10}, // 2^32 - 6 to 5
        {77, 77, UINT32_MAX},                          // same stamp: the longest step
        {0, 0, UINT32_MAX},                            // before the first sample
        {0, UINT32_MAX, 1},                            // the one step the wrap formula would make 0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(deviceTimeStep(c.latest, c.previous), c.step) << c.latest << " after " << c.previous;
    }
}

TEST(ExtrapolationFactor, CountsWholeMicrosecondsSinceArrival) {
    EXPECT_FLOAT_EQ(extrapolationFactor(1000, 1000, 1000), 1.0f);
    EXPECT_FLOAT_EQ(extrapolationFactor(0, 1999, 1), 2.0f); // 1.999 us counts as 1
    EXPECT_FLOAT_EQ(extrapolationFactor(5 * kMs, 6 * kMs, 1000), 2.0f);
    // A same-stamp pair gives barely more than 1 even long after the sample.
    EXPECT_NEAR(extrapolationFactor(0, 1000 * kMs, UINT32_MAX), 1.0f, 1e-3f);
    // A time point after now counts as just arrived.
    EXPECT_FLOAT_EQ(extrapolationFactor(6 * kMs, 5 * kMs, 1000), 1.0f);
}

// A stream that stops (switched off, or a stalled headset) must not keep the head turning:
// the extrapolation ends 50 ms after the latest sample, and normal streaming is unaffected.
TEST(Prediction, StopsExtrapolatingAtTheHorizon) {
    EXPECT_FLOAT_EQ(extrapolationFactor(0, 2 * kMs, 1000), 3.0f);
    EXPECT_FLOAT_EQ(extrapolationFactor(0, 50 * kMs, 1000), 51.0f);
    for (int64_t late : {51 * kMs, 3000 * kMs, int64_t{1} << 62}) {
        EXPECT_FLOAT_EQ(extrapolationFactor(0, late, 1000), 51.0f) << late;
    }
    // Turning 45 degrees a second at 1000 Hz, then silent for 3 s: the prediction stays where
    // it was 50 ms after the latest sample instead of going on for another 135 degrees.
    const float halfStep = 0.5f * 45.0f * 3.14159265f / 180.0f / 1000.0f;
    const Quaternion previous = yawQuaternion(0.3f);
    const Quaternion latest = yawQuaternion(0.3f + halfStep);
    const Quaternion atHorizon = predictOrientation(latest, previous, 2000, 1000, 0, 50 * kMs);
    const Quaternion later = predictOrientation(latest, previous, 2000, 1000, 0, 3000 * kMs);
    EXPECT_NEAR(halfAngleOf(atHorizon), 0.3f + 51.0f * halfStep, 1e-4f);
    EXPECT_FLOAT_EQ(halfAngleOf(later), halfAngleOf(atHorizon));
}

TEST(Prediction, IdenticalSamplesGiveTheSampleWhateverTheElapsedTime) {
    const Quaternion q = yawQuaternion(0.4f);
    for (int64_t elapsed : {int64_t{0}, 3 * kMs, 1000 * kMs}) {
        const Quaternion p = predictOrientation(q, q, 2000, 1000, 0, elapsed);
        EXPECT_FLOAT_EQ(p.x, q.x);
        EXPECT_NEAR(p.y, q.y, 1e-6f);
        EXPECT_FLOAT_EQ(p.z, q.z);
        EXPECT_NEAR(p.w, q.w, 1e-6f);
    }
}

TEST(Prediction, TheInitialRecordGivesIdentity) {
    const Quaternion p = predictOrientation({}, {}, 0, 0, 0, 123456789 * kMs);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(p.w, 1.0f);
}

// Two samples 1000 us apart, turning by `half` per step about y: the prediction at
// `elapsedUs` after the latest one's arrival continues the turn. Dot products of
// 0.9999 (linear branch) and 0.999 (great-circle branch) cover both branches.
TEST(Prediction, ContinuesAConstantTurnInBothBranches) {
    struct Case {
        float dot;
        int64_t elapsedUs;
        float tolerance;
    } cases[] = {
        {0.9999f, 0, 1e-6f},   {0.9999f, 1000, 2e-5f}, {0.9999f, 2500, 5e-5f}, {0.999f, 0, 1e-6f},
        {0.999f, 1000, 1e-6f}, {0.999f, 2500, 1e-6f},  {0.5f, 1000, 1e-6f},    {-0.3f, 500, 1e-5f},
    };
    for (const auto& c : cases) {
        const float half = std::acos(c.dot);
        const Quaternion previous = yawQuaternion(0.1f);
        const Quaternion latest = yawQuaternion(0.1f + half);
        const int64_t arrival = 50 * kMs;
        const Quaternion p =
            predictOrientation(latest, previous, 91000, 90000, arrival, arrival + c.elapsedUs * 1000);
        const float f = 1.0f + static_cast<float>(c.elapsedUs) / 1000.0f;
        // The linear branch extrapolates along the chord, a little off the arc.
        const float expected = 0.1f + f * half;
        EXPECT_NEAR(halfAngleOf(p), expected, c.tolerance) << "dot " << c.dot << " elapsed " << c.elapsedUs;
        EXPECT_NEAR(norm(p), 1.0f, 1e-5f) << "dot " << c.dot;
        EXPECT_EQ(p.x, 0.0f);
        EXPECT_EQ(p.z, 0.0f);
    }
}

TEST(Prediction, ComponentsBeyondTheFloatRangeBecomeInfinities) {
    EXPECT_EQ(narrowToFloat(1e300), INFINITY);
    EXPECT_EQ(narrowToFloat(-1e300), -INFINITY);
    EXPECT_EQ(narrowToFloat(0.25), 0.25f);
    EXPECT_TRUE(std::isnan(narrowToFloat(NAN)));
}

// ---- IPD ----------------------------------------------------------------------------------

TEST(IpdConversions, MatchTheEncoderScale) {
    struct Case {
        int raw;
        float mm;
        float metres;
        float left;
        float right;
    } cases[] = {
        {1300, 27.7f, 0.0277f, 0.038083f, -0.038083f},
        {0, 27.7f - 1.738961f, 0.025961f, 0.051880f, -0.051880f},
        {4888, 32.499557f, 0.032500f, 0.0000035f, -0.0000035f},
        {2600, 29.438961f, 0.029439f, 0.024286f, -0.024286f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ipdMillimetres(c.raw), c.mm, 1e-4f) << c.raw;
        EXPECT_NEAR(ipdMetres(c.raw), c.metres, 1e-6f) << c.raw;
        EXPECT_NEAR(leftScreenPos(c.raw), c.left, 1e-6f) << c.raw;
        EXPECT_NEAR(rightScreenPos(c.raw), c.right, 1e-6f) << c.raw;
    }
}

TEST(IpdConversions, ExtremeRawValuesStayFinite) {
    for (int raw : {INT_MIN, INT_MAX}) {
        EXPECT_TRUE(std::isfinite(ipdMetres(raw)));
        EXPECT_TRUE(std::isfinite(leftScreenPos(raw)));
    }
}

TEST(FramerateCommand, CarriesTheCodeOfTheRate) {
    EXPECT_EQ(framerateCommand(90), "LCD_RESOLUTION {\"resolution\": 2}\n");
    EXPECT_EQ(framerateCommand(90).size(), 33u);
    EXPECT_EQ(framerateCommand(75), "LCD_RESOLUTION {\"resolution\": 1}\n");
    for (int fps : {60, 0, -90, 120}) {
        EXPECT_EQ(framerateCommand(fps), "LCD_RESOLUTION {\"resolution\": 0}\n") << fps;
    }
}

// ---- Projection ---------------------------------------------------------------------------

Matrix4
defaultGl(bool rightEye, float share = kLensShare, NearPlane* window = nullptr) {
    return glOffCentre(offCentreExtents(kDefaultFov, signedShare(rightEye, share)), kDefaultNear, kDefaultFar,
                       0.0f, window);
}

void
expectMatrixNear(const Matrix4& m, const std::initializer_list<std::pair<int, float>>& nonZero, float tol) {
    bool seen[16] = {};
    for (const auto& [position, value] : nonZero) {
        EXPECT_NEAR(m[position], value, tol) << "position " << position;
        seen[position] = true;
    }
    for (int i = 0; i < 16; ++i) {
        if (!seen[i]) {
            EXPECT_EQ(m[i], 0.0f) << "position " << i;
        }
    }
}

TEST(GlProjection, DefaultEyeMatricesMatchTheReference) {
    NearPlane window;
    expectMatrixNear(
        defaultGl(false, kLensShare, &window),
        {{0, 0.83394f}, {5, 1.4826f}, {8, -0.38f}, {10, -1.0001f}, {11, -1.0f}, {14, -0.060002f}}, 5e-5f);
    EXPECT_NEAR(window.l, -0.049644f, 1e-6f);
    EXPECT_NEAR(window.r, 0.022304f, 1e-6f);
    EXPECT_NEAR(window.b, -0.020235f, 1e-6f);
    EXPECT_NEAR(window.t, 0.020235f, 1e-6f);

    expectMatrixNear(defaultGl(true, kLensShare, &window),
                     {{0, 0.83394f}, {5, 1.4826f}, {8, 0.38f}, {10, -1.0001f}, {11, -1.0f}, {14, -0.060002f}},
                     5e-5f);
    EXPECT_NEAR(window.l, -0.022304f, 1e-6f);
    EXPECT_NEAR(window.r, 0.049644f, 1e-6f);
}

TEST(GlProjection, PositionEightIsTwiceTheShareLessOne) {
    for (float share : {kLensShare, kSkShare, 0.5f, 0.1f}) {
        EXPECT_NEAR(defaultGl(false, share)[8], 2 * share - 1, 1e-5f) << share;
        EXPECT_NEAR(defaultGl(true, share)[8], 1 - 2 * share, 1e-5f) << share;
    }
}

TEST(GlProjection, CantTurnsTheScreenAndMinusZeroIsZero) {
    const Extents e = offCentreExtents(kDefaultFov, -kLensShare);
    EXPECT_EQ(glOffCentre(e, 0.03f, 1000.0f, 0.0f), glOffCentre(e, 0.03f, 1000.0f, -0.0f));

    // A screen turned by 10 degrees about y.
    const Matrix4 canted = glOffCentre(e, 0.03f, 1000.0f, 10.0f);
    // The w row is minus the screen normal, (sin, 0, cos) of the cant.
    EXPECT_NEAR(canted[11], -std::cos(10.0f * 3.1415927f / 180.0f), 1e-6f);
    EXPECT_NEAR(canted[3], -std::sin(10.0f * 3.1415927f / 180.0f), 1e-6f);
    // Opposite cants of the two eyes mirror each other.
    const Matrix4 right = glOffCentre(offCentreExtents(kDefaultFov, kLensShare), 0.03f, 1000.0f, -10.0f);
    EXPECT_NEAR(right[0], canted[0], 1e-5f);
    EXPECT_NEAR(right[8], -canted[8], 1e-5f);
}

TEST(LeftHandedPair, MapsDepthToNearOverZ) {
    const float n = 0.03f;
    const Matrix4 q = lhOffCentre(offCentreExtents(kDefaultFov, -kLensShare), n);
    expectMatrixNear(q, {{0, 0.83394f}, {2, 0.38f}, {5, 1.4826f}, {11, n}, {14, 1.0f}}, 5e-5f);
    // Rows are positions 0-3, 4-7, ...; a column vector (0, 0, z, 1).
    for (float z : {n, 2 * n, 100.0f}) {
        const float clipZ = q[8] * 0 + q[9] * 0 + q[10] * z + q[11];
        const float clipW = q[12] * 0 + q[13] * 0 + q[14] * z + q[15];
        EXPECT_NEAR(clipZ / clipW, n / z, 1e-6f) << z;
    }
}

TEST(StandardLeftHanded, IsTheOffCentrePerspectiveForRowVectors) {
    const float n = 0.03f;
    const float f = 1000.0f;
    const Matrix4 left = dxOffCentreLH(kDefaultFov, -kLensShare, n, f);
    expectMatrixNear(
        left,
        {{0, 0.83394f}, {5, 1.4826f}, {8, 0.38f}, {10, f / (f - n)}, {11, 1.0f}, {14, -n * f / (f - n)}},
        5e-5f);
    EXPECT_NEAR(dxOffCentreLH(kDefaultFov, kLensShare, n, f)[8], -0.38f, 1e-5f);
}

TEST(PanelScaling, ScalesAgainstTheReferenceHeight) {
    EXPECT_EQ(scaleFov(68.0f, 121), 68.0f);
    EXPECT_EQ(scaleShare(0.31f, 121), 0.31f);
    EXPECT_FLOAT_EQ(scaleFov(68.0f, 135), 68.0f * (135.0f / 121.0f));
    EXPECT_FLOAT_EQ(scaleShare(0.31f, 135), 0.31f * (121.0f / 135.0f));
    // No display found for the panel (height 0) or a nonsense height: unscaled, never a division by zero.
    for (int height : {0, -5}) {
        EXPECT_EQ(scaleFov(68.0f, height), 68.0f);
        EXPECT_EQ(scaleShare(0.31f, height), 0.31f);
    }
}

TEST(PanelScaling, TheReferencePanelGivesExactlyTheUnscaledMatrices) {
    const Matrix4 scaled =
        glOffCentre(offCentreExtents(scaleFov(68.0f, 121), -scaleShare(0.31f, 121)), 0.03f, 1000.0f, 0.0f);
    EXPECT_EQ(scaled, defaultGl(false));
}

TEST(TimeWarpWidening, WidensTheFieldOfViewByTenPercentInTangent) {
    EXPECT_NEAR(widenForTimeWarp(68.0f), 73.148f, 1e-3f);
    EXPECT_NEAR(std::tan(widenForTimeWarp(40.0f) * 3.1415927f / 360.0f),
                1.1f * std::tan(20.0f * 3.1415927f / 180.0f), 1e-5f);
}

} // namespace
