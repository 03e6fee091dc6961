/*
 * WarpingGL's operations. The eye textures are drawn through the host's bound
 * framebuffer object by attaching them in turn; at the end a texture nobody
 * reads is attached, so the results are free to be sampled.
 */
#include "render/gl/warping_gl.h"

#include "ipd/ipd.h"
#include "projection/projection.h"
#include "render/gl/gl_errors.h"
#include "render/gl/gl_quad.h"

namespace orvix::render {

class HostContextWarping::DrawScope {
public:
    // The host's vertex array and draw framebuffer are read first so the destructor can give them
    // back; ownFramebuffer is taken by reference so a framebuffer made here stays in the object
    // for later frames and for release.
    DrawScope(GLuint vao, GLuint& ownFramebuffer) {
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousVao_);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFramebuffer_);
        // Only a default-framebuffer binding is swapped out; when the host has its own framebuffer
        // object bound, the eye textures are attached to that one instead.
        if (previousFramebuffer_ == 0) {
            // Attaching to the default framebuffer is refused, and drawing would land in the
            // host's window.
            if (ownFramebuffer == 0) {
                glGenFramebuffers(1, &ownFramebuffer);
            }
            glBindFramebuffer(GL_FRAMEBUFFER, ownFramebuffer);
            restoreFramebuffer_ = true;
        }
        glBindVertexArray(vao);
    }
    ~DrawScope() {
        glBindVertexArray(static_cast<GLuint>(previousVao_));
        if (restoreFramebuffer_) {
            // Binding 0 restores the host's state, because restoreFramebuffer_ is set only when
            // the previous binding was 0; a host framebuffer object is left bound with its colour
            // attachment as the callers last set it.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
    }
    DrawScope(const DrawScope&) = delete;
    DrawScope& operator=(const DrawScope&) = delete;

private:
    GLint previousVao_ = 0;
    GLint previousFramebuffer_ = 0;
    bool restoreFramebuffer_ = false;
};

HostContextWarping::HostContextWarping() {
    // Each eye texture is eyeWidth_ x eyeHeight_, 2560 x 1440; the side-by-side ones are twice as
    // wide, 5120 x 1440, and sbsTex_[1] is only ever attached, never drawn into.
    eyeTex_[0] = createTexture(eyeWidth_, eyeHeight_);
    eyeTex_[1] = createTexture(eyeWidth_, eyeHeight_);
    sbsTex_[0] = createTexture(2 * eyeWidth_, eyeHeight_);
    sbsTex_[1] = createTexture(2 * eyeWidth_, eyeHeight_);

    programs_ = buildWarpPrograms();

    GLint previousVao = 0;
    // The quad buffer's attribute setup is recorded in vao_, and the host's vertex array binding
    // is put back afterwards.
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousVao);
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    quadBuffer_ = createQuadBuffer();
    glBindVertexArray(static_cast<GLuint>(previousVao));
}

void
HostContextWarping::getProjectionMatrices(float** left, float** right, float nearZ, float farZ) {
    // Each matrix is made only for a non-null pointer, and both use headset 0 like the warp's
    // shift.
    if (left) {
        *left = newMatrix(glDefaultProjection(kShiftHeadset, false, nearZ, farZ));
    }
    if (right) {
        *right = newMatrix(glDefaultProjection(kShiftHeadset, true, nearZ, farZ));
    }
}

void
HostContextWarping::getDefaultProjectionMatrices(float** left, float** right) {
    if (left) {
        *left = newMatrix(glDefaultProjection(kShiftHeadset, false));
    }
    if (right) {
        *right = newMatrix(glDefaultProjection(kShiftHeadset, true));
    }
}

void
HostContextWarping::drawEye(GLuint target, GLuint source, float eye, float shift) {
    // GL_FRAMEBUFFER here is whichever framebuffer DrawScope left bound, the host's own or
    // ownFramebuffer_, so this replaces its colour attachment.
    glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, 0);
    glViewport(0, 0, eyeWidth_, eyeHeight_);
    reportGlErrors("WarpingGL: attaching an eye texture");
    // Beyond the lens the warp is opaque black, which the clear gives where it is not drawn.
    GLfloat hostClear[4] = {};
    // The host's clear colour is saved and put back below, so only this eye's clear is black; the
    // depth buffer of the bound framebuffer, if any, is cleared too.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, hostClear);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(hostClear[0], hostClear[1], hostClear[2], hostClear[3]);
    reportGlErrors("WarpingGL: clearing an eye texture");
    // A positive eye picks coverage_[1] and any other coverage_[0], so each eye keeps its own
    // cached triangles.
    drawWarpedEye(programs_, coverage_[eye > 0.0f ? 1 : 0], source, eye, shift, eyeWidth_, eyeHeight_);
}

void
HostContextWarping::warpInto(GLuint left, GLuint right) {
    // Both shifts are the negated screen positions of headset 0's IPD, read once for the pair.
    const EyePair shift = ipdScreenPositions(kShiftHeadset);
    drawEye(eyeTex_[0], left, -1.0f, -shift.left);
    drawEye(eyeTex_[1], right, 1.0f, -shift.right);
}

void
HostContextWarping::warp(unsigned int left,
                         unsigned int right,
                         unsigned int* outLeft,
                         unsigned int* outRight) {
    // After release the textures are deleted, so zero names are written instead of stale ones.
    if (released_) {
        if (outLeft) {
            *outLeft = 0;
        }
        if (outRight) {
            *outRight = 0;
        }
        return;
    }
    {
        DrawScope scope(vao_, ownFramebuffer_);
        warpInto(left, right);
        // Attaching the unread sbsTex_[1] detaches the right eye texture, so the host can sample
        // both results.
        glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, sbsTex_[1], 0);
    }
    if (outLeft) {
        *outLeft = eyeTex_[0];
    }
    if (outRight) {
        *outRight = eyeTex_[1];
    }
}

unsigned int
HostContextWarping::warpSideBySide(unsigned int left, unsigned int right) {
    if (released_) {
        return 0;
    }
    DrawScope scope(vao_, ownFramebuffer_);
    warpInto(left, right);
    glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, sbsTex_[0], 0);
    // The combine program reads the left eye from unit 0 and the right from unit 1, which are
    // bound just below.
    glUseProgram(programs_.combine);
    glUniform1i(programs_.leftLoc, 0);
    glUniform1i(programs_.rightLoc, 1);
    // The viewport spans the whole side-by-side texture, 2 x 2560 = 5120 by 1440, so the quad
    // covers both halves.
    glViewport(0, 0, 2 * eyeWidth_, eyeHeight_);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, eyeTex_[0]);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, eyeTex_[1]);
    drawQuad(quadBuffer_);
    // Unit 0 is active again, as drawWarpedEye also leaves it; unit 1 keeps eyeTex_[1] bound.
    glActiveTexture(GL_TEXTURE0);
    // sbsTex_[0] is detached for the same reason as in warp, so the returned texture is free to be
    // sampled.
    glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, sbsTex_[1], 0);
    reportGlErrors("WarpingGL: side by side");
    return sbsTex_[0];
}

void
HostContextWarping::release() {
    // A second call does nothing, and the flag makes warp and warpSideBySide hand out 0 from now
    // on.
    if (released_) {
        return;
    }
    released_ = true;
    glDeleteTextures(2, eyeTex_);
    glDeleteTextures(2, sbsTex_);
    glDeleteBuffers(1, &quadBuffer_);
    coverage_[0].release();
    coverage_[1].release();
    deleteWarpPrograms(programs_);
    glDeleteVertexArrays(1, &vao_);
    // ownFramebuffer_ exists only if some frame was drawn while the host had the default
    // framebuffer bound.
    if (ownFramebuffer_) {
        glDeleteFramebuffers(1, &ownFramebuffer_);
    }
}

} // namespace orvix::render
