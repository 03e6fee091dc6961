/*
 * The coverage buffer.
 */
#include "render/gl/warp_coverage_buffer.h"

#include "render/warp/warp_coverage.h"

#include <vector>

namespace orvix::render {

// The buffer name is made on the first draw, so a context of the share group must be current by
// then; release sets it back to 0 so a later draw makes a new one.
void
WarpCoverageBuffer::draw(float eye, float shift, int width, int height) {
    if (buffer_ == 0) {
        glGenBuffers(1, &buffer_);
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // The floats compare exactly, so any change of shift (a new IPD position) or of window size
    // rebuilds, while identical arguments reuse the uploaded triangles; built_ forces the first
    // build even when every argument equals the zero defaults.
    if (!built_ || eye != eye_ || shift != shift_ || width != width_ || height != height_) {
        const std::vector<float> triangles = warpCoverage(eye, shift, width, height);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(float)),
                     triangles.empty() ? nullptr : triangles.data(), GL_STATIC_DRAW);
        // Three floats per vertex, matching the size-3 attribute below: 90 floats give 30
        // vertices, that is 10 triangles.
        vertices_ = static_cast<GLsizei>(triangles.size() / 3);
        built_ = true;
        eye_ = eye;
        shift_ = shift;
        width_ = width;
        height_ = height;
    }
    // An empty coverage draws nothing, so the target keeps the black it was cleared to.
    if (vertices_ == 0) {
        return;
    }
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(GL_TRIANGLES, 0, vertices_);
    glDisableVertexAttribArray(0);
}

void
WarpCoverageBuffer::release() {
    if (buffer_ != 0) {
        glDeleteBuffers(1, &buffer_);
        buffer_ = 0;
    }
    // With built_ cleared, the next draw uploads into the fresh buffer even when the arguments are
    // unchanged.
    built_ = false;
}

} // namespace orvix::render
