/*
 * HostContextWarping, the WarpingGL of getGLWarping: lens-warps a host's two
 * eye textures inside the host's own context into textures of its own (and
 * side by side into one).
 */
#pragma once

#include "orvix_render.h"

#include "render/gl/warp_coverage_buffer.h"
#include "render/gl/warp_programs.h"

#include <GL/glew.h>

namespace orvix::render {

class HostContextWarping final : public WarpingGL {
public:
    /* Creates the textures, programs and quad in the current context, whose entry points
     * must be resolved (ensureGlEntryPoints). */
    HostContextWarping();

    void getProjectionMatrices(float** left, float** right, float nearZ, float farZ) override;
    void getDefaultProjectionMatrices(float** left, float** right) override;
    unsigned int warpSideBySide(unsigned int left, unsigned int right) override;
    void warp(unsigned int left, unsigned int right, unsigned int* outLeft, unsigned int* outRight) override;
    void release() override;

private:
    /* Binds the framebuffer to draw into and the vertex array; restored by the destructor. */
    class DrawScope;

    void warpInto(GLuint left, GLuint right);
    void drawEye(GLuint target, GLuint source, float eye, float shift);

    GLuint eyeTex_[2] = {};
    GLuint sbsTex_[2] = {};
    WarpPrograms programs_;
    GLuint quadBuffer_ = 0;
    WarpCoverageBuffer coverage_[2]; // the part of each eye the warp program runs for
    GLuint vao_ = 0;                 // the quad's vertex array: a core-profile host may have none bound
    GLuint ownFramebuffer_ = 0;      // drawn into when the host has the default framebuffer bound
    GLsizei eyeWidth_ = 2560;
    GLsizei eyeHeight_ = 1440;
    bool released_ = false;
};

} // namespace orvix::render
