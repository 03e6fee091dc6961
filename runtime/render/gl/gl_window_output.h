/*
 * The two-window OpenGL output: one borderless window on each panel monitor,
 * each with a context sharing the host's objects; every frame warps the host's
 * texture(s) into the windows and presents them.
 */
#pragma once

#include "ipd/ipd.h"
#include "render/gl/warp_coverage_buffer.h"
#include "render/gl/warp_programs.h"
#include "window.h"

#include <GL/glew.h>

#include <array>
#include <memory>
#include <string>

namespace orvix::render {

class GLWindowOutput {
public:
    GLWindowOutput() = default;
    /* Closes the windows and deletes what the output made (see the .cpp for the order). */
    ~GLWindowOutput();
    GLWindowOutput(const GLWindowOutput&) = delete;
    GLWindowOutput& operator=(const GLWindowOutput&) = delete;

    /* Creates the output for the host's context, which must be current on the calling thread,
     * and the panel monitors' names as getHMDMonitors gives them. Returns 0, or -1 when the
     * host's off-screen framebuffer is incomplete or no window context can resolve OpenGL;
     * either way the windows made so far stay and frames use them. The host's binding is
     * current again afterwards. */
    int initialize(platform::window::NativeContext hostContext,
                   const std::string& leftMonitor,
                   const std::string& rightMonitor);

    /* One frame: the left texture into the left window with eye -1 and shift -lensCentres.left,
     * the right one into the right window with eye +1 and shift +lensCentres.right (the
     * screen positions of the IPD), a swap each, then the windows' events. Missing windows are
     * skipped. The binding that was current on entry is current again afterwards. */
    void drawFrame(GLuint left, GLuint right, const EyePair& lensCentres);

    /* The window of eye 0 (left) or 1 (right), or null when none was placed or it is gone. */
    platform::window::PanelWindow* window(int eye) const;

private:
    void drawEye(int eye, GLuint texture, float shift);

    WarpPrograms programs_;
    GLuint offscreenFbo_ = 0;
    GLuint depthRenderbuffer_ = 0;
    GLuint offscreenTex_ = 0;
    std::array<std::unique_ptr<platform::window::PanelWindow>, 2> windows_; // left, right
    GLuint plainProgram_ = 0;
    GLint drawTexLoc_ = -1;
    GLuint quadBuffer_ = 0;
    std::array<WarpCoverageBuffer, 2> coverage_; // the part of each window the warp program runs for
    GLuint vao_ = 0;
    std::array<GLuint, 2> vaoWindow_{};
    GLsizei width_ = 2560;
    GLsizei height_ = 1440;
    platform::window::NativeDisplay display_ = nullptr;
    platform::window::NativeContext hostContext_ = nullptr;
};

} // namespace orvix::render
