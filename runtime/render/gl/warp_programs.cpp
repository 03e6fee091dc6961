/*
 * Building the warp and combine programs.
 */
#include "render/gl/warp_programs.h"

#include "render/gl/gl_program.h"
#include "render/warp/shader_texts.h"

namespace orvix::render {

WarpPrograms
buildWarpPrograms() {
    WarpPrograms p;
    p.warp = buildProgram(kShiftVertexProgram, {kWarpHead, kWarpFunction, kWarpTail});
    p.textureLoc = glGetUniformLocation(p.warp, "renderedTexture");
    p.eyeLoc = glGetUniformLocation(p.warp, "eye");
    p.shiftLoc = glGetUniformLocation(p.warp, "shift");
    glGetError();
    p.combine = buildProgram(kShiftVertexProgram, {kCombineFragmentProgram});
    p.leftLoc = glGetUniformLocation(p.combine, "leftTex");
    p.rightLoc = glGetUniformLocation(p.combine, "rightTex");
    return p;
}

void
deleteWarpPrograms(WarpPrograms& programs) {
    glDeleteProgram(programs.warp);
    glDeleteProgram(programs.combine);
    programs = {};
}

} // namespace orvix::render
