/*
 * The time-warp step of a frame.
 */
#include "render/warp/time_warp_frame.h"

#include "api/registry.h"
#include "orientation/orientation.h"
#include "render/render_slots.h"
#include "render/render_state.h"
#include "render/warp/time_warp_delta.h"

namespace orvix::render {

void
applyTimeWarpDelta(RenderSlot& slot, int h) {
    // Stays all zeros when the record callback does not run, which the header gives as the case of
    // a headset that is not registered.
    float rendered[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    Registry::instance().withRecordQuiet(h, [&](HMDRecord& record, int) {
        const Quaternion& q = record.lastOrientation;
        rendered[0] = q.x;
        rendered[1] = q.y;
        rendered[2] = q.z;
        rendered[3] = q.w;
    });
    float current[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    Quaternion now;
    // When no current orientation is read, current stays all zeros. Every term of the product then
    // carries a component of q, so the delta is (0, 0, 0, 0).
    if (headsetOrientation(h, now)) {
        current[0] = now.x;
        current[1] = now.y;
        current[2] = now.z;
        current[3] = now.w;
    }

    const Rotation delta = timeWarpDelta(rendered, current);
    // Both eyes get the delta whatever the mode; only their timeWarp flag depends on it.
    const bool on = renderState().timeWarpMode.load() >= 1;
    for (EyeWarpState& eye : slot.eyes) {
        eye.delta = delta;
        eye.timeWarp = on;
    }
}

} // namespace orvix::render
