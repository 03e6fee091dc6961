/*
 * The render switches and their exports.
 */
#include "orvix.h"

#include "render/render_state.h"

namespace orvix {

RenderState&
renderState() {
    static RenderState state;
    return state;
}

} // namespace orvix

using namespace orvix;

extern "C" {

ORVIX_API void
setNewApproach(bool on) {
    renderState().gfxDeviceAttach.store(on);
}

ORVIX_API void
txtoff(bool off) {
    renderState().textOff.store(off);
}

ORVIX_API void
setUnity(bool on) {
    renderState().unityMode.store(on);
}

ORVIX_API void
setUnreal(bool on) {
    renderState().unrealMode.store(on);
}

} // extern "C"
