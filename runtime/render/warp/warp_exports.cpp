/*
 * Exports of the lens warp and time warp: the warp text, the WarpingGL
 * factory, the time-warp mode and the per-headset time-warp request.
 */
#include "orvix.h"
#include "orvix_render.h"

#include "api/registry.h"
#include "render/gl/gl_entry_points.h"
#include "render/gl/warping_gl.h"
#include "render/render_slots.h"
#include "render/render_state.h"
#include "render/warp/shader_texts.h"

#include <new>

using namespace orvix;

extern "C" {

ORVIX_API const char*
getwrp(void) {
    return render::kWarpFunction;
}

ORVIX_API int
getGLWarping(WarpingGL** out) {
    if (!out) {
        return -1;
    }
    *out = nullptr;
    if (!render::ensureGlEntryPoints()) {
        return -1;
    }
    *out = new (std::nothrow) render::WarpingGLObject();
    return *out ? 0 : -1;
}

ORVIX_API void
setTimeWarp(int mode) {
    renderState().timeWarpMode.store(mode);
}

ORVIX_API void
getTimeWarp(int* mode) {
    if (mode) {
        *mode = renderState().timeWarpMode.load();
    }
}

ORVIX_API void
setHMDTimeWarp(int index, int flag) {
    if (index < 0 || static_cast<size_t>(index) >= Registry::instance().count()) {
        return;
    }
    RenderSlot* slot = renderSlot(index);
    if (!slot) {
        return;
    }
    slot->timeWarpRequest = flag;
    if (slot->left && slot->right) {
        for (EyeWarpState& eye : slot->eyes) {
            eye.timeWarp = flag != 0;
        }
    }
}

} // extern "C"
