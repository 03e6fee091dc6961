/*
 * The Direct3D output's IPD read-out handler and its hand-over to the frames.
 */
#include "render/ipd_display.h"

#include "render/d3d11/eye_output.h"
#include "render/d3d11/ipd_readout.h"
#include "render/render_slots.h"

#include <chrono>
#include <mutex>

namespace orvix {
namespace {

// 100 ns units between 1601-01-01 and 1970-01-01.
constexpr int64_t kUnixEpochFileTime = 116'444'736'000'000'000;

// One mutex serialises the serial link's thread, which writes the read-out, against the frames,
// which read it.
std::mutex gMutex;
render::d3d11::IpdReadout gReadout; // guarded by gMutex
// Each eye output remembers the generation it last took, so a read-out is applied once per eye
// however many frames follow it.
uint64_t gGeneration = 0;           // guarded by gMutex; counts read-outs
int64_t gChangedAt = 0;             // guarded by gMutex

void
applyReadout(EyeOutput& eye, const std::wstring& text, const render::d3d11::EyeReadout& readout) {
    // Without a renderer nothing is applied, yet the caller still records the generation as taken
    // for that output.
    render::d3d11::GraphicsClass* renderer = eye.dx.renderer();
    if (!renderer) {
        return;
    }
    renderer->setImageOffset(readout.imageOffset);
    renderer->text = text;
    renderer->textX = readout.textX;
    renderer->textY = readout.textY;
    renderer->textSize = readout.textSize;
    renderer->textVisible = true;
}

} // namespace

void
ipdDisplayHandler(int /*index*/, int leftRaw, int rightRaw) {
    try {
        // The read-out and the time are made before locking, so the lock is held only for the
        // hand-over.
        render::d3d11::IpdReadout readout = render::d3d11::makeIpdReadout(leftRaw, rightRaw);
        const int64_t now = currentFileTime();
        std::lock_guard lock(gMutex);
        gReadout = std::move(readout);
        ++gGeneration;
        gChangedAt = now;
    } catch (...) {
        // Out of memory for the text: the eyes keep the read-out they have.
    }
}

int64_t
lastIpdChange() {
    std::lock_guard lock(gMutex);
    return gChangedAt;
}

int64_t
currentFileTime() {
    const auto sinceUnixEpoch = std::chrono::system_clock::now().time_since_epoch();
    // The Unix epoch itself gives 116444736000000000, and each later second adds 10,000,000.
    return kUnixEpochFileTime +
           std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(
               sinceUnixEpoch)
               .count();
}

void
refreshIpdReadouts(RenderSlot& slot, bool textOff, int64_t now) {
    std::lock_guard lock(gMutex);
    // Expiry is decided once per call for both eyes; applying a read-out sets the text visible,
    // and hide then turns it off again in the same call when the change has expired.
    const bool hide = textOff || render::d3d11::readoutExpired(gChangedAt, now);
    for (int eye = 0; eye < 2; ++eye) {
        EyeOutput* output = eye == 0 ? slot.left : slot.right;
        if (!output) {
            continue;
        }
        if (output->readoutGeneration != gGeneration) {
            applyReadout(*output, gReadout.text, eye == 0 ? gReadout.left : gReadout.right);
            output->readoutGeneration = gGeneration;
        }
        if (hide) {
            if (render::d3d11::GraphicsClass* renderer = output->dx.renderer()) {
                renderer->textVisible = false;
            }
        }
    }
}

} // namespace orvix
