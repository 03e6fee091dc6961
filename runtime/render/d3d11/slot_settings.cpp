/*
 * Host settings of a slot's eye outputs.
 */
#include "render/d3d11/slot_settings.h"

#include "render/d3d11/eye_output.h"

namespace orvix::render::d3d11 {

void
forceViewFormat(RenderSlot& slot, int format) {
    // Each eye is checked link by link (output, renderer, quad), and missing links are skipped.
    // Views already made keep their format; only views that setTexture makes later use the forced
    // one.
    for (EyeOutput* eye : {slot.left, slot.right}) {
        GraphicsClass* renderer = eye ? eye->dx.renderer() : nullptr;
        EyeQuad* quad = renderer ? renderer->eyeQuad() : nullptr;
        if (quad) {
            quad->fixedFormat = true;
            quad->viewFormat = static_cast<DXGI_FORMAT>(format);
        }
    }
}

void
setRightEyeSync(RenderSlot& slot, bool on) {
    // Only the right eye's mode is changed; the left eye keeps its own vsync value.
    GraphicsClass* renderer = slot.right ? slot.right->dx.renderer() : nullptr;
    if (renderer && renderer->mode())
        renderer->mode()->vsync = on;
}

} // namespace orvix::render::d3d11
