/*
 * Render slots and the entry points that make and end them: initRender and
 * shutdownHmd.
 */
#include "render/render_slots.h"

#include "orvix.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "api/out_param.h"
#include "api/registry.h"
#include "render/gl/gl_window_output.h"

namespace orvix {
namespace {

std::mutex gSlotsMutex;
// A deque keeps slots in place as it grows. It is never destroyed: outputs still attached at
// exit would otherwise be torn down after the host closed its display connection.
std::deque<RenderSlot>& gSlots = *new std::deque<RenderSlot>;

} // namespace

void
ensureRenderSlots(size_t count) {
    std::lock_guard lock(gSlotsMutex);
    while (gSlots.size() < count) {
        gSlots.emplace_back();
    }
}

RenderSlot*
renderSlot(int h) {
    std::lock_guard lock(gSlotsMutex);
    if (h < 0 || static_cast<size_t>(h) >= gSlots.size()) {
        return nullptr;
    }
    return &gSlots[static_cast<size_t>(h)];
}

size_t
renderSlotCount() {
    std::lock_guard lock(gSlotsMutex);
    return gSlots.size();
}

} // namespace orvix

using namespace orvix;

extern "C" {

ORVIX_API void
initRender(int /*index*/, int* status) {
    if (getHMDDeviceCount() == 0) {
        initHMDDevices();
    }
    const size_t count = Registry::instance().count();
    if (count == 0) {
        if (status)
            *status = 3;
        return;
    }
    ensureRenderSlots(count);
    int result = 0;
    const bool registered = Registry::instance().withRecordQuiet(0, [&](HMDRecord& r, int) {
        if (std::strcmp(r.leftDisplay, "none") == 0 || std::strcmp(r.rightDisplay, "none") == 0) {
            result = 1;
        }
    });
    put(status, registered ? result : 4);
}

ORVIX_API void
shutdownHmd(int index) {
    if (index >= 0 && index < getHMDDeviceCount()) {
        setHMDIMU(index, false);
    }
    if (RenderSlot* slot = renderSlot(index)) {
        delete slot->glOutput;
        slot->glOutput = nullptr;
        slot->run.store(false);
        while (slot->ready.load()) {
            std::this_thread::yield();
        }
    }
    freeHMDDevices();
}

ORVIX_API void freeHMDDevice(int index) __attribute__((alias("shutdownHmd")));

} // extern "C"
