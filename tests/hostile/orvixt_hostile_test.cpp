/*
 * liborvixt under hostile callers: every export with null pointers, negative and
 * huge indexes, axes and modes, first without a VR system, then with one, each
 * phase twice over.
 */
#include "orvixt.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// The temporary folder holds the data directory, haptic log, chaperone file and the later scene
// file.
std::string gFolder;

class HostileEnvironment : public testing::Environment {
public:
    void SetUp() override {
        char pattern[] = "/tmp/orvixt-hostile-XXXXXX";
        if (!::mkdtemp(pattern))
            std::abort();
        gFolder = pattern;
        ::unsetenv("ORVIXT_VR_RUNTIME");
        ::unsetenv("ORVIXT_VR_SCENE");
        ::setenv("ORVIXT_DATA_DIR", (gFolder + "/data").c_str(), 1);
        ::setenv("ORVIXT_STEAM_CONFIG", gFolder.c_str(), 1);
        ::setenv("ORVIXT_VR_HAPTIC_LOG", (gFolder + "/haptics.txt").c_str(), 1);
        // The chaperone file gives one collision bound made of a single point.
        std::ofstream(gFolder + "/chaperone_info.vrchap")
            << R"({ "collision_bounds" : [ [ [ 1, 2, 3 ] ] ] })";
    }
    void TearDown() override { std::filesystem::remove_all(gFolder); }
};
const auto* const gEnvironment = testing::AddGlobalTestEnvironment(new HostileEnvironment);

// 15 and 16 sit on either side of the last index the lambdas treat as valid, since they count i <
// 0 or i > 15 as out of range.
constexpr int kIndexes[] = {-1, INT_MIN, 0, 2, 15, 16, INT_MAX};

struct Call {
    const char* name;
    std::function<void(int index)> run;
};

void
callEverything() {
    // The static table is built once and reused by all four calls of callEverything.
    static const std::vector<Call> calls = {
        {"get_data", [](int) { get_data(nullptr); }},
        {"get_tracked_data",
         [](int i) {
             EXPECT_FALSE(get_tracked_data(i, nullptr));
             // The pose is filled with 9 so that a refused out-of-range index can be seen to leave
             // it untouched.
             float pose[7] = {9, 9, 9, 9, 9, 9, 9};
             if (i < 0 || i > 15) {
                 EXPECT_FALSE(get_tracked_data(i, pose));
                 EXPECT_EQ(pose[0], 9.0f);
             }
         }},
        {"get_tracked_ids",
         [](int i) {
             get_tracked_ids(i, nullptr, nullptr);
             unsigned* ids = nullptr;
             get_tracked_ids(i, &ids, nullptr);
             int count = -1;
             get_tracked_ids(i, nullptr, &count);
             get_controller_ids(nullptr, nullptr);
         }},
        {"get_controller_tstatus",
         [](int i) {
             if (i < 0 || i > 15) {
                 EXPECT_FALSE(get_controller_tstatus(i));
             }
         }},
        {"get_cinteract_data",
         [](int i) {
             ControllerRecord record{};
             vr::VRControllerState_t state{};
             // unsigned(i) turns −1 into UINT_MAX and INT_MIN into 2147483648, so negative indexes
             // arrive as huge ones.
             EXPECT_FALSE(get_cinteract_data(unsigned(i), nullptr, nullptr));
             EXPECT_FALSE(get_cinteract_data(unsigned(i), nullptr, &state));
             get_cinteract_data(unsigned(i), &record, nullptr);
             if (i < 0 || i > 15) {
                 EXPECT_FALSE(get_cinteract_data(unsigned(i), &record, &state));
             }
         }},
        {"set_haptic",
         [](int i) {
             // Index and the second argument are both the index, with the largest unsigned value
             // as the last argument, then zeros.
             set_haptic(unsigned(i), unsigned(i), UINT_MAX);
             set_haptic(unsigned(i), 0, 0);
         }},
        {"set_transform", [](int i) { set_transform(i); }},
        {"get_system", [](int) { get_system(); }},
        {"get_version", [](int) { EXPECT_STREQ(get_version(), "v1.17, ovr 1.07"); }},
        {"justtest",
         [](int) {
             justtest(nullptr, nullptr);
             const float in[7] = {};
             justtest(in, nullptr);
             float out[7];
             justtest(nullptr, out);
         }},
        {"obtain_area",
         [](int) {
             // With null points, count is expected to be written as 0 in both phases. A returned
             // point array is released with delete[].
             obtain_area(nullptr, nullptr);
             int count = -1;
             obtain_area(nullptr, &count);
             EXPECT_EQ(count, 0);
             float* points = nullptr;
             obtain_area(&points, nullptr);
             obtain_area(&points, &count);
             delete[] points;
         }},
    };
    for (const Call& call : calls)
        for (int index : kIndexes) {
            SCOPED_TRACE(std::string(call.name) + " index " + std::to_string(index));
            call.run(index);
        }
    // These run once per callEverything, after the indexed calls, not once per index.
    calib();
    calibn();
    set_transform(1);
}

TEST(HostileCallers, EveryExportWithoutAndWithAVrSystem) {
    {
        SCOPED_TRACE("no VR system");
        // init must fail without a VR system, and failing twice must leave the exports callable.
        EXPECT_FALSE(init());
        callEverything();
        EXPECT_FALSE(init());
        callEverything();
    }
    // The scene has four devices. The one at index 15 is marked not connected, so the top valid
    // index is present but inactive.
    std::ofstream(gFolder + "/scene.json") << R"({ "devices": [
        { "index": 0, "class": 1, "position": [0, 1.6, 0] },
        { "index": 1, "class": 3, "position": [0, 0, 0] },
        { "index": 2, "class": 2, "position": [0.3, 1.2, -0.4] },
        { "index": 15, "class": 2, "position": [0, 1, 0], "connected": false } ] })";
    ::setenv("ORVIXT_VR_SCENE", (gFolder + "/scene.json").c_str(), 1);
    {
        SCOPED_TRACE("with a VR system");
        ASSERT_TRUE(init());
        callEverything();
        // A second init with the system present is expected to succeed again.
        EXPECT_TRUE(init());
        callEverything();
    }
}

} // namespace
