/*
 * Panel windows on the X server of the test run: placement and properties,
 * what a swap shows, objects shared with the host's context, the host's
 * binding restored, and a window destroyed from outside.
 */
#include "offscreen_context.h"
#include "testing/gl_driver_pin.h"
#include "window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace pw = platform::window;

namespace {

// Each test begins with the host's compatibility-profile offscreen context current on its pbuffer,
// the context the panel windows share with and must hand back.
class PanelWindowTest : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            GTEST_SKIP() << "needs an X server (DISPLAY is not set)";
        }
        // The driver is pinned before the host's connection opens, so closing that connection at
        // teardown does not unload it.
        pw::testing::pinGlDriver();
        host_ = pw::OffscreenContext::create(nullptr, false);
        ASSERT_NE(host_, nullptr);
        ASSERT_TRUE(host_->makeCurrent());
    }

    std::unique_ptr<pw::PanelWindow> openWindow(const char* title, pw::Rect rect) {
        auto window = pw::PanelWindow::open(host_->display(), title, rect);
        if (window) {
            // The sync makes sure the server has handled the creation and mapping before a test
            // queries the window.
            XSync(host_->display(), False);
        }
        return window;
    }

    std::unique_ptr<pw::OffscreenContext> host_;
};

TEST_F(PanelWindowTest, OpensAnUndecoratedWindowOnTheRectangleAndShowsWhatASwapPresents) {
    auto window = openWindow("Kyv left", {96, 40, 320, 180});
    ASSERT_NE(window, nullptr);
    Display* display = host_->display();

    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(display, window->id(), &attributes));
    EXPECT_TRUE(attributes.override_redirect);
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(attributes.x, 96);
    EXPECT_EQ(attributes.y, 40);
    EXPECT_EQ(attributes.width, 320);
    EXPECT_EQ(attributes.height, 180);
    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(display, window->id(), &hint));
    EXPECT_STREQ(hint.res_class, "KyvHMD");
    XFree(hint.res_name);
    XFree(hint.res_class);
    // This expects exactly one window with this title, so no other top-level window on the test
    // server may carry it.
    EXPECT_EQ(pw::findWindowsByTitle(display, "Kyv left"), std::vector<pw::NativeWindow>{window->id()});

    ASSERT_TRUE(window->createContext(host_->context()));
    ASSERT_TRUE(window->makeCurrent());
    glViewport(0, 0, 320, 180);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 160, 90); // the lower left quarter (GL counts rows from the bottom)
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    window->swapBuffers();
    // glFinish waits until the swapped frame is done before the capture reads it from the server.
    glFinish();

    const pw::Image shot = pw::captureWindow(display, window->id());
    ASSERT_EQ(shot.width, 320);
    ASSERT_EQ(shot.height, 180);
    // captureWindow counts rows from the top: (300, 10) lies in the upper right and is still
    // green, while (10, 170) lies in the scissored lower-left quarter and is magenta.
    EXPECT_EQ(std::vector<uint8_t>(shot.pixel(300, 10), shot.pixel(300, 10) + 3),
              (std::vector<uint8_t>{0, 255, 0}));
    EXPECT_EQ(std::vector<uint8_t>(shot.pixel(10, 170), shot.pixel(10, 170) + 3),
              (std::vector<uint8_t>{255, 0, 255}));
}

TEST_F(PanelWindowTest, SharesTheHostsObjectsAndGivesTheHostsBindingBack) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const uint8_t texel[4] = {12, 34, 56, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    // The upload must be complete before a second context reads the texture.
    glFinish();
    // The binding is recorded before the window's context becomes current, so restoreBinding can
    // be checked against it.
    const pw::ContextBinding host = pw::currentBinding();
    EXPECT_EQ(host.context, host_->context());

    auto window = openWindow("Kyv right", {500, 0, 64, 64});
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->createContext(host_->context()));
    ASSERT_TRUE(window->makeCurrent());
    EXPECT_EQ(pw::currentBinding().context, window->context());
    // The name resolves in the window's context only because createContext shared objects with the
    // host's context.
    EXPECT_TRUE(glIsTexture(texture));
    uint8_t read[4] = {};
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, read);
    EXPECT_EQ(std::memcmp(read, texel, 4), 0);

    ASSERT_TRUE(pw::restoreBinding(host));
    const pw::ContextBinding again = pw::currentBinding();
    EXPECT_EQ(again.context, host.context);
    EXPECT_EQ(again.drawable, host.drawable);
    glDeleteTextures(1, &texture);
}

TEST_F(PanelWindowTest, AWindowDestroyedFromOutsideIsNoLongerDrawn) {
    auto window = openWindow("Kyv left", {0, 0, 32, 32});
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->createContext(host_->context()));

    // A separate connection destroys the window, so the host's connection learns of it only
    // through a DestroyNotify event.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XDestroyWindow(other, window->id());
    XSync(other, False);
    XCloseDisplay(other);

    // pumpEvents never blocks, so this sync first brings the DestroyNotify into the host's queue.
    XSync(host_->display(), False);
    window->pumpEvents();
    EXPECT_FALSE(window->alive());
    EXPECT_FALSE(window->makeCurrent());
    window->swapBuffers(); // does nothing rather than raising an X error
    // The destroyed window is no longer among the root's children.
    EXPECT_TRUE(pw::findWindowsByTitle(host_->display(), "Kyv left").empty());
}

TEST_F(PanelWindowTest, RefusesAnEmptyRectangle) {
    // A zero width is refused before any request reaches the server.
    EXPECT_EQ(pw::PanelWindow::open(host_->display(), "Kyv left", {0, 0, 0, 100}), nullptr);
}

} // namespace
