/*
 * Pose queries from several threads while another thread calibrates: every
 * query sees a whole calibration, and each thread's id list stays its own.
 */
#include <orvixt.h>

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace {

using Pose = std::array<float, 7>;

// The pose is zero-initialised, so a get_data call that writes nothing yields all zeros.
Pose
eyeCentre() {
    Pose pose{};
    get_data(pose.data());
    return pose;
}

// Trackers are at indices 1 and 3, and a controller at index 2. Tracker 1 is turned, so the full
// and position-only calibrations must give different eye-centre poses.
TEST(Threads, ConcurrentPoseQueriesSeeWholeCalibrations) {
    orvixt_test::TempFolder folder;
    setenv("ORVIXT_DATA_DIR", (folder.path() / "data").c_str(), 1);
    setenv("ORVIXT_VR_SCENE",
           folder
               .write("scene.json", R"({ "devices": [
                   { "index": 1, "class": 3, "position": [0.5, 1.4, -0.3], "rotation": [0.1, 0.3, 0.0, 0.948683] },
                   { "index": 2, "class": 2, "position": [0.3, 1.2, -0.4] },
                   { "index": 3, "class": 3, "position": [0.3, 1.2, -0.4] } ] })")
               .c_str(),
           1);
    ASSERT_TRUE(init());

    calib();
    const Pose full = eyeCentre();
    calibn();
    const Pose positionOnly = eyeCentre();
    ASSERT_NE(full, positionOnly);

    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::atomic<int> wrongIds{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r) {
        readers.emplace_back([&, r] {
            // Even readers query class 2 and expect {2}; odd readers query class 3 and expect {1,
            // 3}. A mix-up shows whether one thread's id list is overwritten by another thread's
            // query.
            const int deviceClass = r % 2 == 0 ? 2 : 3;
            const std::vector<unsigned> expected =
                deviceClass == 2 ? std::vector<unsigned>{2} : std::vector<unsigned>{1, 3};
            while (!stop) {
                const Pose pose = eyeCentre();
                // A pose that matches neither reference calibration means a read saw half of one
                // calibration and half of another.
                if (pose != full && pose != positionOnly)
                    ++torn;
                unsigned* ids = nullptr;
                int count = 0;
                get_tracked_ids(deviceClass, &ids, &count);
                if (std::vector<unsigned>(ids, ids + count) != expected)
                    ++wrongIds;
            }
        });
    }
    // The writer alternates full and position-only calibration while the readers spin. stop is set
    // only after all 200 calibrations are done.
    for (int i = 0; i < 200; ++i)
        i % 2 == 0 ? calib() : calibn();
    stop = true;
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(wrongIds, 0);
}

} // namespace
