/*
 * The Direct3D output end to end on the runtime's core: two simulated headsets
 * on ptys, their panels in a simulated display set, a host's liborvixgfx
 * device. Attaching starts a render thread that opens the eye windows; frames
 * reach them; the shutdowns close them again and keep or free the registry;
 * a failed set-up ends the attach with a message; the attach without a render
 * thread; Sync, suspendRender, the IPD read-out and time-warp mode 3.
 */
// Xlib's macros (None, Bool) come after the test framework's headers.
#include <gtest/gtest.h>

#include "api/headsets.h"
#include "api/registry.h"
#include "message_box.h"
#include "orientation/orientation.h"
#include "projection/projection.h"
#include "render/d3d11/com_ref.h"
#include "render/d3d11/eye_output.h"
#include "render/ipd_display.h"
#include "render/outputs.h"
#include "render/render_slots.h"
#include "render/render_state.h"

#include "headset_simulator.h"
#include "orvix_testing/wait_for.h"
#include "testing/gl_driver_pin.h"
#include "window.h"

#include <X11/Xlib.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using orvix::render::d3d11::ComRef;

constexpr int kDirect3D = 0;

std::vector<std::string> gBoxes;

void
recordBox(const char* title, const char* text, void*) {
    gBoxes.push_back(std::string(title) + ": " + text);
}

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

class D3D11Outputs : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            GTEST_SKIP() << "needs an X server (DISPLAY is not set)";
        }
        platform::window::testing::pinGlDriver();
        char pattern[] = "/tmp/orvix-d3d11-outputs-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ::setenv("TETHRA_PORTS", ("51=" + dir_ + "/hmd51;52=" + dir_ + "/hmd52").c_str(), 1);
        // Headset 0 stays still; headset 1 turns.
        still_ = startHeadset(dir_ + "/hmd51", hmdsim::Motion::Still);
        turning_ = startHeadset(dir_ + "/hmd52", hmdsim::Motion::Yaw);
        ASSERT_EQ(orvix::initHeadsets(), 0);
        ASSERT_EQ(orvix::headsetCount(), 2u);
        int status = -1;
        orvix::initRenderSlots(0, &status);
        ASSERT_EQ(status, 0);

        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                    D3D11_SDK_VERSION, device_.out(), nullptr, nullptr),
                  S_OK);
        red_ = solidTexture(220, 30, 30);
        blue_ = solidTexture(30, 30, 220);
        gBoxes.clear();
        platform::setMessageBoxHandler(recordBox, nullptr);
    }

    void TearDown() override {
        platform::setMessageBoxHandler(nullptr, nullptr);
        orvix::renderState().timeWarpMode.store(0);
        orvix::renderState().textOff.store(false);
        orvix::renderState().unityMode.store(false);
        orvix::renderState().gfxDeviceAttach.store(false);
        for (int h : {0, 1}) {
            orvix::shutdownOutputsWithoutThread(h); // also stops a render thread
        }
        orvix::shutdownOutputs(0);
        red_.reset();
        blue_.reset();
        device_.reset();
        if (display_) {
            XCloseDisplay(display_);
        }
        still_.reset();
        turning_.reset();
        if (!dir_.empty()) {
            std::filesystem::remove_all(dir_);
        }
    }

    ComRef<ID3D11Texture2D> solidTexture(uint8_t r, uint8_t g, uint8_t b) {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < 64 * 64; ++i) {
            pixels.insert(pixels.end(), {r, g, b, 255});
        }
        D3D11_TEXTURE2D_DESC desc{};
        desc.Width = desc.Height = 64;
        desc.MipLevels = desc.ArraySize = 1;
        desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        desc.SampleDesc = {1, 0};
        desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
        const D3D11_SUBRESOURCE_DATA data{pixels.data(), 64 * 4, 0};
        ComRef<ID3D11Texture2D> texture;
        EXPECT_EQ(device_->CreateTexture2D(&desc, &data, texture.out()), S_OK);
        return texture;
    }

    static orvix::RenderSlot& slot(int h) { return *orvix::renderSlot(h); }

    /* The colour in the middle of an eye's window (empty without that window). */
    std::vector<int> middleOf(orvix::EyeOutput* eye) {
        if (!eye || !eye->dx.window()) {
            return {};
        }
        const platform::window::Rect rect = eye->dx.window()->rect();
        const platform::window::Image shot = platform::window::captureWindow(
            display_, eye->dx.window()->id(), {rect.width / 2, rect.height / 2, 1, 1});
        if (shot.rgb.empty()) {
            return {};
        }
        return {shot.rgb[0], shot.rgb[1], shot.rgb[2]};
    }

    /* Both eyes of slot 0 show these colours (a small tolerance for the filtering). */
    void expectEyes(const std::vector<int>& left, const std::vector<int>& right) {
        for (const auto& [eye, want] : {std::pair{slot(0).left, left}, std::pair{slot(0).right, right}}) {
            const std::vector<int> got = middleOf(eye);
            ASSERT_EQ(got.size(), 3u);
            for (size_t c = 0; c < 3; ++c) {
                EXPECT_NEAR(got[c], want[c], 3)
                    << (eye == slot(0).left ? "left" : "right") << " channel " << c;
            }
        }
    }

    void attach() {
        orvix::attachOutput(0, kDirect3D, device_.get());
        ASSERT_TRUE(slot(0).ready.load());
        ASSERT_TRUE(gBoxes.empty()) << gBoxes.front();
    }

    std::string dir_;
    std::unique_ptr<hmdsim::Simulator> still_;
    std::unique_ptr<hmdsim::Simulator> turning_;
    Display* display_ = nullptr;
    ComRef<ID3D11Device> device_;
    ComRef<ID3D11Texture2D> red_;
    ComRef<ID3D11Texture2D> blue_;
    const std::vector<int> kRed{220, 30, 30};
    const std::vector<int> kBlue{30, 30, 220};
    const std::vector<int> kBlack{0, 0, 0};
};

TEST_F(D3D11Outputs, AttachShowsTheFramesAndEachShutdownClosesTheWindowsAgain) {
    // shutdownWHmd keeps the registry, shutdownHmd frees it; either way the slot can attach again.
    struct Case {
        const char* name;
        void (*shutdown)(int);
        size_t headsetsAfter;
    };
    const Case cases[] = {
        {"shutdownWHmd", orvix::shutdownOutputsKeepingRegistry, 2},
        {"shutdownHmd", orvix::shutdownOutputs, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        attach();
        ASSERT_NE(slot(0).thread, nullptr);
        EXPECT_TRUE(orvix::hasEyeRenderer(0));
        EXPECT_FALSE(orvix::hasEyeRenderer(1));

        orvix::drawEyeImages(0, red_.get(), blue_.get());
        expectEyes(kRed, kBlue);
        orvix::drawEyeImagesWithoutTimeWarp(0, blue_.get(), red_.get());
        expectEyes(kBlue, kRed);

        c.shutdown(0);
        EXPECT_EQ(slot(0).thread, nullptr);
        EXPECT_EQ(slot(0).left, nullptr);
        EXPECT_EQ(slot(0).right, nullptr);
        EXPECT_FALSE(slot(0).ready.load());
        EXPECT_FALSE(orvix::hasEyeRenderer(0));
        EXPECT_EQ(orvix::headsetCount(), c.headsetsAfter);
        XSync(display_, False);
        EXPECT_TRUE(platform::window::findWindowsByTitle(display_, "KyvHMD").empty());
        orvix::drawEyeImages(0, red_.get(), blue_.get()); // nothing left to draw with
    }
    EXPECT_TRUE(gBoxes.empty());
}

TEST_F(D3D11Outputs, OneTextureGoesThroughSlotZeroWithTheRenderPoseOfTheHeadsetNamed) {
    // Headset 1 turns a little, then its stream stops; headset 0 stays still.
    ASSERT_TRUE(orvix::switchImu(1, true, false));
    orvix::Quaternion pose;
    ASSERT_TRUE(orvix_testing::waitFor([&] { return orvix::headsetOrientation(1, pose) && pose.y > 0.05f; }));
    ASSERT_TRUE(orvix::switchImu(1, false, false));
    attach();

    orvix::drawSingleImage(1, red_.get());
    expectEyes(kRed, kRed);
    // Headset 1 has turned since its last render pose (the identity): slot 0's delta is a turn.
    for (const orvix::EyeWarpState& eye : slot(0).eyes) {
        EXPECT_LT(std::fabs(eye.delta.w), 0.9999f);
    }
    for (const orvix::EyeWarpState& eye : slot(1).eyes) {
        EXPECT_FLOAT_EQ(eye.delta.w, 1.0f);
    }
    orvix::drawSingleImage(2, blue_.get()); // no such slot: nothing drawn
    expectEyes(kRed, kRed);
    EXPECT_TRUE(gBoxes.empty());
}

TEST_F(D3D11Outputs, TimeWarpModeThreeWithoutAWaiterDropsToOneForGood) {
    orvix::renderState().timeWarpMode.store(3);
    attach();
    // With time warp on at the start, the re-projection uses the headset's left-handed pair,
    // turned from column vectors to the renderer's row vectors.
    for (int eye = 0; eye < 2; ++eye) {
        orvix::EyeOutput* output = eye == 0 ? slot(0).left : slot(0).right;
        const float* pair = orvix::lhPairMatrix(eye == 1);
        const auto& projection = output->dx.renderer()->mode()->projection;
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(projection[static_cast<size_t>(i)], pair[(i % 4) * 4 + i / 4]) << eye << " " << i;
        }
    }
    orvix::drawEyeImages(0, red_.get(), blue_.get());
    EXPECT_EQ(orvix::renderState().timeWarpMode.load(), 1);
    expectEyes(kRed, kBlue); // the frame itself was shown, with time warp
    orvix::drawSingleImage(0, blue_.get());
    EXPECT_EQ(orvix::renderState().timeWarpMode.load(), 1);
    expectEyes(kBlue, kBlue);
}

TEST_F(D3D11Outputs, AttachDoesNothingForAPanelWithoutDisplayOrWithoutADevice) {
    orvix::Registry::instance().withRecordQuiet(
        0, [](orvix::HMDRecord& r, int) { std::strcpy(r.rightDisplay, "none"); });
    orvix::attachOutput(0, kDirect3D, device_.get());
    orvix::attachOutputHere(0, device_.get());
    EXPECT_EQ(slot(0).left, nullptr);
    EXPECT_EQ(slot(0).thread, nullptr);

    orvix::Registry::instance().withRecordQuiet(1, [](orvix::HMDRecord& r, int) {
        EXPECT_STRNE(r.leftDisplay, "none");
        EXPECT_STRNE(r.rightDisplay, "none");
    });
    orvix::attachOutput(1, kDirect3D, nullptr);
    orvix::attachOutputHere(1, nullptr);
    EXPECT_EQ(slot(1).left, nullptr);
    XSync(display_, False);
    EXPECT_TRUE(platform::window::findWindowsByTitle(display_, "KyvHMD").empty());
}

TEST_F(D3D11Outputs, AFailedSetUpEndsTheAttachWithAMessageAndAttachingAgainWorks) {
    const std::string display = std::getenv("DISPLAY");
    ::setenv("DISPLAY", ":4711", 1); // the eye windows' display connection fails
    orvix::attachOutput(0, kDirect3D, device_.get());
    ::setenv("DISPLAY", display.c_str(), 1);
    EXPECT_EQ(gBoxes, std::vector<std::string>{"attachDevice: The eye outputs could not be set up."});
    EXPECT_EQ(slot(0).thread, nullptr);
    EXPECT_EQ(slot(0).left, nullptr);
    EXPECT_FALSE(slot(0).ready.load());
    orvix::drawEyeImages(0, red_.get(), blue_.get());

    gBoxes.clear();
    attach();
    attach(); // again without a shutdown: the first render thread and its windows are gone
    XSync(display_, False);
    EXPECT_EQ(platform::window::findWindowsByTitle(display_, "KyvHMD").size(), 2u);
    orvix::drawEyeImages(0, red_.get(), blue_.get());
    expectEyes(kRed, kBlue);
}

TEST_F(D3D11Outputs, AttachWithoutRenderThreadAndItsShutdown) {
    orvix::renderState().unityMode.store(true);
    orvix::attachOutputHere(0, device_.get());
    ASSERT_TRUE(slot(0).ready.load());
    EXPECT_EQ(slot(0).thread, nullptr);
    ASSERT_NE(slot(0).left, nullptr);
    // Unity: both eyes read halves of one side-by-side texture, viewed as R8G8B8A8.
    for (orvix::EyeOutput* eye : {slot(0).left, slot(0).right}) {
        EXPECT_TRUE(eye->dx.sideBySideSource);
        EXPECT_EQ(eye->dx.outputMode, 3);
        EXPECT_TRUE(eye->dx.renderer()->eyeQuad()->fixedFormat);
        EXPECT_EQ(eye->dx.renderer()->eyeQuad()->viewFormat, DXGI_FORMAT_R8G8B8A8_UNORM);
    }
    EXPECT_TRUE(orvix::renderState().gfxDeviceAttach.load());
    orvix::drawEyeImages(0, red_.get(), red_.get());
    expectEyes(kRed, kRed);

    orvix::shutdownOutputsWithoutThread(0);
    EXPECT_EQ(slot(0).left, nullptr);
    EXPECT_FALSE(slot(0).ready.load());
    EXPECT_EQ(orvix::headsetCount(), 0u);
    XSync(display_, False);
    EXPECT_TRUE(platform::window::findWindowsByTitle(display_, "KyvHMD").empty());
    EXPECT_TRUE(gBoxes.empty());
}

TEST_F(D3D11Outputs, SuspendBlanksTheEyesSyncShowsTheLastFrameAgainAndResumeRegisters) {
    attach();
    orvix::drawEyeImages(0, red_.get(), blue_.get());
    orvix::suspendOutputs(0, true);
    EXPECT_EQ(orvix::headsetCount(), 0u);
    expectEyes(kBlack, kBlack);
    orvix::presentOutputsAgain(0);
    expectEyes(kRed, kBlue);
    orvix::suspendOutputs(0, false);
    EXPECT_EQ(orvix::headsetCount(), 2u);
    orvix::presentOutputsAgain(5); // no such slot
    EXPECT_TRUE(gBoxes.empty());
}

TEST_F(D3D11Outputs, IpdReadoutShowsAfterAChangeAndHidesAfterThreeSecondsOrWithTextOff) {
    attach();
    orvix::ipdDisplayHandler(0, 1300, 1300);
    const int64_t changed = orvix::lastIpdChange();
    ASSERT_GT(changed, 0);
    struct Case {
        const char* name;
        bool textOff;
        int64_t after; // 100 ns units since the change
        bool visible;
    };
    const Case cases[] = {
        {"just changed", false, 0, true},
        {"text off", true, 0, false},
        {"3 s later", false, 30'000'000, true},
        {"just over 3 s later", false, 30'000'001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        orvix::ipdDisplayHandler(0, 1300, 1300); // a new read-out shows again
        orvix::refreshIpdReadouts(slot(0), c.textOff, orvix::lastIpdChange() + c.after);
        for (orvix::EyeOutput* eye : {slot(0).left, slot(0).right}) {
            EXPECT_EQ(eye->dx.renderer()->text, L"Left: 27.70mm Right: 27.70mm");
            EXPECT_EQ(eye->dx.renderer()->textVisible, c.visible);
        }
    }
    // A frame with text off hides the read-out too.
    orvix::ipdDisplayHandler(0, 1300, 1300);
    orvix::renderState().textOff.store(true);
    orvix::drawEyeImages(0, red_.get(), blue_.get());
    EXPECT_FALSE(slot(0).left->dx.renderer()->textVisible);
}

} // namespace
