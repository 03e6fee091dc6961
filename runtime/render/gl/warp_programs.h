/*
 * The two programs both OpenGL outputs build: the warp program and the
 * side-by-side combine program, with their uniform locations.
 */
#pragma once

#include "render/gl/warp_coverage_buffer.h"

#include <GL/glew.h>

namespace orvix::render {

struct WarpPrograms {
    GLuint warp = 0; // shift vertex program + warp head, warp function, warp tail
    GLint eyeLoc = -1;
    GLint textureLoc = -1; // renderedTexture
    GLint shiftLoc = -1;
    GLuint combine = 0; // shift vertex program + combine fragment program
    GLint leftLoc = -1;
    GLint rightLoc = -1;
};

/* Both OpenGL outputs shift the eyes by the lens centres of headset 0, whichever headset a
 * frame is for: the index they pass when reading the IPD's screen positions. */
inline constexpr int kShiftHeadset = 0;

/* Builds both programs in the current context and looks their uniforms up; the error flag is
 * cleared after the warp program's lookups. */
WarpPrograms buildWarpPrograms();
/* Deletes both programs (a context of their share group current). */
void deleteWarpPrograms(WarpPrograms& programs);

/* Draws one eye's lens warp of source into the bound framebuffer over width x height: the warp
 * program with the eye's sign (-1 left, +1 right) and shift, run only for the part of the eye
 * the lens shows (coverage, drawn from attribute 0 of the bound vertex array). The caller
 * binds the target and clears it to black first. Leaves texture unit 0 active. */
void drawWarpedEye(const WarpPrograms& programs,
                   WarpCoverageBuffer& coverage,
                   GLuint source,
                   float eyeSign,
                   float shift,
                   GLsizei width,
                   GLsizei height);

} // namespace orvix::render
