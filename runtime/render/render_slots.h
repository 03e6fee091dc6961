/*
 * One render slot per registered headset, made by initRender and kept for the
 * library's lifetime: what the host attached, the outputs made for it, and the
 * per-eye lens-warp and time-warp state. A slot is ready while its Direct3D
 * eye outputs are usable; the run flag keeps their render thread going.
 *
 * Slots are used from the host's rendering thread (attach, frames, shutdown).
 * A render thread sets up and tears down the eye outputs while the host's
 * thread waits for it, and otherwise touches only ready and run.
 */
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "render/warp/time_warp_delta.h"
#include "render/warp/warp_parameters.h"

namespace orvix {

namespace render {
class GLWindowOutput;
}

/* The direct-mode pieces a slot may hold: the vertical-blank waiter (time-warp mode 2), the
 * presenter (time-warp mode 3) and the bridge that lets an OpenGL host use the Direct3D output. */
class VBlankWaiter;
class DirectModePresenter;
class GLInteropBridge;

/* The thread that owns a slot's Direct3D eye windows. */
class RenderThread;

/* A Direct3D eye output (window, swap chain and eye renderer); defined with that output. */
class EyeOutput;

/* What an eye renderer uses besides its texture: the time-warp flag, the delta rotation and
 * the warp parameters. */
struct EyeWarpState {
    bool timeWarp = false;
    render::Rotation delta;
    render::WarpParameters prm;
};

struct RenderSlot {
    std::atomic<bool> ready{false};
    std::atomic<bool> run{true};
    int32_t timeWarpRequest = 0; // last setHMDTimeWarp flag
    void* device = nullptr;      // what the host attached: its device, or for OpenGL its context pointer
    EyeOutput* left = nullptr;   // owned Direct3D eye outputs; null without them
    EyeOutput* right = nullptr;
    std::array<EyeWarpState, 2> eyes;           // left, right
    render::GLWindowOutput* glOutput = nullptr; // owned two-window OpenGL output, or null
    RenderThread* thread = nullptr;             // owned; null when the eye outputs have no thread
    VBlankWaiter* vblankWaiter = nullptr;       // owned direct-mode pieces, null without them
    DirectModePresenter* presenter = nullptr;
    GLInteropBridge* interopBridge = nullptr;
};

/* Appends slots until there are count; never removes one. */
void ensureRenderSlots(size_t count);
/* Slot h, or null when it does not exist. Slots are never freed, so the pointer stays valid. */
RenderSlot* renderSlot(int h);
/* The number of slots. */
size_t renderSlotCount();

} // namespace orvix
