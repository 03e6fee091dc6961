/*
 * Draining the OpenGL error flags.
 */
#include "render/gl/gl_errors.h"

#include "api/log.h"

#include <GL/glew.h>

namespace orvix::render {
namespace {

// A context that is lost reports GL_CONTEXT_LOST at every call; stop after this many.
constexpr int kMaxErrorsTaken = 16;

} // namespace

int
reportGlErrors(const char* where) {
    int count = 0;
    for (GLenum error = glGetError(); error != GL_NO_ERROR && count < kMaxErrorsTaken; error = glGetError()) {
        ++count;
        log().printf(LogLevel::debug, "orvix: OpenGL error 0x%04x in %s", static_cast<unsigned>(error),
                     where);
    }
    return count;
}

} // namespace orvix::render
