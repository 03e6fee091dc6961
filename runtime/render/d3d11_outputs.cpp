/*
 * The Direct3D output's attach, frames and shutdown.
 */
#include "render/d3d11_outputs.h"

#include "api/log.h"
#include "directmode/direct_mode.h"
#include "ipd/ipd.h"
#include "message_box.h"
#include "orientation/orientation.h"
#include "render/d3d11/eye_output.h"
#include "render/d3d11_eye_setup.h"
#include "render/direct_mode_steps.h"
#include "render/ipd_display.h"
#include "render/render_slots.h"
#include "render/render_state.h"
#include "render/render_thread.h"
#include "render/warp/time_warp_frame.h"

#include <atomic>

namespace orvix {
namespace {

// Each eye target's size: the host viewport and the blanked back buffers use it.
constexpr float kEyeWidth = 2560.0f;
constexpr float kEyeHeight = 1440.0f;
// The view format forced into both eye quads on a Unity attach.
constexpr DXGI_FORMAT kUnityFormat = DXGI_FORMAT_R8G8B8A8_UNORM;

// The host device's immediate context, for the frames' viewport; one reference held while a
// Direct3D host is attached. Host's thread only.
ID3D11DeviceContext* gHostContext = nullptr;
// Set by finishAttach and cleared by releaseHostContext; atomic so direct3DAttached can read it
// from any thread.
std::atomic<bool> gAttached{false};

// Drops the held context reference, if any, and clears the attached flag. Calling it again only
// clears the flag again.
void
releaseHostContext() {
    if (gHostContext) {
        gHostContext->Release();
        gHostContext = nullptr;
    }
    gAttached.store(false);
}

/* The attach's last steps once the eye outputs are ready. */
void
finishAttach(int h, ID3D11Device* device) {
    // Releasing first keeps a re-attach from holding two references. GetImmediateContext adds the
    // reference held until releaseHostContext.
    releaseHostContext();
    device->GetImmediateContext(&gHostContext);
    switchImu(h, true, false);
    setRawIpdCallback(ipdDisplayHandler);
    // Set last, so direct3DAttached turns true only after every step before it.
    gAttached.store(true);
}

void
reportFailedAttach(const char* exportName) {
    platform::showMessageBox(exportName, "The eye outputs could not be set up.");
}

render::d3d11::GraphicsClass*
rendererOf(EyeOutput* eye) {
    return eye ? eye->dx.renderer() : nullptr;
}

// The host passes textures as untyped pointers; this casts them without any check of their type.
ID3D11Texture2D*
hostTexture(const void* texture) {
    return static_cast<ID3D11Texture2D*>(const_cast<void*>(texture));
}

/* Time-warp mode 3 needs the slot's vertical-blank waiter: with it the presenter takes the
 * frame (true); without it the mode drops to 1 for this frame and every later one. */
bool
presentedByPresenter(RenderSlot& slot, const void* left, const void* right) {
    // Any other mode leaves the frame to the caller's own drawing.
    if (renderState().timeWarpMode.load() != 3) {
        return false;
    }
    if (slot.vblankWaiter) {
        directmode_steps::presentThroughPresenter(slot, left, right);
        return true;
    }
    int mode = 3;
    // Changes 3 to 1 only if the mode is still 3, so a mode another thread set meanwhile stays.
    // Example: mode 3 and no waiter gives 1, and the next frame's check returns false at once.
    renderState().timeWarpMode.compare_exchange_strong(mode, 1);
    return false;
}

void
setHostViewport() {
    if (gHostContext) {
        // Covers the whole 2560 x 1440 eye with depth 0..1. Without a held context nothing is set.
        const D3D11_VIEWPORT viewport{0, 0, kEyeWidth, kEyeHeight, 0, 1};
        gHostContext->RSSetViewports(1, &viewport);
    }
}

/* Both eyes' warp parameters for mode and aspect, then the eye state into the renderers. */
void
setEyeWarps(RenderSlot& slot, uint32_t mode, float aspect) {
    // The callers pass mode 1 with the one-texture aspect, or mode 3 with the eye aspect for two
    // textures.
    for (int eye = 0; eye < 2; ++eye) {
        EyeWarpState& warp = slot.eyes[static_cast<size_t>(eye)];
        render::setWarpParameters(warp.prm, warp.timeWarp, mode, aspect, eye);
    }
    pushEyeState(slot);
}

/* The eyes of the two-texture frames, left then right, with their textures. */
template <typename Draw>
void
forEachEye(RenderSlot& slot, const void* left, const void* right, Draw&& draw) {
    // Eyes without an output or renderer are skipped; draw gets the eye index (0 left, 1 right)
    // and that eye's texture.
    for (int eye = 0; eye < 2; ++eye) {
        EyeOutput* output = eye == 0 ? slot.left : slot.right;
        if (render::d3d11::GraphicsClass* renderer = rendererOf(output)) {
            draw(eye, *renderer, hostTexture(eye == 0 ? left : right));
        }
    }
}

} // namespace

// Tears down any earlier attach, then makes the unset-up eye outputs and hands them to a new
// render thread. If the thread cannot start, a box is shown and finishAttach does not run.
void
attachDirect3D(int h, ID3D11Device* device, const char* leftMonitor, const char* rightMonitor) {
    RenderSlot* slot = renderSlot(h);
    if (!slot || !device) {
        log().printf(LogLevel::warn, "attachDevice: headset %d has %s", h,
                     slot ? "no device given" : "no render slot (call initRender first)");
        return;
    }
    tearDownDirect3D(*slot);
    slot->device = device;
    createEyeOutputs(*slot, leftMonitor, rightMonitor, false);
    std::unique_ptr<RenderThread> thread = RenderThread::start(*slot, h, device);
    if (!thread) {
        reportFailedAttach("attachDevice");
        return;
    }
    // The slot owns the thread as a raw pointer; stopRenderThread deletes it.
    slot->thread = thread.release();
    finishAttach(h, device);
}

// Sets the eye outputs up on the calling thread, with no render thread.
void
attachDirect3DHere(int h, ID3D11Device* device, const char* leftMonitor, const char* rightMonitor) {
    RenderSlot* slot = renderSlot(h);
    if (!slot || !device) {
        log().printf(LogLevel::warn, "attachDeviceNM: headset %d has %s", h,
                     slot ? "no device given" : "no render slot (call initRender first)");
        return;
    }
    tearDownDirect3D(*slot);
    const bool unity = renderState().unityMode.load();
    // Set before the outputs are made and set up. setUpEyeOutputs then picks start warp mode 1,
    // and in Unity mode the source is side by side.
    if (unity) {
        renderState().gfxDeviceAttach.store(true);
    }
    slot->device = device;
    createEyeOutputs(*slot, leftMonitor, rightMonitor, unity);
    // On failure the outputs are deleted again and ready stays false.
    if (!setUpEyeOutputs(*slot, h, device)) {
        tearDownEyeOutputs(*slot);
        reportFailedAttach("attachDeviceNM");
        return;
    }
    // Applied after set-up, so Unity's format replaces whatever set-up left in the quads.
    if (unity) {
        for (EyeOutput* output : {slot->left, slot->right}) {
            render::d3d11::EyeQuad* quad = rendererOf(output)->eyeQuad();
            quad->fixedFormat = true;
            quad->viewFormat = kUnityFormat;
        }
    }
    // Raised only once the outputs are complete; the frame paths do nothing while it is false.
    slot->ready.store(true);
    finishAttach(h, device);
}

// One texture feeds both eyes. Order: the presenter's turn, vertical blank, time-warp delta,
// texture, read-outs, direct-mode surfaces, warps, then both renders.
void
drawDirect3DOneTexture(RenderSlot& slot, int h, const void* texture) {
    if (!slot.ready.load() || !slot.left || !slot.right) {
        return;
    }
    if (presentedByPresenter(slot, texture, texture)) {
        return;
    }
    directmode_steps::waitForVBlank(slot);
    render::applyTimeWarpDelta(slot, h);

    ID3D11Texture2D* shown = directmode_steps::bridgeOneTexture(slot, texture);
    // Without a bridged texture the host's own texture is shown.
    if (!shown) {
        shown = hostTexture(texture);
    }
    for (EyeOutput* output : {slot.left, slot.right}) {
        output->dx.setTexture(shown);
    }
    refreshIpdReadouts(slot, renderState().textOff.load(), currentFileTime());
    if (directModeActive()) {
        directmode_steps::waitForDirectModeSurfaces(slot);
    }
    setEyeWarps(slot, 1, render::kAspectOneTexture);
    for (EyeOutput* output : {slot.left, slot.right}) {
        if (render::d3d11::GraphicsClass* renderer = rendererOf(output)) {
            renderer->render(true);
        }
    }
    directmode_steps::releaseBridgeFrame(slot);
}

void
drawDirect3DEyes(RenderSlot& slot, int h, const void* left, const void* right) {
    // The presenter's turn, the delta, the viewport and the read-outs all come before the ready
    // check. Waiting for vertical blank happens only in time-warp mode 2.
    if (presentedByPresenter(slot, left, right)) {
        return;
    }
    if (renderState().timeWarpMode.load() == 2) {
        directmode_steps::waitForVBlank(slot);
    }
    render::applyTimeWarpDelta(slot, h);
    setHostViewport();
    refreshIpdReadouts(slot, renderState().textOff.load(), currentFileTime());
    if (!slot.ready.load()) {
        return;
    }
    ID3D11Texture2D* bridgedLeft = nullptr;
    ID3D11Texture2D* bridgedRight = nullptr;
    // When bridging succeeds, the bridged textures replace the host's for their eyes and the
    // bridge frame is released afterwards.
    const bool bridged = directmode_steps::bridgeTwoTextures(slot, left, right, bridgedLeft, bridgedRight);
    setEyeWarps(slot, 3, render::kAspectEye);
    forEachEye(slot, left, right,
               [&](int eye, render::d3d11::GraphicsClass& renderer, ID3D11Texture2D* texture) {
                   renderer.setTexture(bridged ? (eye == 0 ? bridgedLeft : bridgedRight) : texture);
                   renderer.render(false);
               });
    if (bridged) {
        directmode_steps::releaseBridgeFrame(slot);
    }
}

// Sets the eye warp parameters but draws with no warp pass; no vertical-blank wait or time-warp
// delta.
void
drawDirect3DEyesWithoutWarp(RenderSlot& slot, const void* left, const void* right) {
    setHostViewport();
    refreshIpdReadouts(slot, renderState().textOff.load(), currentFileTime());
    if (!slot.ready.load()) {
        return;
    }
    setEyeWarps(slot, 3, render::kAspectEye);
    forEachEye(slot, left, right, [&](int, render::d3d11::GraphicsClass& renderer, ID3D11Texture2D* texture) {
        renderer.setTexture(texture);
        renderer.renderWithoutWarp();
    });
}

void
presentDirect3DEyes(RenderSlot& slot) {
    if (!slot.ready.load()) {
        return;
    }
    // Brings the renderers up to the slot's latest warp state before the swap chains present.
    pushEyeState(slot);
    for (EyeOutput* output : {slot.left, slot.right}) {
        if (output) {
            output->dx.present();
        }
    }
}

void
blankDirect3DEyes(RenderSlot& slot) {
    // When direct mode blanks the eyes itself, nothing else runs. Otherwise each eye clears and
    // presents a 2560 x 1440 back buffer.
    if (!slot.ready.load() || directmode_steps::blankDirectModeEyes(slot)) {
        return;
    }
    for (EyeOutput* output : {slot.left, slot.right}) {
        render::d3d11::GraphicsClass* renderer = rendererOf(output);
        if (renderer && renderer->mode()) {
            renderer->mode()->bindBackBuffer(static_cast<int>(kEyeWidth), static_cast<int>(kEyeHeight));
            renderer->mode()->clear();
            renderer->mode()->present();
        }
    }
}

// Deleting the thread object is the stop; the host context is released only if a thread existed.
void
stopRenderThread(RenderSlot& slot) {
    if (!slot.thread) {
        return;
    }
    delete slot.thread;
    slot.thread = nullptr;
    releaseHostContext();
}

void
tearDownDirect3D(RenderSlot& slot) {
    // With a render thread, stopping it is the whole tear-down here. Without one, existing eye
    // outputs are torn down and the host context released.
    if (slot.thread) {
        stopRenderThread(slot);
        return;
    }
    if (slot.left || slot.right) {
        tearDownEyeOutputs(slot);
        releaseHostContext();
    }
}

// True from a finished attach until the host context is released.
bool
direct3DAttached() {
    return gAttached.load();
}

} // namespace orvix
