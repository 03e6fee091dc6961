/*
 * Test helper: a host's OpenGL 3.3 context without a window, current on the
 * test's thread with its entry points resolved, and reading a texture back.
 */
#pragma once

#include <GL/glew.h>

#include "offscreen_context.h"
#include "testing/gl_driver_pin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

class GLHostTest : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            GTEST_SKIP() << "needs an X server (DISPLAY is not set)";
        }
        platform::window::testing::pinGlDriver();
        host_ = platform::window::OffscreenContext::create(nullptr, true);
        ASSERT_NE(host_, nullptr);
        ASSERT_TRUE(host_->makeCurrent());
        glewExperimental = GL_TRUE;
        ASSERT_EQ(glewInit(), GLEW_OK);
        glGetError();
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    }
    void TearDown() override {
        if (host_) {
            host_->makeCurrent();
            glDeleteFramebuffers(1, &framebuffer_);
        }
    }

    /* The RGB texels of a texture, rows from the bottom. */
    static std::vector<uint8_t> readTexture(GLuint texture, int width, int height) {
        GLuint reader = 0;
        glGenFramebuffers(1, &reader);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, reader);
        glFramebufferTexture(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, texture, 0);
        std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &reader);
        return rgb;
    }

    std::unique_ptr<platform::window::OffscreenContext> host_;
    GLuint framebuffer_ = 0; // the host's framebuffer object, bound as the warp expects
};
