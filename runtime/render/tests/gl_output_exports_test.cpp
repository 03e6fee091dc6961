/*
 * The OpenGL entry points end to end: a simulated headset on a pty, its panel
 * displays in a simulated display set, a host's core-profile context. Attach
 * opens the panel windows, drawImageLR and DrawImage reach them, shutdownHmd
 * closes them; the refusals leave everything as it was; time-warp mode 3
 * without a presenter falls back to mode 1.
 */
#include "orvix.h"
#include "orvix_render.h"

#include "gl_host.h"
#include "headset_simulator.h"
#include "warp_reference.h"
#include "window.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <filesystem>
#include <fstream>

namespace {

namespace pw = platform::window;

std::string gDir;

// Panels start portrait (1440 x 2560) and are turned to landscape by the headset's panel
// orientations, as real panels are; they sit side by side right of a desktop display.
std::string
panelDisplay(const char* device, const char* name, unsigned serial, int x) {
    return std::string("{\"device\": \"") + device +
           "\", \"target\": 2, \"rect\": {\"x\": " + std::to_string(x) +
           ", \"y\": 0, \"width\": 1440, \"height\": 2560}, \"mode\": {\"width\": 1440, \"height\": 2560, "
           "\"bpp\": "
           "32, \"hz\": 60, \"orientation\": 0}, \"modes\": [{\"width\": 1440, \"height\": 2560, \"hz\": "
           "60}], "
           "\"edid\": {\"manufacturer\": \"QRV\", \"product\": 4097, \"serial\": " +
           std::to_string(serial) + ", \"width_mm\": 68, \"height_mm\": 121, \"name\": \"" + name + "\"}}";
}

// The display set and the port are read once per process: set both before any thread runs.
class Environment : public testing::Environment {
public:
    void SetUp() override {
        char pattern[] = "/tmp/orvix-gl-exports-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        gDir = pattern;
        std::ofstream(gDir + "/displays.json")
            << "{\"outputs\": [{\"device\": \"DESK\", \"target\": 1, \"rect\": {\"x\": 0, \"y\": 0, "
               "\"width\": "
               "1280, \"height\": 1024}, \"mode\": {\"width\": 1280, \"height\": 1024, \"bpp\": 32, \"hz\": "
               "60, "
               "\"orientation\": 0}}, "
            << panelDisplay("PANEL-L", "QUORVELIX 1QL", 4242, 1280) << ", "
            << panelDisplay("PANEL-R", "QUORVELIX 1QR", 4243, 3840) << "]}";
        setenv("ORVIX_DISPLAYS", (gDir + "/displays.json").c_str(), 1);
        setenv("TETHRA_PORTS", ("31=" + gDir + "/hmd31").c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(gDir); }
};
const auto* const gEnvironment = testing::AddGlobalTestEnvironment(new Environment);

class GLOutputExports : public GLHostTest {
protected:
    void SetUp() override {
        GLHostTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        sim_ = std::make_unique<hmdsim::Simulator>();
        sim_->openPty();
        sim_->linkTo(gDir + "/hmd31");
        sim_->start();
        ASSERT_EQ(initHMDDevices(), 0);
        red_ = warptest::solidTexture(220, 30, 30);
        blue_ = warptest::solidTexture(30, 30, 220);
        green_ = warptest::solidTexture(20, 200, 40);
    }
    void TearDown() override {
        if (sim_) {
            shutdownHmd(0);
            freeHMDDevices();
            sim_.reset();
            const GLuint textures[3] = {red_, blue_, green_};
            glDeleteTextures(3, textures);
        }
        setTimeWarp(0);
        GLHostTest::TearDown();
    }

    void attach() {
        int status = -1;
        initRender(0, &status);
        ASSERT_EQ(status, 0);
        GLXContext context = host_->context();
        attachDevice(0, 2, &context);
    }

    size_t windowsTitled(const char* title) { return pw::findWindowsByTitle(host_->display(), title).size(); }

    /* The colour in the middle of a panel window. */
    std::vector<uint8_t> middleOf(const char* title) {
        XSync(host_->display(), False);
        const auto found = pw::findWindowsByTitle(host_->display(), title);
        if (found.size() != 1) {
            return {};
        }
        const pw::Image shot = pw::captureWindow(host_->display(), found[0], {1280, 720, 1, 1});
        if (shot.rgb.empty()) {
            return {};
        }
        const uint8_t* p = shot.pixel(0, 0);
        return {p[0], p[1], p[2]};
    }

    std::unique_ptr<hmdsim::Simulator> sim_;
    GLuint red_ = 0;
    GLuint blue_ = 0;
    GLuint green_ = 0;
    const std::vector<uint8_t> kRed{220, 30, 30};
    const std::vector<uint8_t> kBlue{30, 30, 220};
    const std::vector<uint8_t> kGreen{20, 200, 40};
};

TEST_F(GLOutputExports, AttachOpensThePanelWindowsFramesReachThemAndShutdownClosesThem) {
    attach();
    EXPECT_EQ(pw::currentBinding().context, host_->context());
    for (const auto& [title, x] : {std::pair{"Kyv left", 1280}, std::pair{"Kyv right", 3840}}) {
        const auto found = pw::findWindowsByTitle(host_->display(), title);
        ASSERT_EQ(found.size(), 1u) << title;
        XWindowAttributes attributes{};
        ASSERT_TRUE(XGetWindowAttributes(host_->display(), found[0], &attributes));
        EXPECT_EQ(attributes.x, x) << title;
        EXPECT_EQ(attributes.y, 0) << title;
        EXPECT_EQ(attributes.width, 2560) << title; // the panel turned to landscape
        EXPECT_EQ(attributes.height, 1440) << title;
        XRaiseWindow(host_->display(), found[0]);
    }
    EXPECT_FALSE(isRenderer(0)); // an OpenGL output has no Direct3D eye outputs

    drawImageLR(0, &red_, &blue_);
    EXPECT_EQ(middleOf("Kyv left"), kRed);
    EXPECT_EQ(middleOf("Kyv right"), kBlue);
    EXPECT_EQ(pw::currentBinding().context, host_->context());

    drawHMDImageLR(0, &blue_, &red_);
    EXPECT_EQ(middleOf("Kyv left"), kBlue);
    EXPECT_EQ(middleOf("Kyv right"), kRed);

    // One texture for both panels.
    DrawImage(0, &green_);
    EXPECT_EQ(middleOf("Kyv left"), kGreen);
    EXPECT_EQ(middleOf("Kyv right"), kGreen);
    drawImageLRnoW(0, &red_, &red_);
    EXPECT_EQ(middleOf("Kyv right"), kRed);

    shutdownHmd(0);
    XSync(host_->display(), False);
    EXPECT_EQ(windowsTitled("Kyv left"), 0u);
    EXPECT_EQ(windowsTitled("Kyv right"), 0u);
    EXPECT_EQ(getHMDDeviceCount(), 0);
    EXPECT_EQ(pw::currentBinding().context, host_->context());
}

TEST_F(GLOutputExports, AttachingAgainReplacesTheWindows) {
    attach();
    attach();
    EXPECT_EQ(windowsTitled("Kyv left"), 1u);
    EXPECT_EQ(windowsTitled("Kyv right"), 1u);
    drawImageLR(0, &green_, &green_);
    EXPECT_EQ(middleOf("Kyv left"), kGreen);
}

TEST_F(GLOutputExports, AttachDoesNothingWithoutAContextOrAnOpenGLKind) {
    GLXContext context = host_->context();
    int status = -1;
    initRender(0, &status);
    attachDevice(0, 2, nullptr);
    attachDevice(0, 5, &context);
    attachDevice(0, 1, &context); // no such kind
    attachDevice(1, 2, &context); // no such headset
    EXPECT_STREQ(getHMDLastError(), "Out of range.");
    XSync(host_->display(), False);
    EXPECT_EQ(windowsTitled("Kyv left"), 0u);
    EXPECT_EQ(windowsTitled("Kyv right"), 0u);
}

TEST_F(GLOutputExports, FramesForOtherHeadsetsOrWithoutTexturesDrawNothing) {
    attach();
    drawImageLR(0, &red_, &red_);
    ASSERT_EQ(middleOf("Kyv left"), kRed);
    drawImageLR(1, &blue_, &blue_);
    drawImageLR(-1, &blue_, &blue_);
    drawImageLR(0, nullptr, &blue_);
    DrawImage(1, &blue_); // one slot only
    DrawImage(0, nullptr);
    EXPECT_EQ(middleOf("Kyv left"), kRed);
    EXPECT_EQ(middleOf("Kyv right"), kRed);
}

TEST_F(GLOutputExports, TimeWarpModeThreeWithoutAPresenterFallsBackToOne) {
    int status = -1;
    initRender(0, &status);
    setTimeWarp(3);
    int mode = -1;
    getTimeWarp(&mode);
    EXPECT_EQ(mode, 3);
    drawImageLR(0, &red_, &red_); // a slot without outputs still takes the frame's time-warp step
    getTimeWarp(&mode);
    EXPECT_EQ(mode, 1);
    drawImageLR(0, &red_, &red_);
    getTimeWarp(&mode);
    EXPECT_EQ(mode, 1);
    setHMDTimeWarp(0, 1);
    setHMDTimeWarp(7, 1); // no such headset: nothing happens
}

} // namespace
