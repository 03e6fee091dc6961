/*
 * The simulated system interface over a scene file: absent slots, controller
 * state, the haptic record and scene replacement while running.
 */
#include "simulated_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Slot 0 is class 1, slots 2 and 3 are controllers, and slot 3 is disconnected; slot 1 and slots 4
// to 15 are empty.
const char* kScene = R"({ "devices": [
    { "index": 0, "class": 1, "position": [0, 1.6, 0] },
    { "index": 2, "class": 2, "position": [0.3, 1.2, -0.4], "velocity": [1, 0, 0],
      "buttons_pressed": 6, "axes": [[0.25, 0.75]] },
    { "index": 3, "class": 2, "position": [0, 0, 0], "connected": false } ] })";

// A new folder under the temporary folder (Windows has no mkdtemp); empty when none can be made.
fs::path
makeFolder() {
    // Names are built from std::rand and the attempt number; create_directory returns false for a
    // name that already exists, so a clash moves on to the next attempt.
    const fs::path base = fs::temp_directory_path();
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        const fs::path candidate =
            base / ("vrsim-test-" + std::to_string(std::rand()) + "-" + std::to_string(attempt));
        std::error_code ec;
        if (fs::create_directory(candidate, ec))
            return candidate;
    }
    // After 1000 clashes the empty path makes the ASSERT in SetUp stop the test.
    return {};
}

class SimulatedSystemTest : public ::testing::Test {
protected:
    // The scene is written before the system is built, because the constructor takes a scene that
    // is already loaded and then stamps the file.
    void SetUp() override {
        folder_ = makeFolder();
        ASSERT_FALSE(folder_.empty());
        scenePath_ = folder_ / "scene.json";
        haptics_ = folder_ / "haptics.txt";
        replaceScene(kScene);
        system_ =
            std::make_unique<vrsim::SimulatedSystem>(scenePath_, vrsim::loadScene(scenePath_), haptics_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Written beside and renamed over, as tools replace a scene.
    void replaceScene(const std::string& text) {
        // The temporary stream closes at the end of the statement, so its text is flushed before
        // the rename.
        std::ofstream(folder_ / "next.json") << text;
        // The rename gives the scene path a new file, which changes its stamp and so triggers a
        // reload.
        fs::rename(folder_ / "next.json", scenePath_);
    }

    std::array<vr::TrackedDevicePose_t, 16> poses() {
        std::array<vr::TrackedDevicePose_t, 16> out{};
        // A look-ahead of 0 gives poses for the present moment; these devices have no motion, so
        // the time does not matter.
        system_->GetDeviceToAbsoluteTrackingPose(vr::TrackingUniverseRawAndUncalibrated, 0, out.data(), 16);
        return out;
    }

    fs::path folder_, scenePath_, haptics_;
    std::unique_ptr<vrsim::SimulatedSystem> system_;
};

TEST_F(SimulatedSystemTest, SlotsWithoutADeviceAreNeitherValidNorConnected) {
    const auto p = poses();
    EXPECT_TRUE(p[0].bPoseIsValid);
    EXPECT_FLOAT_EQ(p[0].mDeviceToAbsoluteTracking.m[1][3], 1.6f);
    EXPECT_FALSE(p[1].bPoseIsValid);
    EXPECT_FALSE(p[1].bDeviceIsConnected);
    // An empty slot reports the Uninitialized tracking result.
    EXPECT_EQ(p[1].eTrackingResult, vr::TrackingResult_Uninitialized);
    EXPECT_EQ(system_->GetTrackedDeviceClass(1), vr::TrackedDeviceClass_Invalid);
    EXPECT_EQ(system_->GetTrackedDeviceClass(2), vr::TrackedDeviceClass_Controller);
    EXPECT_EQ(system_->GetTrackedDeviceClass(99), vr::TrackedDeviceClass_Invalid);
}

TEST_F(SimulatedSystemTest, ControllerStateComesWithItsPose) {
    vr::VRControllerState_t state{};
    vr::TrackedDevicePose_t pose{};
    // The size passed must be exactly sizeof state.
    ASSERT_TRUE(system_->GetControllerStateWithPose(vr::TrackingUniverseRawAndUncalibrated, 2, &state,
                                                    sizeof state, &pose));
    EXPECT_EQ(state.ulButtonPressed, 6u);
    EXPECT_FLOAT_EQ(state.rAxis[0].y, 0.75f);
    // This velocity is taken from the scene, not computed from motion.
    EXPECT_FLOAT_EQ(pose.vVelocity.v[0], 1.0f);
    EXPECT_FLOAT_EQ(pose.mDeviceToAbsoluteTracking.m[2][3], -0.4f);

    // Absent, disconnected, out of range or a wrong state size: refused, nothing written.
    vr::VRControllerState_t untouched{};
    untouched.unPacketNum = 77;
    // Slot 1 is empty, slot 3 is disconnected and 16 is past the array.
    for (uint32_t index : {1u, 3u, 16u}) {
        EXPECT_FALSE(system_->GetControllerStateWithPose(vr::TrackingUniverseRawAndUncalibrated, index,
                                                         &untouched, sizeof untouched, nullptr));
    }
    // With a mismatched size the call is refused before the device is looked at.
    EXPECT_FALSE(system_->GetControllerStateWithPose(vr::TrackingUniverseRawAndUncalibrated, 2, &untouched,
                                                     60, nullptr));
    // The packet number is unchanged, which shows nothing was written on any refusal.
    EXPECT_EQ(untouched.unPacketNum, 77u);
}

TEST_F(SimulatedSystemTest, HapticPulsesOnPresentDevicesAreRecorded) {
    system_->TriggerHapticPulse(2, 0, 500);
    // Slot 5 is empty and leaves no line. Slot 3 is disconnected but present, so its pulse is
    // recorded; 65535 is the largest unsigned short.
    system_->TriggerHapticPulse(5, 1, 100); // no device there
    system_->TriggerHapticPulse(3, 1, 65535);
    std::ifstream in(haptics_);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "2 0 500\n3 1 65535\n");
}

TEST_F(SimulatedSystemTest, AReplacedSceneMovesDevicesAndABrokenOneIsIgnored) {
    // The next poses() call sees the new stamp and reloads the file, so slot 0 disappears and slot
    // 4 appears.
    replaceScene(R"({ "devices": [ { "index": 4, "class": 3, "position": [1, 2, 3] } ] })");
    auto p = poses();
    EXPECT_FALSE(p[0].bPoseIsValid);
    EXPECT_TRUE(p[4].bPoseIsValid);
    EXPECT_FLOAT_EQ(p[4].mDeviceToAbsoluteTracking.m[2][3], 3.0f);

    // This truncated JSON does not parse, so the scene with slot 4 stays in use.
    replaceScene(R"({ "devices": [ )");
    p = poses();
    EXPECT_TRUE(p[4].bPoseIsValid);
    EXPECT_EQ(system_->GetTrackedDeviceClass(4), vr::TrackedDeviceClass_GenericTracker);

    // A missing file gives an empty stamp, and an empty stamp never causes a reload.
    fs::remove(scenePath_); // a vanished file keeps the scene too
    EXPECT_EQ(system_->GetTrackedDeviceClass(4), vr::TrackedDeviceClass_GenericTracker);
}

} // namespace
