/*
 * The entry points that attach a host's graphics device to a render slot and
 * hand it frames. This build has the OpenGL two-window output; the Direct3D
 * eye outputs and the direct-mode bridge join these branches with their
 * outputs.
 */
#include "orvix.h"
#include "orvix_render.h"

#include "api/registry.h"
#include "directmode/direct_mode.h"
#include "render/gl/gl_window_output.h"
#include "render/render_slots.h"
#include "render/render_state.h"
#include "render/warp/time_warp_frame.h"

#include <GL/glx.h>

#include <cstdio>
#include <cstring>

using namespace orvix;

namespace {

constexpr int kKindDirect3D11 = 0;
constexpr int kKindOpenGL = 2;

bool
isRegistered(int index) {
    return index >= 0 && static_cast<size_t>(index) < Registry::instance().count();
}

void
attachOpenGL(int index, void* device, const char* left, const char* right) {
    RenderSlot* slot = renderSlot(index);
    if (!slot) {
        std::fprintf(stderr, "attachDevice: headset %d has no render slot (call initRender first)\n", index);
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

} // namespace

extern "C" {

ORVIX_API void
attachDevice(int index, int kind, void* device) {
    char left[32] = "none";
    char right[32] = "none";
    getHMDMonitors(index, left, right);
    if (std::strcmp(left, "none") == 0 || std::strcmp(right, "none") == 0) {
        return;
    }
    if (kind == kKindOpenGL && !directModeActive()) {
        attachOpenGL(index, device, left, right);
    } else if (kind == kKindOpenGL || kind == kKindDirect3D11) {
        std::fprintf(stderr, "attachDevice: the %s output is not part of this build\n",
                     kind == kKindOpenGL ? "direct-mode OpenGL" : "Direct3D 11");
    }
}

ORVIX_API void
attachHMDGfxDevice(int index, int kind, void* device) {
    renderState().gfxDeviceAttach.store(true);
    attachDevice(index, kind, device);
}

ORVIX_API void
drawHMDImage(int index, void* texture) {
    if (index < 0 || static_cast<size_t>(index) >= renderSlotCount() || !texture) {
        return;
    }
    // One texture always goes through slot 0; index selects only the render pose.
    RenderSlot* slot = renderSlot(0);
    if (slot->glOutput) {
        slot->glOutput->drawFrame(textureName(texture), textureName(texture));
    }
}

ORVIX_API void DrawImage(int index, void* texture) __attribute__((alias("drawHMDImage")));

ORVIX_API void
drawImageLR(int index, void* left, void* right) {
    RenderSlot* slot = isRegistered(index) ? renderSlot(index) : nullptr;
    if (!slot || !left || !right) {
        return;
    }
    if (slot->glOutput) {
        slot->glOutput->drawFrame(textureName(left), textureName(right));
        return;
    }
    // Mode 3 needs the direct-mode presenter's vertical-blank waiter, which a slot of this
    // build never has: such a frame goes on as mode 1, and so do all later ones.
    int mode = 3;
    renderState().timeWarpMode.compare_exchange_strong(mode, 1);
    render::applyTimeWarpDelta(*slot, index);
}

ORVIX_API void drawHMDImageLR(int index, void* left, void* right) __attribute__((alias("drawImageLR")));

ORVIX_API void
drawImageLRnoW(int index, void* left, void* right) {
    RenderSlot* slot = isRegistered(index) ? renderSlot(index) : nullptr;
    if (slot && slot->glOutput && left && right) {
        slot->glOutput->drawFrame(textureName(left), textureName(right));
    }
}

ORVIX_API bool
isRenderer(int index) {
    const RenderSlot* slot = isRegistered(index) ? renderSlot(index) : nullptr;
    return slot && slot->left;
}

} // extern "C"
