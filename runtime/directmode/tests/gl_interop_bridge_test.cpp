/*
 * An OpenGL host in direct mode, through the interop bridge: its two textures
 * reach the panels' direct-mode surfaces with their colours, and an attach
 * whose bridge cannot be made (the host's context is not current) is abandoned
 * with a message and leaves no eye outputs.
 */
#include "dmsim_fixture.h"
#include "gl_host.h"
#include "headset_simulator.h"
#include "orvix.h"
#include "warp_reference.h"

#include <GL/glx.h>
#include <png.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each message box is kept as "title: text". SetUp clears the list just before it installs
// recordBox, so every test starts with it empty.
std::vector<std::string> gBoxes;

// Matches the handler that setMessageBoxHandler takes. The third argument is the user pointer,
// which is registered as nullptr and not read.
void
recordBox(const char* title, const char* text, void*) {
    gBoxes.push_back(std::string(title) + ": " + text);
}

/* The RGBA pixel in the middle of a dumped surface; empty when it cannot be read. */
std::vector<int>
middleOfPng(const std::string& path) {
    // The libpng simplified API needs a zeroed png_image with its version set before begin_read.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    // The format is set between begin_read and finish_read, so finish_read converts to 4 bytes per
    // pixel, which matches the buffer size.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(static_cast<size_t>(image.width) * image.height * 4);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    // The middle pixel: for a 2560x1440 dump this is row 720, column 1280, at byte
    // (720*2560+1280)*4. Alpha is dropped, so a readable image always gives 3 values.
    const uint8_t* p = &pixels[(static_cast<size_t>(image.height / 2) * image.width + image.width / 2) * 4];
    return {p[0], p[1], p[2]};
}

class GLInteropBridgeTest : public GLHostTest {
protected:
    // If the base fixture skipped or failed, sim_ stays null and TearDown skips the headset
    // shutdown.
    void SetUp() override {
        GLHostTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        char pattern[] = "/tmp/orvix-dm-gl-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // Maps port 62 to the link the simulator makes below. The dump folder is set before
        // configure resets the driver, and the first test reads display-<id>.png files from it.
        setenv("TETHRA_PORTS", ("62=" + dir_ + "/hmd62").c_str(), 1);
        setenv("ORVIX_DMSIM_DUMP", dir_.c_str(), 1);
        driver_.configure("{}");
        sim_ = std::make_unique<hmdsim::Simulator>();
        sim_->openPty();
        sim_->linkTo(dir_ + "/hmd62");
        sim_->start();
        // Direct mode, headset registration and slot 0 are made here. Each test does its own
        // attach, because one of them makes the attach fail.
        ASSERT_TRUE(setKyvDirectMode(true));
        ASSERT_TRUE(isKyvDirectMode());
        ASSERT_EQ(initHMDDevices(), 0);
        int status = -1;
        initRender(0, &status);
        ASSERT_EQ(status, 0);
        gBoxes.clear();
        setMessageBoxHandler(recordBox, nullptr);
    }
    void TearDown() override {
        if (sim_) {
            // Shutdown runs with the host's context current, the state that the attach and each
            // frame leave behind.
            host_->makeCurrent();
            shutdownHmd(0);
            setKyvDirectMode(false);
            sim_.reset();
        }
        setMessageBoxHandler(nullptr, nullptr);
        unsetenv("ORVIX_DMSIM_DUMP");
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
        GLHostTest::TearDown();
    }

    dmtest::SimulatedDriver driver_;
    std::string dir_;
    std::unique_ptr<hmdsim::Simulator> sim_;
};

TEST_F(GLInteropBridgeTest, HostTexturesReachTheDirectModeSurfaces) {
    GLXContext context = host_->context();
    // Device type 2 with a pointer to the GLXContext. The attach must leave that same context
    // current.
    attachDevice(0, 2, &context);
    ASSERT_TRUE(isRenderer(0));
    EXPECT_EQ(glXGetCurrentContext(), context) << "the host's context is current again after the attach";
    GLuint red = warptest::solidTexture(220, 30, 30);
    GLuint blue = warptest::solidTexture(30, 30, 220);
    // Three frames, so three flips on display 0x1001 are expected.
    for (int frame = 0; frame < 3; ++frame) {
        drawImageLR(0, &red, &blue);
        EXPECT_EQ(glXGetCurrentContext(), context) << "and after each frame";
    }
    EXPECT_EQ(driver_.lines("flip 0x1001").size(), 3u);
    // The dumped PNGs are read only after the slot is shut down.
    shutdownHmd(0);
    // The left eye has the second display, the right eye the first.
    const std::vector<int> left = middleOfPng(dir_ + "/display-1002.png");
    const std::vector<int> right = middleOfPng(dir_ + "/display-1001.png");
    ASSERT_EQ(left.size(), 3u);
    ASSERT_EQ(right.size(), 3u);
    for (size_t c = 0; c < 3; ++c) {
        // Each channel may be off by up to 3 from the colour that was drawn.
        EXPECT_NEAR(left[c], (std::vector<int>{220, 30, 30})[c], 3) << "left channel " << c;
        EXPECT_NEAR(right[c], (std::vector<int>{30, 30, 220})[c], 3) << "right channel " << c;
    }
    EXPECT_EQ(gBoxes, std::vector<std::string>{});
    glDeleteTextures(1, &red);
    glDeleteTextures(1, &blue);
}

TEST_F(GLInteropBridgeTest, AttachWithoutACurrentHostContextIsAbandonedWithAMessage) {
    GLXContext context = host_->context();
    // With no context current, the bridge cannot be made. The attach ends with exactly one message
    // box, no renderer and no acquire in the driver log.
    glXMakeContextCurrent(host_->display(), 0, 0, nullptr);
    attachDevice(0, 2, &context);
    EXPECT_FALSE(isRenderer(0));
    EXPECT_EQ(gBoxes,
              std::vector<std::string>{"attachDevice: No Direct3D device for the OpenGL host in direct mode; "
                                       "the attach is abandoned."});
    EXPECT_TRUE(driver_.lines("acquire").empty());
}

} // namespace
