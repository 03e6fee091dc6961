/*
 * Direct mode end to end through the exports, on the simulated driver and a
 * simulated headset: attach acquires both displays, frames flip each display's
 * four surfaces in turn, time-warp mode 2 frames wait for a vertical blank,
 * mode 3 frames are drawn by the presenter at the blanks and not by the frame
 * export, the presenter stops at a failing per-frame call, shutdown gives both
 * displays back, a slot attaches again afterwards, and suspend blanks both
 * displays.
 */
// Xlib's macros (None, Bool) come after the test framework's headers.
#include "dmsim_fixture.h"

#include "orvix.h"
#include "orvix_gfx.h"
#include "orvix_render.h"

#include "headset_simulator.h"

#include <algorithm>
#include <filesystem>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Message boxes come from the host's thread and from the presenter's.
std::mutex gBoxesMutex;
std::vector<std::string> gBoxes;

void
recordBox(const char* title, const char* text, void*) {
    std::lock_guard lock(gBoxesMutex);
    gBoxes.push_back(std::string(title) + ": " + text);
}

std::vector<std::string>
boxes() {
    std::lock_guard lock(gBoxesMutex);
    return gBoxes;
}

class DirectModeFrames : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            GTEST_SKIP() << "needs an X server (DISPLAY is not set)";
        }
        char pattern[] = "/tmp/orvix-dm-frames-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        setenv("TETHRA_PORTS", ("61=" + dir_ + "/hmd61").c_str(), 1);
        sim_ = std::make_unique<hmdsim::Simulator>();
        sim_->openPty();
        sim_->linkTo(dir_ + "/hmd61");
        sim_->start();
        ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                    D3D11_SDK_VERSION, &device_, nullptr, nullptr),
                  S_OK);
        left_ = eyeImage(220, 30, 30);
        right_ = eyeImage(30, 30, 220);
        {
            std::lock_guard lock(gBoxesMutex);
            gBoxes.clear();
        }
        setMessageBoxHandler(recordBox, nullptr);
    }

    void TearDown() override {
        if (sim_) {
            shutdownHmd(0);
            setTimeWarp(0);
            setKyvDirectMode(false);
            left_->Release();
            right_->Release();
            device_->Release();
            sim_.reset();
        }
        setMessageBoxHandler(nullptr, nullptr);
        std::filesystem::remove_all(dir_);
    }

    /* Direct mode on, then the headset registered, its slot made and the host's device attached. */
    void attach() {
        ASSERT_TRUE(setKyvDirectMode(true));
        ASSERT_TRUE(isKyvDirectMode());
        ASSERT_EQ(initHMDDevices(), 0);
        int status = -1;
        initRender(0, &status);
        ASSERT_EQ(status, 0);
        attachDevice(0, 0, device_);
        ASSERT_TRUE(isRenderer(0));
    }

    ID3D11Texture2D* eyeImage(uint8_t r, uint8_t g, uint8_t b) {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < 2560 * 1440; ++i)
            pixels.insert(pixels.end(), {r, g, b, 255});
        D3D11_TEXTURE2D_DESC desc{};
        desc.Width = 2560;
        desc.Height = 1440;
        desc.MipLevels = desc.ArraySize = 1;
        desc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
        desc.SampleDesc = {1, 0};
        desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
        const D3D11_SUBRESOURCE_DATA data{pixels.data(), 2560 * 4, 0};
        ID3D11Texture2D* texture = nullptr;
        EXPECT_EQ(device_->CreateTexture2D(&desc, &data, &texture), S_OK);
        return texture;
    }

    /* The surfaces display 0x1001 was flipped to, as indexes into the order they were made. */
    std::vector<int> flippedSurfaceIndexes() const {
        std::vector<std::string> made;
        for (const std::string& line : driver_.lines("create-surface 0x1001 "))
            made.push_back(line.substr(line.rfind(' ') + 1));
        std::vector<int> flipped;
        for (const std::string& line : driver_.lines("flip 0x1001 ")) {
            const auto at = std::find(made.begin(), made.end(), line.substr(line.rfind(' ') + 1));
            flipped.push_back(static_cast<int>(at - made.begin()));
        }
        return flipped;
    }

    dmtest::SimulatedDriver driver_;
    std::string dir_;
    std::unique_ptr<hmdsim::Simulator> sim_;
    ID3D11Device* device_ = nullptr;
    ID3D11Texture2D* left_ = nullptr;
    ID3D11Texture2D* right_ = nullptr;
};

TEST_F(DirectModeFrames, FramesCycleTheSurfacesAndShutdownReleasesBothDisplays) {
    for (int round = 0; round < 2; ++round) { // the second round attaches after a shutdown
        SCOPED_TRACE(round);
        driver_.configure("{}");
        attach();
        EXPECT_EQ(driver_.lines("acquire 0x1001 status=0").size(), 1u);
        EXPECT_EQ(driver_.lines("acquire 0x1002 status=0").size(), 1u);
        for (int frame = 0; frame < 5; ++frame)
            drawImageLR(0, left_, right_);
        EXPECT_EQ(flippedSurfaceIndexes(), (std::vector<int>{0, 1, 2, 3, 0}));
        EXPECT_EQ(driver_.lines("flip 0x1002 ").size(), 5u);
        shutdownHmd(0);
        EXPECT_EQ(driver_.lines("release 0x1001 status=0").size(), 1u);
        EXPECT_EQ(driver_.lines("release 0x1002 status=0").size(), 1u);
        EXPECT_FALSE(isRenderer(0));
    }
    EXPECT_EQ(boxes(), std::vector<std::string>{});
}

TEST_F(DirectModeFrames, SuspendBlanksBothDisplays) {
    attach();
    drawImageLR(0, left_, right_);
    suspendRender(0, true); // frees the registry, then shows black on both eyes
    EXPECT_EQ(driver_.lines("flip 0x1001 ").size(), 2u);
    EXPECT_EQ(driver_.lines("flip 0x1002 ").size(), 2u);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
}

TEST_F(DirectModeFrames, ModeTwoFramesWaitForAVerticalBlank) {
    setTimeWarp(2);
    attach();
    EXPECT_EQ(driver_.lines("vblank-register 0x1001").size(), 1u);
    for (int frame = 0; frame < 6; ++frame)
        drawImageLR(0, left_, right_);
    const std::vector<int64_t> blanks = driver_.timeline(0x1001, 0);
    const std::vector<int64_t> flips = driver_.timeline(0x1001, 2);
    ASSERT_EQ(flips.size(), 6u);
    for (size_t i = 1; i < flips.size(); ++i) {
        const auto between = std::count_if(blanks.begin(), blanks.end(),
                                           [&](int64_t t) { return t > flips[i - 1] && t <= flips[i]; });
        EXPECT_GE(between, 1) << "frame " << i << " was not paced by a vertical blank";
    }
    shutdownHmd(0);
    EXPECT_EQ(driver_.lines("vblank-unregister").size(), 1u);
}

TEST_F(DirectModeFrames, ModeThreeFramesAreDrawnByThePresenterAtTheBlanks) {
    setTimeWarp(2); // the waiter the presenter paces itself by is made at attach
    attach();
    setTimeWarp(3);
    drawImageLR(0, left_, right_); // one frame export only
    // The presenter keeps showing the newest frame at every blank of the right display.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (driver_.lines("flip 0x1001").size() < 5 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(driver_.lines("flip 0x1001").size(), 5u);
    EXPECT_GE(driver_.lines("flip 0x1002").size(), 5u);
    EXPECT_GE(driver_.lines("present-frame 0x1001").size(), 5u);
    shutdownHmd(0); // stops the presenter before the displays go
    EXPECT_EQ(driver_.lines("release 0x1001 status=0").size(), 1u);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
}

TEST_F(DirectModeFrames, PresenterStopsAtAFailingPerFrameCall) {
    driver_.configure(R"({"statuses": {"present-frame": {"status": -5, "after": 3}}})");
    setTimeWarp(2);
    attach();
    setTimeWarp(3);
    drawImageLR(0, left_, right_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (boxes().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(boxes(), std::vector<std::string>{"Error: DM render error."});
    const size_t flips = driver_.lines("flip 0x1001").size();
    EXPECT_EQ(flips, 3u) << "three frames before the failing call";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(driver_.lines("flip 0x1001").size(), flips) << "nothing is drawn after it";
}

} // namespace
