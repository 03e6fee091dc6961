/*
 * Resolving the entry points once a context is current. GLEW keeps them
 * process-wide, so a host that ran glewInit already resolved them for us.
 */
#include "render/gl/gl_entry_points.h"

#include "render/gl/gl_errors.h"

#include <GL/glew.h>

#include <GL/glx.h>

namespace orvix::render {

bool
ensureGlEntryPoints() {
    if (!glXGetCurrentContext()) {
        return false;
    }
    if (!glCreateShader || !glGenVertexArrays || !glFenceSync) {
        glewExperimental = GL_TRUE;
        glewInit();
        // glewInit may leave GL_INVALID_ENUM from probing extensions the old way.
        reportGlErrors("glewInit");
    }
    return glCreateShader && glGenVertexArrays && glFenceSync && glFramebufferTexture;
}

} // namespace orvix::render
