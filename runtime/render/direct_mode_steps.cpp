/*
 * Direct-mode steps of the outputs: the vertical-blank waiter of time-warp
 * mode 2, the presenter of mode 3, the interop bridge of an OpenGL host, the
 * wait for the eyes' surfaces and the blanking of the direct-mode displays.
 */
#include "render/direct_mode_steps.h"

#include "api/log.h"
#include "api/registry.h"
#include "directmode/direct_mode_driver.h"
#include "directmode/direct_mode_presenter.h"
#include "directmode/gl_interop_bridge.h"
#include "directmode/vblank_waiter.h"
#include "dm_driver.h"
#include "message_box.h"
#include "render/d3d11/eye_output.h"
#include "render/render_slots.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace orvix::directmode_steps {
namespace {

// Returns the eye's Direct3D object only when the output exists and is in driver direct mode, so
// every step below treats a windowed or missing eye as absent and does nothing for it.
render::d3d11::DXClass*
eyeOf(EyeOutput* output) {
    return output && output->dx.directMode() ? &output->dx : nullptr;
}

// Without an interop bridge the host's opaque pointer is its own ID3D11Texture2D; the const is
// dropped only to match the presenter's parameter.
ID3D11Texture2D*
hostTexture(const void* texture) {
    return static_cast<ID3D11Texture2D*>(const_cast<void*>(texture));
}

} // namespace

ID3D11Device*
attachInteropBridge(RenderSlot& slot, void* hostContext) {
    // The old bridge is moved to the retired list, not destroyed, before a new one is made.
    retireInteropBridge(slot); // attaching again makes a new bridge
    std::unique_ptr<GLInteropBridge> bridge =
        GLInteropBridge::create(hostContext ? *static_cast<void**>(hostContext) : nullptr);
    if (!bridge) {
        platform::showMessageBox(
            "attachDevice",
            "No Direct3D device for the OpenGL host in direct mode; the attach is abandoned.");
        return nullptr;
    }
    // From here the slot owns the raw bridge pointer; only retireInteropBridge takes it back out.
    slot.interopBridge = bridge.release();
    return slot.interopBridge->device();
}

int
panelValue(int h, int eye) {
    // Stays 0 when the callback does not run; any eye other than 0 reads the right panel.
    int value = 0;
    Registry::instance().withRecordQuiet(h, [&](HMDRecord& record, int) {
        value = eye == 0 ? record.ident.left.orientation : record.ident.right.orientation;
    });
    return value;
}

void
createVBlankWaiter(RenderSlot& slot, int /*h*/) {
    render::d3d11::DXClass* right = eyeOf(slot.right);
    // The waiter follows the right eye's display only; an existing waiter is kept, so a second
    // set-up makes none.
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
    // Any missing piece drops this frame silently: no waiter, a windowed eye, or a null host
    // texture.
    if (!slot.vblankWaiter || !leftEye || !rightEye || !left || !right) {
        return;
    }
    if (!slot.presenter) {
        // Made lazily on the first complete frame; when starting fails the frame is dropped and
        // the next frame tries again.
        slot.presenter = DirectModePresenter::start(*leftEye, *rightEye, *slot.vblankWaiter).release();
        if (!slot.presenter) {
            return;
        }
    }
    if (slot.interopBridge) {
        // An OpenGL host's names: their pixels reach the presenter through the bridge.
        ID3D11Texture2D* one = nullptr;
        ID3D11Texture2D* two[2] = {};
        // The same name for both eyes goes through the bridge once and is handed to the presenter
        // as both eyes; when bridging fails the presenter gets no frame.
        if (left == right && (one = bridgeOneTexture(slot, left))) {
            slot.presenter->hostFrame(one, one);
        } else if (left != right && bridgeTwoTextures(slot, left, right, two[0], two[1])) {
            slot.presenter->hostFrame(two[0], two[1]);
        }
        // Runs whether or not a frame was handed over, so the bridge never holds a frame past this
        // call.
        releaseBridgeFrame(slot);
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
bridgeOneTexture(RenderSlot& slot, const void* texture) {
    if (!slot.interopBridge || !texture) {
        return nullptr;
    }
    // The pointer is read to get the OpenGL texture name it points at.
    return slot.interopBridge->oneTexture(*static_cast<const uint32_t*>(texture));
}

bool
bridgeTwoTextures(RenderSlot& slot,
                  const void* leftTexture,
                  const void* rightTexture,
                  ID3D11Texture2D*& left,
                  ID3D11Texture2D*& right) {
    if (!slot.interopBridge || !leftTexture || !rightTexture) {
        return false;
    }
    return slot.interopBridge->twoTextures(*static_cast<const uint32_t*>(leftTexture),
                                           *static_cast<const uint32_t*>(rightTexture), left, right);
}

void
releaseBridgeFrame(RenderSlot& slot) {
    if (slot.interopBridge) {
        slot.interopBridge->endFrame();
    }
}

void
waitForDirectModeSurfaces(RenderSlot& slot) {
    const auto driver = directModeDriver();
    // Without a direct-mode driver there are no surfaces to wait for.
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
        // Each wait gets what is left of the shared budget: if the left eye's wait takes 300 ms,
        // the right eye's may take up to 700 ms.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const auto status =
            driver->waitEvent(event, static_cast<uint32_t>(std::max<int64_t>(0, left.count())));
        if (status == platform::dmdriver::kStatusWaitTimedOut) {
            platform::showMessageBox("Timeout", "Timeout");
            // A timeout ends the wait at once, so the right eye is not waited for after the left
            // one times out.
            return;
        }
    }
}

bool
blankDirectModeEyes(RenderSlot& slot) {
    // True as soon as one eye is in direct mode; windowed eyes are skipped and leave it false.
    bool blanked = false;
    for (EyeOutput* output : {slot.left, slot.right}) {
        render::d3d11::DXClass* eye = eyeOf(output);
        render::d3d11::D3D11Mode* mode = eye && eye->renderer() ? eye->renderer()->mode() : nullptr;
        if (!mode || !mode->directMode()) {
            continue;
        }
        mode->bindBackBuffer(0, 0);
        mode->clear();
        // Binding the back buffer first makes the clear and present act on the display's surface.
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
}

void
retireInteropBridge(RenderSlot& slot) {
    if (!slot.interopBridge) {
        return;
    }
    static std::mutex retiredMutex;
    // Never emptied: retired bridges live until the process ends, and the mutex serializes
    // additions to this shared list.
    static std::vector<std::unique_ptr<GLInteropBridge>> retired;
    // The bridge's textures go now; only the bridge and its device stay alive.
    slot.interopBridge->releaseTextures();
    std::lock_guard lock(retiredMutex);
    // The unique_ptr takes ownership of the raw pointer the slot held.
    retired.emplace_back(slot.interopBridge);
    slot.interopBridge = nullptr;
}

} // namespace orvix::directmode_steps
