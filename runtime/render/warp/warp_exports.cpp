/*
 * Exports of the lens warp and time warp: the warp text, the WarpingGL
 * factory, the time-warp mode and the per-headset time-warp request.
 */
#include "orvix.h"
#include "orvix_render.h"

#include "api/export_guard.h"
#include "render/gl/gl_entry_points.h"
#include "render/gl/warping_gl.h"
#include "render/outputs.h"
#include "render/render_state.h"
#include "render/warp/shader_texts.h"

#include <new>

using namespace orvix;

extern "C" {

ORVIX_API const char*
getwrp(void) {
    return guarded("getwrp", render::kWarpFunction, [] { return render::kWarpFunction; });
}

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

ORVIX_API void
setTimeWarp(int mode) {
    guardedVoid("setTimeWarp", [&] { renderState().timeWarpMode.store(mode); });
}

ORVIX_API void
getTimeWarp(int* mode) {
    guardedVoid("getTimeWarp", [&] {
        if (mode) {
            *mode = renderState().timeWarpMode.load();
        }
    });
}

ORVIX_API void
setHMDTimeWarp(int index, int flag) {
    guardedVoid("setHMDTimeWarp", [&] { requestTimeWarp(index, flag); });
}

} // extern "C"
