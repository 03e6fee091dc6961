/*
 * A slot's Direct3D eye outputs: making, set-up, tear-down and warp state.
 */
#include "render/d3d11_eye_setup.h"

#include "directmode/direct_mode.h"
#include "ipd/ipd.h"
#include "projection/projection.h"
#include "render/d3d11/eye_output.h"
#include "render/direct_mode_steps.h"
#include "render/ipd_display.h"
#include "render/render_slots.h"
#include "render/render_state.h"

#include <algorithm>

namespace orvix {
namespace {

constexpr float kLhScale = 1.0f;
constexpr float kLhNear = 0.03f;

render::d3d11::GraphicsClass*
rendererOf(EyeOutput* eye) {
    return eye ? eye->dx.renderer() : nullptr;
}

/* The left-handed pair of headset h into both renderers' projections, which the time-warp
 * re-projection uses, so the re-projected image keeps the host's field of view. The pair is
 * written for column vectors; the renderers multiply row vectors (as the host's Direct3D
 * matrices do), so each matrix goes in transposed. */
void
loadLhProjections(RenderSlot& slot, int h) {
    adjustLhPairAt(h, kLhScale, kLhNear);
    for (int eye = 0; eye < 2; ++eye) {
        render::d3d11::GraphicsClass* renderer = rendererOf(eye == 0 ? slot.left : slot.right);
        if (renderer && renderer->mode()) {
            const float* m = lhPairMatrix(eye == 1);
            for (size_t row = 0; row < 4; ++row) {
                for (size_t column = 0; column < 4; ++column) {
                    renderer->mode()->projection[row * 4 + column] = m[column * 4 + row];
                }
            }
        }
    }
}

} // namespace

void
createEyeOutputs(RenderSlot& slot, const char* leftMonitor, const char* rightMonitor, bool sideBySide) {
    tearDownEyeOutputs(slot);
    const RenderState& state = renderState();
    const int outputMode = state.unityMode.load() ? 3 : state.gfxDeviceAttach.load() ? 2 : 0;
    auto make = [&](const char* monitor) {
        auto* eye = new EyeOutput;
        eye->monitor = monitor;
        eye->dx.monitorName = eye->monitor.c_str();
        eye->dx.outputMode = outputMode;
        eye->dx.sideBySideSource = sideBySide;
        return eye;
    };
    slot.left = make(leftMonitor);
    slot.right = make(rightMonitor);
}

bool
setUpEyeOutputs(RenderSlot& slot, int h, ID3D11Device* device) {
    const RenderState& state = renderState();
    const int32_t timeWarpMode = state.timeWarpMode.load();
    const bool directMode = directModeActive();
    bool made = true;
    for (int eye = 0; eye < 2; ++eye) {
        EyeOutput* output = eye == 0 ? slot.left : slot.right;
        // Both eyes are tried, so each one's failure is reported.
        made = output->dx.initialize(device, directmode_steps::panelValue(h, eye), 0, eye, directMode,
                                     timeWarpMode >= 1) &&
               made;
    }
    if (!made) {
        return false;
    }
    if (directMode && timeWarpMode == 2) {
        directmode_steps::createVBlankWaiter(slot, h);
    }
    for (EyeOutput* output : {slot.left, slot.right}) {
        render::d3d11::GraphicsClass* renderer = rendererOf(output);
        if (state.unrealMode.load()) {
            renderer->eyeQuad()->fixedFormat = true;
        }
        renderer->mode()->vsync = true;
    }
    if (timeWarpMode >= 1) {
        loadLhProjections(slot, h);
    }

    // The read-out starts with headset 0's IPD.
    RawIpd ipd;
    rawIpd(0, ipd);
    ipdDisplayHandler(0, ipd.left, ipd.right);

    const uint32_t warpMode = state.gfxDeviceAttach.load() ? 1 : 0;
    for (int eye = 0; eye < 2; ++eye) {
        EyeWarpState& warp = slot.eyes[static_cast<size_t>(eye)];
        warp = EyeWarpState{};
        warp.timeWarp = timeWarpMode >= 1;
        render::setWarpParameters(warp.prm, warp.timeWarp, warpMode, render::kAspectSideBySide, eye);
    }
    pushEyeState(slot);
    return true;
}

void
tearDownEyeOutputs(RenderSlot& slot) {
    // The presenter draws with the eyes and the waiter waits on the right eye's display: both
    // end before the eyes give their displays back.
    directmode_steps::releaseDirectModePieces(slot);
    for (EyeOutput** eye : {&slot.left, &slot.right}) {
        if (*eye) {
            (*eye)->dx.shutdown();
            delete *eye;
            *eye = nullptr;
        }
    }
    slot.ready.store(false);
}

void
pushEyeState(RenderSlot& slot) {
    for (int eye = 0; eye < 2; ++eye) {
        render::d3d11::GraphicsClass* renderer = rendererOf(eye == 0 ? slot.left : slot.right);
        if (!renderer) {
            continue;
        }
        const EyeWarpState& warp = slot.eyes[static_cast<size_t>(eye)];
        renderer->timeWarp = warp.timeWarp;
        renderer->setDeltaOrientation(warp.delta.x, warp.delta.y, warp.delta.z, warp.delta.w);
        const float prm[4] = {warp.prm.x, warp.prm.y, warp.prm.z, warp.prm.w};
        renderer->setWarpParameters(prm);
    }
}

} // namespace orvix
