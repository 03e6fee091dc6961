/*
 * Pose conversions and calibration from a tracker's matrix.
 */
#include "calibration.h"
#include "orientation_transform.h"
#include "pose_conversion.h"

#include "matrix_of.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace orvixt;

using orvixt_test::matrixOf;

void
expectPose(const TrackedPose& pose, const TrackedPose& expected, float tolerance) {
    for (size_t i = 0; i < pose.size(); ++i)
        EXPECT_NEAR(pose[i], expected[i], tolerance) << "component " << i;
}

const Calibration kNone;

TEST(PoseConversion, TrackerAtTheOriginGivesTheEyeCentreAboveAndBehindIt) {
    const auto pose = eyeCentrePose(matrixOf({}, {}), kTransformInitMode, kNone);
    expectPose(pose, {0, 0.08f, 0.07f, 0, 0.70711f, -0.70711f, 0}, 5e-6f);
}

TEST(PoseConversion, DeviceAndControllerPosesWithoutCalibration) {
    const auto m = matrixOf(rotY(0.5f), {0.3f, 1.2f, -0.4f});
    // Position: x and z of the tracking space mirrored through the half turn, z then negated.
    const auto tracked = trackedDevicePose(m, kTransformInitMode, kNone);
    EXPECT_NEAR(tracked[0], -0.3f, 5e-6);
    EXPECT_NEAR(tracked[1], 1.2f, 5e-6);
    EXPECT_NEAR(tracked[2], -0.4f, 5e-6);
    // The device pose keeps the quarter turn about X; the controller pose has none.
    const Quat q = applyTransform(kTransformInitMode, quatFromMatrix(m));
    const Quat withTurn = rotY(kHalfTurn) * (q * rotX(kQuarterTurn));
    const Quat without = rotY(kHalfTurn) * q;
    expectPose(tracked, {tracked[0], tracked[1], tracked[2], withTurn.x, withTurn.y, withTurn.z, withTurn.w},
               1e-6f);
    const auto controller = controllerPose(m, kTransformInitMode, kNone);
    expectPose(controller, {tracked[0], tracked[1], tracked[2], without.x, without.y, without.z, without.w},
               1e-6f);
}

TEST(PoseConversion, CalibratedTrackerReportsItsCalibrationSpot) {
    const vr::HmdMatrix34_t cases[] = {
        matrixOf({}, {0.5f, 1.4f, -0.3f}),
        matrixOf(rotY(0.6f), {-1.0f, 1.7f, 2.0f}),
        matrixOf(rotY(-2.0f) * rotX(0.2f), {0.1f, 1.1f, 0.9f}),
    };
    for (const auto& m : cases) {
        for (const Calibration& c : {fullCalibration(m), positionCalibration(m)}) {
            const auto tracked = trackedDevicePose(m, kTransformInitMode, c);
            EXPECT_NEAR(tracked[0], 0.0f, 1e-5);
            EXPECT_NEAR(tracked[1], kCalibrationDrop, 1e-5);
            EXPECT_NEAR(tracked[2], 0.0f, 1e-5);
        }
    }
    // Upright and facing forward, the eye centre sits 0.08 m above and 0.07 m behind the tracker.
    const auto m = cases[0];
    expectPose(eyeCentrePose(m, kTransformInitMode, fullCalibration(m)),
               {0, kCalibrationDrop + 0.08f, 0.07f, 0, 0.70711f, -0.70711f, 0}, 1e-5f);
}

TEST(PoseConversion, CalibrationValues) {
    const auto upright = fullCalibration(matrixOf({}, {0.5f, 1.4f, -0.3f}));
    EXPECT_FLOAT_EQ(upright.offset.x, 0.5f);
    EXPECT_FLOAT_EQ(upright.offset.y, 1.4f - 0.13f);
    EXPECT_FLOAT_EQ(upright.offset.z, -0.3f);
    EXPECT_FLOAT_EQ(upright.yaw, 0.0f);
    EXPECT_TRUE(upright.calibrated);

    // A tracker turned about the vertical axis gives the opposite heading.
    const auto turned = fullCalibration(matrixOf(rotY(0.6f), {}));
    EXPECT_NEAR(turned.yaw, -0.6f, 1e-5);
    const Quat r = rotY(0.6f);
    EXPECT_NEAR(turned.rotation.y, r.y, 1e-5);

    // A tracker rolled past the vertical: the heading moves to the other half-turn.
    const auto rolled = fullCalibration(matrixOf(rotX(3.0f), {}));
    EXPECT_NEAR(std::fabs(rolled.yaw), kHalfTurn, 1e-3);

    const auto positionOnly = positionCalibration(matrixOf(rotY(0.6f), {1, 2, 3}));
    EXPECT_EQ(positionOnly.yaw, 0.0f);
    EXPECT_EQ(positionOnly.rotation.w, 1.0f);

    const auto stored = storedCalibration({1, 2, 3, 0.5f});
    EXPECT_TRUE(stored.calibrated);
    EXPECT_NEAR(stored.rotation.y, std::sin(-0.25f), 1e-6);
    EXPECT_EQ(storedValues(stored), (std::array<float, 4>{1, 2, 3, 0.5f}));
}

TEST(PoseConversion, OffsetTestPose) {
    const auto out = offsetTestPose({1, 2, 3, 0, 0, 0, 1});
    expectPose(out, {1, 1, 2, 0, 0, 0, 1}, 0);
    const Quat q = rotY(kQuarterTurn);
    const auto turned = offsetTestPose({0, 0, 0, q.x, q.y, q.z, q.w});
    EXPECT_NEAR(turned[0], -1, 1e-6); // (0, -1, -1) turned a quarter about Y
    EXPECT_NEAR(turned[1], -1, 1e-6);
    EXPECT_NEAR(turned[2], 0, 1e-6);
}

} // namespace
