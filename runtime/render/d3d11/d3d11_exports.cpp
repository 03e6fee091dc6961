/*
 * Exports of the Direct3D output's settings.
 */
#include "orvix.h"

#include "api/export_guard.h"
#include "api/headsets.h"
#include "render/d3d11/slot_settings.h"

using namespace orvix;

namespace {

/* Slot h when h is a registered headset with a slot. */
RenderSlot*
settableSlot(int h) {
    const size_t registered = headsetCount() & 0xFFFF;
    return h >= 0 && static_cast<size_t>(h) < registered ? renderSlot(h) : nullptr;
}

} // namespace

extern "C" {

ORVIX_API void
forceHMDDXGIColorFormat(int h, int format) {
    guardedVoid("forceHMDDXGIColorFormat", [&] {
        if (RenderSlot* slot = settableSlot(h))
            render::d3d11::forceViewFormat(*slot, format);
    });
}

ORVIX_API void
testHMDSync(int h, bool on) {
    guardedVoid("testHMDSync", [&] {
        if (RenderSlot* slot = settableSlot(h))
            render::d3d11::setRightEyeSync(*slot, on);
    });
}

} // extern "C"
