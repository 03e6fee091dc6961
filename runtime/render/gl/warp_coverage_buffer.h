/*
 * The warp's coverage of one eye as a vertex buffer, rebuilt only when what
 * it depends on changes (the eye's shift follows the IPD; the size follows
 * the window).
 */
#pragma once

#include <GL/glew.h>

namespace orvix::render {

class WarpCoverageBuffer {
public:
    /* Draws the bands of warpCoverage(eye, shift, width, height) from attribute 0 of the bound
     * vertex array, first rebuilding the buffer when an argument changed. A context of the
     * buffer's share group must be current. */
    void draw(float eye, float shift, int width, int height);
    /* Deletes the buffer (a context of its share group current). */
    void release();

private:
    GLuint buffer_ = 0;
    GLsizei vertices_ = 0;
    bool built_ = false;
    float eye_ = 0.0f;
    float shift_ = 0.0f;
    int width_ = 0;
    int height_ = 0;
};

} // namespace orvix::render
