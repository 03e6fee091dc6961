/*
 * The exported functions through liborvixt.so, with the simulated VR runtime it
 * finds beside itself: without a scene (no VR system) in a process of its own,
 * then with a scene, each test started and uncalibrated.
 */
#include <orvixt.h>

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using orvixt_test::TempFolder;

// Headset, the headset's tracker (the first generic tracker), two controllers
// (one without a valid pose), a second tracker that is not connected, a base station.
const char* kScene = R"({ "devices": [
    { "index": 0, "class": 1, "position": [0, 1.6, 0] },
    { "index": 1, "class": 3, "position": [0, 0, 0], "rotation": [0, 0, 0, 1] },
    { "index": 2, "class": 2, "position": [0.3, 1.2, -0.4], "rotation": [0.1, 0.2, 0.3, 0.927362],
      "velocity": [1, 2, 3], "angular_velocity": [4, 5, 6], "result": 201,
      "buttons_pressed": 5, "buttons_touched": 7, "axes": [[0.5, -0.5]] },
    { "index": 3, "class": 2, "position": [0, 1, 0], "valid": false },
    { "index": 4, "class": 3, "position": [1, 1, 1], "connected": false },
    { "index": 5, "class": 4, "position": [2, 2, 2] } ] })";

TempFolder* folder = nullptr;

std::string
hapticRecord() {
    std::ifstream in(folder->path() / "haptics.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Only the process's files and variables: every check runs inside a test.
class OrvixtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        folder = new TempFolder;
        unsetenv("ORVIXT_VR_RUNTIME"); // the runtime beside the library
        unsetenv("ORVIXT_VR_SCENE");
        setenv("ORVIXT_DATA_DIR", (folder->path() / "data").c_str(), 1);
        setenv("ORVIXT_STEAM_CONFIG", (folder->path() / "steam").c_str(), 1);
        setenv("ORVIXT_VR_HAPTIC_LOG", (folder->path() / "haptics.txt").c_str(), 1);
    }
    void TearDown() override { delete folder; }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new OrvixtEnvironment);

// The library's first init in a process without a scene: ctest runs this case in a process of its
// own, before which nothing has started the VR system.
TEST(NoVrSystem, NothingIsAvailableOrWrittenUntilAVrSystemIsThere) {
    EXPECT_FALSE(init());
    EXPECT_EQ(get_system(), nullptr);
    unsigned* ids = nullptr;
    int count = -1;
    get_tracked_ids(2, &ids, &count);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(ids, nullptr);
    float pose[7] = {9, 9, 9, 9, 9, 9, 9};
    get_data(pose);
    EXPECT_FALSE(get_tracked_data(1, pose));
    EXPECT_EQ(pose[0], 9.0f);
    EXPECT_FALSE(get_controller_tstatus(2));
    ControllerRecord record{};
    vr::VRControllerState_t state{};
    EXPECT_FALSE(get_cinteract_data(2, &record, &state));
    set_haptic(2, 0, 100);
    calib();
    EXPECT_FALSE(std::filesystem::exists(folder->path() / "data/kyv/cal"));

    // init may be called again once a VR system is there.
    setenv("ORVIXT_VR_SCENE", folder->write("scene.json", kScene).c_str(), 1);
    EXPECT_TRUE(init());
    EXPECT_TRUE(init());
    EXPECT_NE(get_system(), nullptr);
    EXPECT_EQ(hapticRecord(), "");
}

// Every test starts from the scene, started and uncalibrated, in the transform mode init selects.
class Exports : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("ORVIXT_VR_SCENE", folder->write("scene.json", kScene).c_str(), 1);
    }
    void SetUp() override {
        ASSERT_TRUE(init());
        set_transform(1);
    }
};

std::array<float, 7>
trackedData(int index, bool expectedResult = true) {
    std::array<float, 7> out{};
    EXPECT_EQ(get_tracked_data(index, out.data()), expectedResult) << index;
    return out;
}

TEST_F(Exports, VersionAndOffsetTest) {
    EXPECT_STREQ(get_version(), "v1.17, ovr 1.07");
    const float in[7] = {1, 2, 3, 0, 0, 0, 1};
    float out[7];
    justtest(in, out);
    EXPECT_FLOAT_EQ(out[1], 1.0f);
    EXPECT_FLOAT_EQ(out[2], 2.0f);
    EXPECT_FLOAT_EQ(out[6], 1.0f);
}

TEST_F(Exports, TrackerAtTheOriginGivesTheEyeCentre) {
    float out[7] = {};
    get_data(out);
    const float expected[7] = {0, 0.08f, 0.07f, 0, 0.70711f, -0.70711f, 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(out[i], expected[i], 5e-6) << i;
}

TEST_F(Exports, TransformModesThreeAsZeroAndOthersIgnored) {
    set_transform(0);
    const auto mode0 = trackedData(2);
    set_transform(3);
    EXPECT_EQ(trackedData(2), mode0);
    set_transform(2);
    const auto mode2 = trackedData(2);
    EXPECT_NE(mode2, mode0);
    set_transform(7);
    EXPECT_EQ(trackedData(2), mode2);
    set_transform(-1);
    EXPECT_EQ(trackedData(2), mode2);
    set_transform(1);
    EXPECT_NE(trackedData(2), mode2);
    EXPECT_NE(trackedData(2), mode0);
}

TEST_F(Exports, TrackedIdsListValidDevicesOfTheClassButNeverIndexZero) {
    const struct {
        int deviceClass;
        std::vector<unsigned> expected;
    } cases[] = {
        {1, {}},     // the headset at index 0 is never listed
        {2, {2}},    // 3 has no valid pose
        {3, {1, 4}}, // valid, connected or not
        {4, {5}},    {0, {}},
    };
    for (const auto& c : cases) {
        unsigned* ids = nullptr;
        int count = -1;
        get_tracked_ids(c.deviceClass, &ids, &count);
        ASSERT_EQ(count, int(c.expected.size())) << c.deviceClass;
        EXPECT_EQ(std::vector<unsigned>(ids, ids + count), c.expected) << c.deviceClass;
    }
    unsigned* ids = nullptr;
    int count = -1;
    get_controller_ids(&ids, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(ids[0], 2u);
}

TEST_F(Exports, TrackedDataAndStatusByIndex) {
    for (int index : {-1, 16, 1000}) {
        float out[7] = {9, 9, 9, 9, 9, 9, 9};
        EXPECT_FALSE(get_tracked_data(index, out));
        EXPECT_EQ(out[0], 9.0f);
        EXPECT_EQ(out[6], 9.0f);
        EXPECT_FALSE(get_controller_tstatus(index));
    }
    const auto controller = trackedData(2);
    EXPECT_NEAR(controller[0], -0.3f, 1e-5);
    EXPECT_NEAR(controller[1], 1.2f, 1e-5);
    EXPECT_NEAR(controller[2], -0.4f, 1e-5);
    trackedData(3, false); // invalid pose: converted, reported false
    trackedData(4, false); // not connected
    trackedData(7, false); // nothing there
    EXPECT_TRUE(get_controller_tstatus(2));
    EXPECT_FALSE(get_controller_tstatus(3));
    EXPECT_TRUE(get_controller_tstatus(0));
}

TEST_F(Exports, ControllerInteraction) {
    ControllerRecord record{};
    vr::VRControllerState_t state{};
    ASSERT_TRUE(get_cinteract_data(2, &record, &state));
    EXPECT_EQ(state.ulButtonPressed, 5u);
    EXPECT_EQ(state.ulButtonTouched, 7u);
    EXPECT_FLOAT_EQ(state.rAxis[0].x, 0.5f);
    const float velocity[3] = {1, 2, -3}, angular[3] = {-4, -5, 6};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(record.velocity[i], velocity[i]);
        EXPECT_FLOAT_EQ(record.angularVelocity[i], angular[i]);
    }
    EXPECT_EQ(record.trackingResult, 201);
    EXPECT_TRUE(record.poseValid);
    EXPECT_TRUE(record.connected);
    EXPECT_NEAR(record.pose.position[0], -0.3f, 1e-5);
    EXPECT_NEAR(record.pose.position[2], -0.4f, 1e-5);

    // Nothing at index 7: the VR system's false, with the pose still converted.
    EXPECT_FALSE(get_cinteract_data(7, &record, &state));
    EXPECT_FALSE(record.connected);
    EXPECT_FALSE(get_cinteract_data(16, &record, &state));
    EXPECT_FALSE(get_cinteract_data(2, nullptr, &state));
}

TEST_F(Exports, HapticPulsesReachTheController) {
    std::filesystem::remove(folder->path() / "haptics.txt");
    set_haptic(2, 0, 500);
    set_haptic(2, 1, 70000); // longer than 16 bits can say: the longest pulse
    EXPECT_EQ(hapticRecord(), "2 0 500\n2 1 65535\n");
    std::filesystem::remove(folder->path() / "haptics.txt");
}

TEST_F(Exports, PlayAreaFromTheChaperoneFile) {
    const TempFolder steam;
    setenv("ORVIXT_STEAM_CONFIG", (steam.path() / "config").c_str(), 1);
    float* points = nullptr;
    int count = -1;
    obtain_area(&points, &count); // no Steam config folder: count 0, points untouched
    EXPECT_EQ(count, 0);
    EXPECT_EQ(points, nullptr);

    steam.write("config/chaperone_info.vrchap", orvixt_test::kTwoWallChaperone);
    obtain_area(&points, &count);
    ASSERT_EQ(count, 8);
    ASSERT_NE(points, nullptr);
    EXPECT_FLOAT_EQ(points[0], -1.5f);
    EXPECT_FLOAT_EQ(points[2], 1.0f); // z mirrored
    EXPECT_FLOAT_EQ(points[12], 1.5f);
    EXPECT_FLOAT_EQ(points[13], 0.0f);
    delete[] points;

    steam.write("config/chaperone_info.vrchap", "{ \"collision_bounds\" : [ [ [ 1, 2");
    points = nullptr;
    obtain_area(&points, &count);
    EXPECT_EQ(count, 0);
    delete[] points;
}

} // namespace
