/*
 * Scene files: what a scene may say, what it may not, and the poses it gives.
 */
#include "scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using vrsim::parseScene;
using vrsim::SceneError;

// Only index, class and position are given, so every other field must come from SceneDevice's
// defaults.
TEST(Scene, DevicesTakeTheirDefaults) {
    const auto scene = parseScene(R"({ "devices": [
        { "index": 1, "class": 3, "position": [0.1, 1.7, -0.2], "rotation": [0, 2, 0, 0] } ] })");
    ASSERT_TRUE(scene.devices[1]);
    // Slots the file does not name stay as empty optionals.
    EXPECT_FALSE(scene.devices[0]);
    const auto& d = *scene.devices[1];
    EXPECT_EQ(d.deviceClass, vr::TrackedDeviceClass_GenericTracker);
    EXPECT_TRUE(d.connected);
    EXPECT_TRUE(d.valid);
    EXPECT_EQ(d.result, vr::TrackingResult_Running_OK);
    // The rotation [0, 2, 0, 0] has length 2, so normalising it gives [0, 1, 0, 0].
    EXPECT_DOUBLE_EQ(d.rotation[1], 1.0); // normalised
    EXPECT_EQ(d.buttonsPressed, 0u);
}

// Every optional field is set to a value other than its default.
TEST(Scene, ControllerFieldsAreRead) {
    const auto scene = parseScene(R"({ "devices": [
        { "index": 2, "class": 2, "position": [0, 0, 0], "connected": false, "valid": false, "result": 101,
          "velocity": [1, 2, 3], "angular_velocity": [4, 5, 6], "buttons_pressed": 18446744073709551615,
          "buttons_touched": 4, "axes": [[0.5, -0.5], [1, 0]] } ] })");
    const auto& d = *scene.devices[2];
    EXPECT_FALSE(d.connected);
    EXPECT_FALSE(d.valid);
    // A result of 101 in the file stands for Calibrating_OutOfRange.
    EXPECT_EQ(d.result, vr::TrackingResult_Calibrating_OutOfRange);
    // The largest 64-bit value must come through exactly.
    EXPECT_EQ(d.buttonsPressed, UINT64_MAX);
    EXPECT_EQ(d.buttonsTouched, 4u);
    EXPECT_FLOAT_EQ(d.axes[0].y, -0.5f);
    EXPECT_FLOAT_EQ(d.axes[1].x, 1.0f);
    // Only two axis pairs are given, so the third axis stays zero.
    EXPECT_FLOAT_EQ(d.axes[2].x, 0.0f);
}

TEST(Scene, UnusableScenesAreRefusedWithTheReason) {
    // Each case pairs an input with a fragment that must appear in the error message; a substring
    // is checked, so messages may also name the file or field.
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "not valid JSON"},
        {R"({ "devices": [ { "index": 1, "class": 3, "position": [0, 0)", "not valid JSON"},
        {"[]", "needs a \"devices\" array"},
        {R"({ "devices": {} })", "needs a \"devices\" array"},
        {R"({ "devices": [ { "class": 3, "position": [0, 0, 0] } ] })", "needs \"index\""},
        {R"({ "devices": [ { "index": 16, "class": 3, "position": [0, 0, 0] } ] })", "from 0 to 15"},
        {R"({ "devices": [ { "index": -1, "class": 3, "position": [0, 0, 0] } ] })", "from 0 to 15"},
        {R"({ "devices": [ { "index": 1.5, "class": 3, "position": [0, 0, 0] } ] })", "must be an integer"},
        {R"({ "devices": [ { "index": 1, "class": 9, "position": [0, 0, 0] } ] })", "from 0 to 5"},
        {R"({ "devices": [ { "index": 1, "class": 3, "position": [0, 0] } ] })", "array of 3 numbers"},
        {R"({ "devices": [ { "index": 1, "class": 3, "position": [0, "a", 0] } ] })", "must be a number"},
        {R"({ "devices": [ { "index": 1, "class": 3, "position": [0, 0, 0], "rotation": [0, 0, 0, 0] } ] })",
         "zero quaternion"},
        {R"({ "devices": [ { "index": 1, "class": 3, "position": [0, 0, 0], "positon": [0, 0, 0] } ] })",
         "unknown key"},
        {R"({ "devices": [ { "index": 1, "class": 3, "position": [0, 0, 0], "buttons_pressed": -1 } ] })",
         "unsigned integer"},
        {R"({ "devices": [ { "index": 1, "class": 3, "position": [0, 0, 0], "motion": { "spin": 1 } } ] })",
         "unknown key"},
        {R"({ "devices": [ { "index": 1, "class": 3, "position": [0, 0, 0] },
                           { "index": 1, "class": 2, "position": [0, 0, 0] } ] })",
         "used twice"},
    };
    // An input that is accepted fails the test. Any exception other than SceneError escapes the
    // loop and fails it too.
    for (const auto& c : cases) {
        try {
            parseScene(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const SceneError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST(Scene, ThePoseMatrixHoldsRotationAndPosition) {
    vrsim::SceneDevice d;
    d.position = {0.1, 1.7, -0.2};
    // With sin(π/4) = cos(π/4) ≈ 0.7071, this is the unit quaternion (0, 0.7071, 0, 0.7071).
    d.rotation = {0, std::sin(M_PI / 4), 0, std::cos(M_PI / 4)}; // a quarter turn about Y
    const auto pose = vrsim::poseAt(d, 0.0);
    // The 3x4 matrix holds the rotation in columns 0 to 2 and the position in column 3.
    const auto& m = pose.mDeviceToAbsoluteTracking.m;
    // The device's x axis (first column) turns to -z, its z axis to +x.
    EXPECT_NEAR(m[0][0], 0, 1e-6);
    EXPECT_NEAR(m[2][0], -1, 1e-6);
    EXPECT_NEAR(m[0][2], 1, 1e-6);
    EXPECT_NEAR(m[1][1], 1, 1e-6);
    // The matrix is stored as floats, so the position is compared as a float.
    EXPECT_FLOAT_EQ(m[0][3], 0.1f);
    EXPECT_FLOAT_EQ(m[1][3], 1.7f);
    EXPECT_FLOAT_EQ(m[2][3], -0.2f);
    EXPECT_TRUE(pose.bPoseIsValid);
    EXPECT_TRUE(pose.bDeviceIsConnected);
}

TEST(Scene, MotionTurnsAndLiftsTheDeviceOverTime) {
    vrsim::SceneDevice d;
    d.position = {0, 1.5, 0};
    // The device turns at 90 degrees per second and bobs 0.1 m up and down at 0.25 Hz.
    d.motion = {90.0, 0.1, 0.25}; // a quarter turn per second; a 4 s bob of 10 cm
    const auto pose = vrsim::poseAt(d, 1.0);
    const auto& m = pose.mDeviceToAbsoluteTracking.m;
    // After 1 s it has turned 90 degrees, so this entry matches the quarter-turn case above.
    EXPECT_NEAR(m[2][0], -1, 1e-6);  // turned a quarter turn about Y
    // sin(2π·0.25·1) = sin(π/2) = 1, so the height is 1.5 + 0.1 = 1.6.
    EXPECT_NEAR(m[1][3], 1.6, 1e-6); // at the top of the bob
    // The vertical speed follows the cosine, which is zero at the top of the sine.
    EXPECT_NEAR(pose.vVelocity.v[1], 0.0, 1e-6);
    // 90 degrees per second is π/2 radians per second.
    EXPECT_NEAR(pose.vAngularVelocity.v[1], M_PI / 2, 1e-6);

    const auto start = vrsim::poseAt(d, 0.0);
    // At 0 s the cosine is 1, so the vertical speed is 0.1·2π·0.25 ≈ 0.157 m/s.
    EXPECT_NEAR(start.vVelocity.v[1], 0.1 * 2 * M_PI * 0.25, 1e-6);
}

} // namespace
