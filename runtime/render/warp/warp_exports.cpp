/*
 * Exports of the lens warp and time warp: the warp text, the time-warp mode and
 * the per-headset time-warp request (the WarpingGL factory is in gl_warping_export.cpp).
 */
#include "orvix.h"
#include "orvix_render.h"

#include "api/export_guard.h"
#include "render/outputs.h"
#include "render/render_state.h"
#include "render/warp/shader_texts.h"

using namespace orvix;

extern "C" {

ORVIX_API const char*
getwrp(void) {
    return guarded("getwrp", render::kWarpFunction, [] { return render::kWarpFunction; });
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
