/*
 * The position tracking bridge end to end: liborvix over the serial link with a
 * simulated headset on a pty, and the tracking extension over a simulated
 * tracker scene. The tests run in order in one process: the first one runs
 * before any tracking system exists, the later ones after it started.
 */
#include "orvix.h"
#include <orvixt.h>

#include "headset_simulator.h"

#include "orvix_testing/wait_for.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Pose = std::array<float, 7>; // x, y, z, qx, qy, qz, qw

fs::path gFolder;

class BridgeEnvironment : public testing::Environment {
public:
    void SetUp() override {
        char pattern[] = "/tmp/orvix-tracking-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        gFolder = pattern;
        ::setenv("TETHRA_PORTS", ("7=" + (gFolder / "hmd7").string()).c_str(), 1);
        ::setenv("ORVIXT_DATA_DIR", (gFolder / "data").c_str(), 1);
        ::unsetenv("ORVIXT_VR_SCENE");
        ::unsetenv("ORVIXT_VR_RUNTIME");
    }
    void TearDown() override { fs::remove_all(gFolder); }
};
const auto* const gEnvironment = testing::AddGlobalTestEnvironment(new BridgeEnvironment);

// Places the headset's tracker; the simulated runtime picks a replaced scene file up.
void
placeTracker(const std::string& position, const std::string& rotation) {
    const fs::path scene = gFolder / "scene.json";
    std::ofstream(gFolder / "next.json") << R"({ "devices": [ { "index": 1, "class": 3, "position": )"
                                         << position << R"(, "rotation": )" << rotation << " } ] }";
    fs::rename(gFolder / "next.json", scene);
    ::setenv("ORVIXT_VR_SCENE", scene.c_str(), 1);
}

fs::path
calibrationFile() {
    return gFolder / "data/kyv/cal";
}

std::array<float, 4>
storedCalibration() {
    std::array<float, 4> values{};
    std::ifstream(calibrationFile(), std::ios::binary).read(reinterpret_cast<char*>(values.data()), 16);
    return values;
}

using orvix_testing::waitFor;

Pose
positionOrientation(int index) {
    Pose p;
    p.fill(NAN);
    getHMDPositionOrientation(index, &p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6]);
    return p;
}

// The tracker sample the runtime reads, straight from the extension.
std::array<float, 8>
trackerSample() {
    std::array<float, 8> t{};
    get_data(t.data());
    return t;
}

// What each IMU sample's callback saw.
std::mutex gSeenMutex;
std::function<void(int)> gOnSample;
std::atomic<int> gSamples{0};

void
onImu(int index, uint32_t, int64_t, uint32_t, float, float, float, float) {
    ++gSamples;
    std::lock_guard lock(gSeenMutex);
    if (gOnSample)
        gOnSample(index);
}

class Bridge : public testing::Test {
protected:
    void connect(hmdsim::Config config) {
        sim_ = std::make_unique<hmdsim::Simulator>(config);
        sim_->openPty();
        sim_->linkTo((gFolder / "hmd7").string());
        sim_->start();
        ASSERT_EQ(initHMDDevices(), 0);
        ASSERT_EQ(getHMDDeviceCount(), 1);
        setHMDIMUPrediciton(false);
        gSamples = 0;
        setCallbackIMU(onImu);
    }
    // Streams IMU samples until count arrived, then stops the stream.
    void stream(int count) {
        const int target = gSamples + count;
        ASSERT_TRUE(setHMDIMU(0, true));
        EXPECT_TRUE(waitFor([&] { return gSamples >= target; }));
        ASSERT_TRUE(setHMDIMU(0, false));
    }
    void TearDown() override {
        {
            std::lock_guard lock(gSeenMutex);
            gOnSample = nullptr;
        }
        setCallbackIMU(nullptr); // while the headset is still registered
        freeHMDDevices();
        sim_.reset();
    }
    std::unique_ptr<hmdsim::Simulator> sim_;
};

TEST_F(Bridge, WithoutATrackingSystemTheHeadStaysAtItsFixedPlace) {
    hmdsim::Config config;
    config.motion = hmdsim::Motion::Nod; // turns about X, so the x negation shows
    connect(config);

    EXPECT_EQ(initHMDPositionTracker(1, 0), -2);
    EXPECT_EQ(initHMDPositionTracker(-1, 0), -2);
    EXPECT_EQ(initHMDPositionTracker(0, 5), -1);
    EXPECT_EQ(initHMDPositionTracker(0, -1), 0);
    EXPECT_EQ(initHMDPositionTracker(0, 0), -1); // no scene: no tracking system
    EXPECT_EQ(initHMDPositionTracker(0, 1), -1);
    setHMDPositionCalibration();
    EXPECT_FALSE(fs::exists(calibrationFile()));

    float x = 0, y = 0, z = 0;
    getHMDPosition(0, &x, &y, &z);
    EXPECT_EQ((std::array<float, 3>{x, y, z}), (std::array<float, 3>{0, 0, 1.2f}));

    ASSERT_NO_FATAL_FAILURE(stream(200));
    float q[4];
    getHMDQuaternion(0, &q[0], &q[1], &q[2], &q[3]);
    ASSERT_NE(q[0], 0.0f);
    EXPECT_EQ(positionOrientation(0), (Pose{0, 0, 1.2f, -q[0], q[1], -q[2], q[3]}));

    const Pose untouched = positionOrientation(1);
    EXPECT_TRUE(std::isnan(untouched[0]) && std::isnan(untouched[6]));
}

TEST_F(Bridge, TrackerOnlyGivesTheTrackerPoseInTheRuntimeOrder) {
    connect({});
    placeTracker("[0.4, 1.5, -0.6]", "[0.1, 0.3, 0.0, 0.948683]");
    ASSERT_EQ(initHMDPositionTracker(0, 0), 0);

    float p[3];
    getHMDPosition(0, &p[0], &p[1], &p[2]);
    const auto t = trackerSample();
    EXPECT_EQ((std::array<float, 3>{p[0], p[1], p[2]}), (std::array<float, 3>{t[0], t[1], t[2]}));
    EXPECT_NE(p[2], 0.0f);
    // The same numbers in another order: x of one is z of the other.
    EXPECT_EQ(positionOrientation(0), (Pose{p[2], p[0], p[1], t[5], t[3], t[4], t[6]}));

    float other[3];
    getHMDPosition(3, &other[0], &other[1], &other[2]); // the index is not consulted
    EXPECT_EQ(other[0], p[0]);

    // Calibrating re-centres on the tracker, stored for the next start.
    placeTracker("[1.0, 1.7, 2.0]", "[0, 0, 0, 1]");
    setHMDPositionCalibration();
    const auto stored = storedCalibration();
    EXPECT_FLOAT_EQ(stored[0], 1.0f);
    EXPECT_FLOAT_EQ(stored[1], 1.7f - 0.13f);
    EXPECT_FLOAT_EQ(stored[2], 2.0f);

    ASSERT_EQ(initHMDPositionTracker(0, -1), 0);
    EXPECT_EQ(positionOrientation(0)[2], 1.2f);
}

TEST_F(Bridge, CalibrationPhaseEndsOnThe102ndSample) {
    placeTracker("[0.4, 1.5, -0.6]", "[0.1, 0.3, 0.0, 0.948683]");
    hmdsim::Config config;
    config.imuRateHz = 0.001; // one sample when the stream starts, the next much later
    connect(config);

    // A new record starts off, while the tracker stays started.
    EXPECT_EQ(positionOrientation(0)[2], 1.2f);
    float p[3];
    getHMDPosition(0, &p[0], &p[1], &p[2]);
    EXPECT_EQ(p[0], trackerSample()[0]);

    ASSERT_NO_FATAL_FAILURE(stream(1));
    ASSERT_TRUE(setHMDIMU(0, true)); // on, with no further sample due
    fs::remove(calibrationFile());
    ASSERT_EQ(initHMDPositionTracker(0, 1), 0);
    EXPECT_TRUE(fs::exists(calibrationFile()));
    bool resetSent = false;
    for (const auto& line : sim_->received())
        resetSent = resetSent || line.text.find("\"reset\":true") != std::string::npos;
    EXPECT_TRUE(resetSent);

    // Every sample from now on is classified by what its callback sees.
    const auto t = trackerSample();
    const Pose calibrating{t[2], t[0], t[1], t[5], t[3], t[4], t[6]};
    std::vector<char> seen; // 'c' calibrating, 'f' fused, '?' anything else
    {
        std::lock_guard lock(gSeenMutex);
        gOnSample = [&](int index) {
            const Pose pose = positionOrientation(index);
            const bool trackerPosition = std::equal(pose.begin(), pose.begin() + 3, calibrating.begin());
            seen.push_back(pose == calibrating ? 'c' : trackerPosition ? 'f' : '?');
        };
    }
    ASSERT_TRUE(setHMDIMU(0, false));
    sim_->setImuRate(500);
    ASSERT_NO_FATAL_FAILURE(stream(140));

    std::lock_guard lock(gSeenMutex);
    gOnSample = nullptr;
    const std::string order(seen.begin(), seen.end());
    EXPECT_EQ(order.substr(0, 102), std::string(101, 'c') + "f") << order;
    EXPECT_EQ(order.find_first_not_of('f', 101), std::string::npos) << order;
}

TEST_F(Bridge, FusedWithEqualOrientationsKeepsTheImuOrientation) {
    // Tilted a quarter turn about X: once calibrated, the tracker's orientation in
    // the runtime's frame is the identity, as is the still headset's.
    placeTracker("[0.2, 1.6, 0.3]", "[0.70710678, 0, 0, 0.70710678]");
    connect({});
    ASSERT_EQ(initHMDPositionTracker(0, 1), 0);
    ASSERT_NO_FATAL_FAILURE(stream(150)); // past the calibration phase

    float q[4];
    getHMDQuaternion(0, &q[0], &q[1], &q[2], &q[3]);
    EXPECT_EQ((std::array<float, 4>{q[0], q[1], q[2], q[3]}), (std::array<float, 4>{0, 0, 0, 1}));
    const auto t = trackerSample();
    const Pose pose = positionOrientation(0);
    EXPECT_EQ((std::array<float, 3>{pose[0], pose[1], pose[2]}), (std::array<float, 3>{t[2], t[0], t[1]}));
    EXPECT_NEAR(pose[3], -q[0], 1e-5);
    EXPECT_NEAR(pose[4], q[1], 1e-5);
    EXPECT_NEAR(pose[5], -q[2], 1e-5);
    EXPECT_NEAR(pose[6], q[3], 1e-5);
}

} // namespace
