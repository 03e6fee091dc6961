/*
 * Direct-mode steps of the outputs: the vertical-blank waiter of time-warp
 * mode 2, the presenter of mode 3, the wait for the eyes' surfaces and the
 * blanking of the direct-mode displays. OpenGL hosts have no bridge into the
 * direct-mode output in this build: their attach stops with a message.
 */
#include "render/direct_mode_steps.h"

#include "api/log.h"
#include "api/registry.h"
#include "directmode/direct_mode_driver.h"
#include "directmode/direct_mode_presenter.h"
#include "directmode/vblank_waiter.h"
#include "dm_driver.h"
#include "message_box.h"
#include "render/d3d11/eye_output.h"
#include "render/render_slots.h"

#include <chrono>

namespace orvix::directmode_steps {
namespace {

render::d3d11::DXClass*
eyeOf(EyeOutput* output) {
    return output && output->dx.directMode() ? &output->dx : nullptr;
}

ID3D11Texture2D*
hostTexture(const void* texture) {
    return static_cast<ID3D11Texture2D*>(const_cast<void*>(texture));
}

} // namespace

ID3D11Device*
attachInteropBridge(RenderSlot& /*slot*/, void* /*hostContext*/) {
    platform::showMessageBox("attachDevice",
                             "Direct mode has no OpenGL interop in this build; the attach is abandoned.");
    return nullptr;
}

int
panelValue(int h, int eye) {
    int value = 0;
    Registry::instance().withRecordQuiet(h, [&](HMDRecord& record, int) {
        value = eye == 0 ? record.ident.left.orientation : record.ident.right.orientation;
    });
    return value;
}

void
createVBlankWaiter(RenderSlot& slot, int /*h*/) {
    render::d3d11::DXClass* right = eyeOf(slot.right);
    if (!right || slot.vblankWaiter) {
        return;
    }
    slot.vblankWaiter =
        VBlankWaiter::create(directModeDriver(), right->directModeDisplay()->displayId).release();
}

void
presentThroughPresenter(RenderSlot& slot, const void* left, const void* right) {
    render::d3d11::DXClass* leftEye = eyeOf(slot.left);
    render::d3d11::DXClass* rightEye = eyeOf(slot.right);
    if (!slot.vblankWaiter || !leftEye || !rightEye || !left || !right) {
        return;
    }
    if (!slot.presenter) {
        slot.presenter = DirectModePresenter::start(*leftEye, *rightEye, *slot.vblankWaiter).release();
        if (!slot.presenter) {
            return;
        }
    }
    if (left == right) {
        slot.presenter->hostFrame(hostTexture(left));
    } else {
        slot.presenter->hostFrame(hostTexture(left), hostTexture(right));
    }
}

void
waitForVBlank(RenderSlot& slot) {
    if (slot.vblankWaiter) {
        slot.vblankWaiter->wait();
    }
}

ID3D11Texture2D*
bridgeOneTexture(RenderSlot& /*slot*/, const void* /*texture*/) {
    return nullptr;
}

bool
bridgeTwoTextures(RenderSlot& /*slot*/,
                  const void* /*leftTexture*/,
                  const void* /*rightTexture*/,
                  ID3D11Texture2D*& /*left*/,
                  ID3D11Texture2D*& /*right*/) {
    return false;
}

void
releaseBridgeFrame(RenderSlot& /*slot*/) {
}

void
waitForDirectModeSurfaces(RenderSlot& slot) {
    const auto driver = directModeDriver();
    if (!driver) {
        return;
    }
    // Both eyes' frame events within one 1000 ms budget, as one wait for all of them would.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
    for (EyeOutput* output : {slot.left, slot.right}) {
        render::d3d11::DXClass* eye = eyeOf(output);
        const render::d3d11::D3D11Mode* mode = eye && eye->renderer() ? eye->renderer()->mode() : nullptr;
        // The event follows the eye's flips: before its first flip there is nothing to wait for.
        if (!mode || !mode->frameEvent() || mode->flipCount() == 0) {
            continue;
        }
        void* event = mode->frameEvent();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const auto status =
            driver->waitEvent(event, static_cast<uint32_t>(std::max<int64_t>(0, left.count())));
        if (status == platform::dmdriver::kStatusWaitTimedOut) {
            platform::showMessageBox("Timeout", "Timeout");
            return;
        }
    }
}

bool
blankDirectModeEyes(RenderSlot& slot) {
    bool blanked = false;
    for (EyeOutput* output : {slot.left, slot.right}) {
        render::d3d11::DXClass* eye = eyeOf(output);
        render::d3d11::D3D11Mode* mode = eye && eye->renderer() ? eye->renderer()->mode() : nullptr;
        if (!mode || !mode->directMode()) {
            continue;
        }
        mode->bindBackBuffer(0, 0);
        mode->clear();
        mode->present();
        blanked = true;
    }
    return blanked;
}

void
releaseDirectModePieces(RenderSlot& slot) {
    // The presenter draws with the eyes and waits on the waiter: it goes first.
    delete slot.presenter;
    slot.presenter = nullptr;
    delete slot.vblankWaiter;
    slot.vblankWaiter = nullptr;
    slot.interopBridge = nullptr;
}

} // namespace orvix::directmode_steps
