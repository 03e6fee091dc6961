/*
 * Building the warp and combine programs.
 */
#include "render/gl/warp_programs.h"

#include "render/gl/gl_errors.h"

#include "render/gl/gl_program.h"
#include "render/warp/shader_texts.h"

namespace orvix::render {

WarpPrograms
buildWarpPrograms() {
    WarpPrograms p;
    // Both programs share the shift vertex program; the warp's fragment stage is the three texts
    // in this order.
    p.warp = buildProgram(kShiftVertexProgram, {kWarpHead, kWarpFunction, kWarpTail});
    p.textureLoc = glGetUniformLocation(p.warp, "renderedTexture");
    p.eyeLoc = glGetUniformLocation(p.warp, "eye");
    p.shiftLoc = glGetUniformLocation(p.warp, "shift");
    // Errors are checked only here, so the combine program's build and lookups below are not
    // covered by this report.
    reportGlErrors("the warp program");
    p.combine = buildProgram(kShiftVertexProgram, {kCombineFragmentProgram});
    p.leftLoc = glGetUniformLocation(p.combine, "leftTex");
    p.rightLoc = glGetUniformLocation(p.combine, "rightTex");
    return p;
}

void
deleteWarpPrograms(WarpPrograms& programs) {
    glDeleteProgram(programs.warp);
    glDeleteProgram(programs.combine);
    // Resetting to the defaults zeroes the names and sets the locations back to -1, so a second
    // call passes 0, which glDeleteProgram ignores.
    programs = {};
}

void
drawWarpedEye(const WarpPrograms& programs,
              WarpCoverageBuffer& coverage,
              GLuint source,
              float eyeSign,
              float shift,
              GLsizei width,
              GLsizei height) {
    glUseProgram(programs.warp);
    // The sampler reads unit 0, which is the unit activated and bound to source just below.
    glUniform1i(programs.textureLoc, 0);
    glUniform1f(programs.shiftLoc, shift);
    glUniform1f(programs.eyeLoc, eyeSign);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    // The eye sign and shift set here are also the coverage buffer's cache keys, so a new IPD
    // position rebuilds its triangles on this draw.
    coverage.draw(eyeSign, shift, width, height);
    reportGlErrors("the eye warp");
}

} // namespace orvix::render
