/*
 * The runtime's core without the serial link: the IMU notification of a
 * registered headset, and what it says in the runtime's log.
 */
#include "api/log.h"
#include "api/notifications.h"
#include "api/registry.h"
#include "orientation/orientation.h"

#include "orvix_testing/log_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// The registry key of the one headset each test registers; the same id goes to every onImuSample
// call, so every sample lands on record_.
constexpr int kDeviceId = 77;

class ImuNotification : public testing::Test {
protected:
    void SetUp() override { orvix::Registry::instance().add(kDeviceId, record_); }
    void TearDown() override { orvix::Registry::instance().clear(); }

    // The device time is seq * 1000, so sample 3 carries t = 3000.
    void sample(unsigned seq, double w, double x, double y, double z) {
        orvix::onImuSample(kDeviceId, seq * 1000, std::chrono::steady_clock::now(), seq, w, x, y, z);
    }
    // Reads the orientation from inside Registry::update's callback rather than straight from
    // record_.
    orvix::Quaternion latest() {
        orvix::Quaternion q;
        orvix::Registry::instance().update(*record_, [&](orvix::HMDRecord& r) { q = r.orientation; });
        return q;
    }

    std::shared_ptr<orvix::HMDRecord> record_ = std::make_shared<orvix::HMDRecord>();
};

TEST_F(ImuNotification, KeepsTheLastGoodSampleAndSaysWhyAtDebugLevel) {
    orvix_testing::LogCapture capture(orvix::log());
    sample(1, 0.8, 0.6, 0.0, 0.0);
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // Each bad sample spoils a different component (w, x, y, z in turn) with infinity, NaN or
    // -1e300.
    const struct {
        unsigned seq;
        double w, x, y, z;
    } bad[] = {
        {2, kInf, 0, 0, 0}, {3, 0.8, std::nan(""), 0, 0}, {4, 0.8, 0, -1e300, 0}, {5, 0.8, 0, 0, -kInf}};
    for (const auto& b : bad) {
        sample(b.seq, b.w, b.x, b.y, b.z);
        const orvix::Quaternion q = latest();
        EXPECT_EQ(q.x, 0.6f) << "seq " << b.seq;
        EXPECT_EQ(q.w, 0.8f) << "seq " << b.seq;
    }
    EXPECT_TRUE(capture.containsText("IMU sample 2 dropped"));
    EXPECT_TRUE(capture.containsText("IMU sample 5 dropped"));
    // Four lines, one per dropped sample: the good sample 1 added none.
    EXPECT_EQ(capture.lines().size(), 4u);

    // Nothing is said about good samples, and they move the previous one along.
    sample(6, 0.8, 0.0, 0.6, 0.0);
    EXPECT_EQ(capture.lines().size(), 4u);
    // Sample 6 pushes sample 1 (x 0.6) into previousOrientation, so none of the dropped samples 2
    // to 5 ever took its place.
    orvix::Registry::instance().update(*record_, [](orvix::HMDRecord& r) {
        EXPECT_EQ(r.previousOrientation.x, 0.6f);
        EXPECT_EQ(r.orientation.y, 0.6f);
    });
}

} // namespace
