/*
 * The outputs of the registered headsets. This build has the OpenGL
 * two-window output; the Direct3D eye outputs and the direct-mode bridge join
 * these branches with their outputs.
 */
#include "render/outputs.h"

#include <cstring>
#include <thread>

#include "api/headsets.h"
#include "api/log.h"
#include "api/out_param.h"
#include "api/panel_displays.h"
#include "api/registry.h"
#include "directmode/direct_mode.h"
#include "ipd/ipd.h"
#include "orientation/orientation.h"
#include "render/gl/gl_window_output.h"
#include "render/gl/warp_programs.h"
#include "render/render_slots.h"
#include "render/render_state.h"
#include "render/warp/time_warp_frame.h"

#include <GL/glx.h> // after GLEW's header, which must come before any other OpenGL header

namespace orvix {
namespace {

constexpr int kKindDirect3D11 = 0;
constexpr int kKindOpenGL = 2;

bool
isRegistered(int index) {
    return index >= 0 && static_cast<size_t>(index) < headsetCount();
}

/* The slot of a registered headset, or null. */
RenderSlot*
registeredSlot(int index) {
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
    delete slot->glOutput; // attaching again replaces the windows
    slot->glOutput = nullptr;
    slot->device = device;
    slot->glOutput = new render::GLWindowOutput;
    slot->glOutput->initialize(*static_cast<GLXContext*>(device), left, right);
}

/* The texture name an OpenGL frame passes by pointer. */
GLuint
textureName(const void* texture) {
    return *static_cast<const GLuint*>(texture);
}

void
drawOpenGL(RenderSlot& slot, const void* left, const void* right) {
    slot.glOutput->drawFrame(textureName(left), textureName(right),
                             ipdScreenPositions(render::kShiftHeadset));
}

} // namespace

void
initRenderSlots(int /*index*/, int* status) {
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
        switchImu(index, false, false);
    }
    if (RenderSlot* slot = renderSlot(index)) {
        delete slot->glOutput;
        slot->glOutput = nullptr;
        slot->run.store(false);
        while (slot->ready.load()) {
            std::this_thread::yield();
        }
    }
    freeHeadsets();
}

void
attachOutput(int index, int kind, void* device) {
    char left[kDisplayNameSize] = "none";
    char right[kDisplayNameSize] = "none";
    headsetMonitors(index, left, right);
    if (isNone(left) || isNone(right)) {
        return;
    }
    if (kind == kKindOpenGL && !directModeActive()) {
        attachOpenGL(index, device, left, right);
    } else if (kind == kKindOpenGL || kind == kKindDirect3D11) {
        log().printf(LogLevel::warn, "attachDevice: the %s output is not part of this build",
                     kind == kKindOpenGL ? "direct-mode OpenGL" : "Direct3D 11");
    }
}

void
drawSingleImage(int index, const void* texture) {
    if (index < 0 || static_cast<size_t>(index) >= renderSlotCount() || !texture) {
        return;
    }
    // One texture always goes through slot 0; index selects only the render pose.
    RenderSlot* slot = renderSlot(0);
    if (slot->glOutput) {
        drawOpenGL(*slot, texture, texture);
    }
}

void
drawEyeImages(int index, const void* left, const void* right) {
    RenderSlot* slot = registeredSlot(index);
    if (!slot || !left || !right) {
        return;
    }
    if (slot->glOutput) {
        drawOpenGL(*slot, left, right);
        return;
    }
    // Mode 3 needs the direct-mode presenter's vertical-blank waiter, which a slot of this
    // build never has: such a frame goes on as mode 1, and so do all later ones.
    int mode = 3;
    renderState().timeWarpMode.compare_exchange_strong(mode, 1);
    render::applyTimeWarpDelta(*slot, index);
}

void
drawEyeImagesWithoutTimeWarp(int index, const void* left, const void* right) {
    RenderSlot* slot = registeredSlot(index);
    if (slot && slot->glOutput && left && right) {
        drawOpenGL(*slot, left, right);
    }
}

bool
hasEyeRenderer(int index) {
    const RenderSlot* slot = registeredSlot(index);
    return slot && slot->left;
}

void
requestTimeWarp(int index, int flag) {
    RenderSlot* slot = registeredSlot(index);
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

} // namespace orvix
