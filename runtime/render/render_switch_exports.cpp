/*
 * Exports of the render switches.
 */
#include "orvix.h"

#include "api/export_guard.h"
#include "render/render_state.h"

using namespace orvix;

extern "C" {

// The name differs from the field: on is stored as the graphics-device attach flag in the shared
// render state, which the output code reads.
ORVIX_API void
setNewApproach(bool on) {
    guardedVoid("setNewApproach", [&] { renderState().gfxDeviceAttach.store(on); });
}

ORVIX_API void
txtoff(bool off) {
    // True turns the text off for every output.
    guardedVoid("txtoff", [&] { renderState().textOff.store(off); });
}

ORVIX_API void
setUnity(bool on) {
    guardedVoid("setUnity", [&] { renderState().unityMode.store(on); });
}

ORVIX_API void
setUnreal(bool on) {
    guardedVoid("setUnreal", [&] { renderState().unrealMode.store(on); });
}

} // extern "C"
