/*
 * The two programs both OpenGL outputs build: the warp program and the
 * side-by-side combine program, with their uniform locations.
 */
#pragma once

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

/* Builds both programs in the current context and looks their uniforms up; the error flag is
 * cleared after the warp program's lookups. */
WarpPrograms buildWarpPrograms();
/* Deletes both programs (a context of their share group current). */
void deleteWarpPrograms(WarpPrograms& programs);

} // namespace orvix::render
