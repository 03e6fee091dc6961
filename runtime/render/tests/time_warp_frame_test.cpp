/*
 * The time-warp step of a frame with two headsets on the real serial link:
 * the delta for headset h is formed from h's own render pose and h's own
 * current orientation, whatever headset 0 does.
 */
#include "api/headsets.h"
#include "orientation/orientation.h"
#include "render/render_slots.h"
#include "render/warp/time_warp_frame.h"

#include "headset_simulator.h"
#include "orvix_testing/wait_for.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

std::unique_ptr<hmdsim::Simulator>
startHeadset(const std::string& path, hmdsim::Motion motion) {
    hmdsim::Config config;
    config.motion = motion;
    auto sim = std::make_unique<hmdsim::Simulator>(config);
    sim->openPty();
    sim->linkTo(path);
    sim->start();
    return sim;
}

TEST(TimeWarpFrame, TheDeltaOfAHeadsetComesFromItsOwnOrientation) {
    char pattern[] = "/tmp/orvix-timewarp-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    ::setenv("TETHRA_PORTS", ("41=" + dir + "/hmd41;42=" + dir + "/hmd42").c_str(), 1);
    // Headset 0 stays still at the identity; headset 1 turns, then stops at some yaw.
    auto still = startHeadset(dir + "/hmd41", hmdsim::Motion::Still);
    auto turning = startHeadset(dir + "/hmd42", hmdsim::Motion::Yaw);
    ASSERT_EQ(orvix::initHeadsets(), 0);
    ASSERT_EQ(orvix::headsetCount(), 2u);
    ASSERT_TRUE(orvix::switchImu(1, true, false));
    orvix::setPredictionEnabled(false);
    orvix::Quaternion pose;
    ASSERT_TRUE(orvix_testing::waitFor([&] { return orvix::headsetOrientation(1, pose) && pose.y > 0.05f; }));
    ASSERT_TRUE(orvix::switchImu(1, false, false)); // answered after its last sample

    // The frame was rendered with headset 1's pose of now, and the head has not moved since.
    ASSERT_TRUE(orvix::headsetOrientation(1, pose));
    orvix::ensureRenderSlots(2);
    orvix::RenderSlot* slot = orvix::renderSlot(1);
    ASSERT_NE(slot, nullptr);
    orvix::render::applyTimeWarpDelta(*slot, 1);
    for (const orvix::EyeWarpState& eye : slot->eyes) {
        EXPECT_NEAR(eye.delta.x, 0.0f, 1e-6f);
        EXPECT_NEAR(eye.delta.y, 0.0f, 1e-6f);
        EXPECT_NEAR(eye.delta.z, 0.0f, 1e-6f);
        EXPECT_NEAR(std::fabs(eye.delta.w), 1.0f, 1e-6f);
    }

    orvix::setPredictionEnabled(true);
    orvix::freeHeadsets();
    std::filesystem::remove_all(dir);
}

} // namespace
