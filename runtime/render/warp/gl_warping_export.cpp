/*
 * The WarpingGL factory export: the lens warp drawn into the host's OpenGL context.
 */
#include "orvix.h"
#include "orvix_render.h"

#include "api/export_guard.h"
#include "render/gl/gl_entry_points.h"
#include "render/gl/warping_gl.h"

#include <new>

using namespace orvix;

extern "C" {

ORVIX_API int
getGLWarping(WarpingGL** out) {
    return guarded("getGLWarping", -1, [&] {
        if (!out) {
            return -1;
        }
        *out = nullptr;
        if (!render::ensureGlEntryPoints()) {
            return -1;
        }
        *out = new (std::nothrow) render::HostContextWarping();
        return *out ? 0 : -1;
    });
}

} // extern "C"
