/*
 * The demo host's scene: a room with a grid on its floor and walls and boxes
 * around the viewer at different distances, drawn per eye into a texture the
 * host hands to the runtime. Needs the host's OpenGL 3.3 context current.
 */
#pragma once

#include "eye_view.h"

#include <GL/glew.h>

#include <array>

namespace demo {

class StereoScene {
public:
    /* Builds the geometry, the program and two width x height eye targets (RGBA, linear). */
    StereoScene(int width, int height);
    ~StereoScene();
    StereoScene(const StereoScene&) = delete;
    StereoScene& operator=(const StereoScene&) = delete;

    /* Draws the room for eye 0 (left) or 1 (right) with its view and projection. */
    void render(int eye, const Mat4& view, const Mat4& projection);
    /* The texture of an eye's target. */
    GLuint texture(int eye) const { return color_[eye]; }

private:
    int width_;
    int height_;
    GLuint program_ = 0;
    GLint viewProjectionLoc_ = -1;
    GLint eyePositionLoc_ = -1;
    GLuint vao_ = 0;
    GLuint vertexBuffer_ = 0;
    GLsizei vertexCount_ = 0;
    std::array<GLuint, 2> framebuffer_{};
    std::array<GLuint, 2> color_{};
    GLuint depth_ = 0;
};

} // namespace demo
