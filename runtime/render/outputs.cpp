/*
 * The outputs of the registered headsets: the OpenGL two-window output here,
 * the Direct3D eye outputs in d3d11_outputs.cpp, and the direct-mode pieces
 * through direct_mode_steps.h.
 */
#include "render/outputs.h"

#include <cstring>

#include "api/headsets.h"
#include "api/log.h"
#include "api/out_param.h"
#include "api/panel_displays.h"
#include "api/registry.h"
#include "directmode/direct_mode.h"
#include "ipd/ipd.h"
#include "orientation/orientation.h"
#include "render/gl/gl_window_output.h"
#include "render/d3d11_outputs.h"
#include "render/direct_mode_steps.h"
#include "render/gl/warp_programs.h"
#include "render/render_slots.h"
#include "render/render_state.h"
#include "render/warp/time_warp_frame.h"

#include <GL/glx.h> // after GLEW's header, which must come before any other OpenGL header

namespace orvix {
namespace {

// Only these two kind codes lead anywhere in attachOutput; any other value does nothing.
constexpr int kKindDirect3D11 = 0;
constexpr int kKindOpenGL = 2;

bool
isRegistered(int index) {
    // The sign is checked before the cast, so a negative index never becomes a huge size_t.
    return index >= 0 && static_cast<size_t>(index) < headsetCount();
}

/* The slot of a registered headset, or null. */
RenderSlot*
registeredSlot(int index) {
    // Even for a registered headset renderSlot may give null, for instance before initRender made
    // the slots.
    return isRegistered(index) ? renderSlot(index) : nullptr;
}

bool
isNone(const char* name) {
    return std::strcmp(name, "none") == 0;
}

void
attachOpenGL(int index, void* device, const char* left, const char* right) {
    RenderSlot* slot = renderSlot(index);
    if (!slot) {
        log().printf(LogLevel::warn, "attachDevice: headset %d has no render slot (call initRender first)",
                     index);
        return;
    }
    if (!device) {
        return;
    }
    // The old output is deleted first, closing its windows before new ones open on the same
    // monitors.
    delete slot->glOutput; // attaching again replaces the windows
    slot->glOutput = nullptr;
    slot->device = device;
    slot->glOutput = new render::GLWindowOutput;
    // device points at the host's GLXContext; initialize's result is not checked, so an output
    // that returned -1 stays attached and draws with whatever windows it made.
    slot->glOutput->initialize(*static_cast<GLXContext*>(device), left, right);
}

/* The texture name an OpenGL frame passes by pointer. */
GLuint
textureName(const void* texture) {
    // The texture is passed as a pointer to its name, not as the name itself, so it is
    // dereferenced here.
    return *static_cast<const GLuint*>(texture);
}

void
drawOpenGL(RenderSlot& slot, const void* left, const void* right) {
    // The lens shift always comes from headset 0, whichever slot is drawn.
    slot.glOutput->drawFrame(textureName(left), textureName(right),
                             ipdScreenPositions(render::kShiftHeadset));
}

} // namespace

void
initRenderSlots(int /*index*/, int* status) {
    // The registry is loaded only when empty, so repeated calls reuse the headsets already found.
    if (headsetCount() == 0) {
        initHeadsets();
    }
    const size_t count = headsetCount();
    if (count == 0) {
        put(status, 3);
        return;
    }
    ensureRenderSlots(count);
    int result = 0;
    // Only headset 0's record is examined: a left or right display named "none" gives 1, and no
    // record 0 at all gives 4.
    const bool registered = Registry::instance().withRecordQuiet(0, [&](HMDRecord& r, int) {
        if (isNone(r.leftDisplay) || isNone(r.rightDisplay)) {
            result = 1;
        }
    });
    put(status, registered ? result : 4);
}

void
shutdownOutputs(int index) {
    if (isRegistered(index)) {
        // The IMU is switched only for a registered index, but the slot is closed and the registry
        // freed whatever the index.
        switchImu(index, false, false);
    }
    if (RenderSlot* slot = renderSlot(index)) {
        // The OpenGL output goes before the render thread is stopped, and the registry is freed
        // last.
        delete slot->glOutput;
        slot->glOutput = nullptr;
        stopRenderThread(*slot);
    }
    freeHeadsets();
}

void
shutdownOutputsKeepingRegistry(int index) {
    if (isRegistered(index)) {
        switchImu(index, false, false);
    }
    if (RenderSlot* slot = renderSlot(index)) {
        stopRenderThread(*slot);
    }
}

void
shutdownOutputsWithoutThread(int index) {
    // Unlike shutdownOutputs, the registry is freed before the Direct3D outputs are torn down.
    freeHeadsets();
    if (RenderSlot* slot = renderSlot(index)) {
        tearDownDirect3D(*slot);
    }
}

void
attachOutput(int index, int kind, void* device) {
    // The buffers start as "none", so a headset whose monitors are not filled in counts as having
    // no panel display.
    char left[kDisplayNameSize] = "none";
    char right[kDisplayNameSize] = "none";
    headsetMonitors(index, left, right);
    if (isNone(left) || isNone(right)) {
        return;
    }
    // Only an OpenGL host outside direct mode gets the window output; in direct mode it falls
    // through to the bridge below.
    if (kind == kKindOpenGL && !directModeActive()) {
        attachOpenGL(index, device, left, right);
        return;
    }
    if (kind == kKindOpenGL) {
        // An OpenGL host in direct mode uses the Direct3D output through the interop bridge.
        RenderSlot* slot = renderSlot(index);
        ID3D11Device* bridged =
            slot && device ? directmode_steps::attachInteropBridge(*slot, device) : nullptr;
        if (!bridged) {
            log().printf(LogLevel::warn, "attachDevice: no direct-mode bridge for the OpenGL host");
            return;
        }
        // The bridge's device is then attached exactly as a Direct3D host's device would be.
        attachDirect3D(index, bridged, left, right);
    } else if (kind == kKindDirect3D11) {
        if (RenderSlot* slot = renderSlot(index)) {
            directmode_steps::retireInteropBridge(*slot); // a Direct3D host's frames need no bridge
        }
        attachDirect3D(index, static_cast<ID3D11Device*>(device), left, right);
    }
}

void
attachOutputHere(int index, void* device) {
    char left[kDisplayNameSize] = "none";
    char right[kDisplayNameSize] = "none";
    headsetMonitors(index, left, right);
    // In direct mode the attach goes ahead even when a panel has no display.
    if (!directModeActive() && (isNone(left) || isNone(right))) {
        return;
    }
    attachDirect3DHere(index, static_cast<ID3D11Device*>(device), left, right);
}

void
presentOutputsAgain(int index) {
    if (RenderSlot* slot = renderSlot(index)) {
        presentDirect3DEyes(*slot);
    }
}

void
suspendOutputs(int index, bool suspend) {
    // Resuming only reloads the registry when it is empty; nothing is redrawn here.
    if (!suspend) {
        if (headsetCount() == 0) {
            initHeadsets();
        }
        return;
    }
    freeHeadsets();
    if (RenderSlot* slot = renderSlot(index)) {
        blankDirect3DEyes(*slot);
    }
}

void
drawSingleImage(int index, const void* texture) {
    // index is checked against the slot count only, not against registration, since it chooses
    // just the pose.
    if (index < 0 || static_cast<size_t>(index) >= renderSlotCount() || !texture) {
        return;
    }
    // One texture always goes through slot 0; index selects only the render pose.
    RenderSlot* slot = renderSlot(0);
    // With an OpenGL output the same texture goes to both windows, and the Direct3D one-texture
    // path still runs afterwards.
    if (slot->glOutput) {
        drawOpenGL(*slot, texture, texture);
    }
    drawDirect3DOneTexture(*slot, index, texture);
}

void
drawEyeImages(int index, const void* left, const void* right) {
    RenderSlot* slot = registeredSlot(index);
    if (!slot || !left || !right) {
        return;
    }
    // An OpenGL output takes the frame alone; the Direct3D path is skipped.
    if (slot->glOutput) {
        drawOpenGL(*slot, left, right);
        return;
    }
    drawDirect3DEyes(*slot, index, left, right);
}

void
drawEyeImagesWithoutTimeWarp(int index, const void* left, const void* right) {
    RenderSlot* slot = registeredSlot(index);
    if (!slot || !left || !right) {
        return;
    }
    if (slot->glOutput) {
        drawOpenGL(*slot, left, right);
        return;
    }
    drawDirect3DEyesWithoutWarp(*slot, left, right);
}

bool
hasEyeRenderer(int index) {
    const RenderSlot* slot = registeredSlot(index);
    // Only the left eye output is checked.
    return slot && slot->left;
}

void
requestTimeWarp(int index, int flag) {
    RenderSlot* slot = registeredSlot(index);
    if (!slot) {
        return;
    }
    // The request is always stored, but the eyes' flags change only when both eye outputs exist;
    // any nonzero flag turns time warp on.
    slot->timeWarpRequest = flag;
    if (slot->left && slot->right) {
        for (EyeWarpState& eye : slot->eyes) {
            eye.timeWarp = flag != 0;
        }
    }
}

} // namespace orvix
