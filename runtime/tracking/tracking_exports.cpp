/*
 * Position tracking exports.
 */
#include "orvix.h"

#include "api/export_guard.h"
#include "api/out_param.h"
#include "tracking/position_tracking.h"

using namespace orvix;

namespace {

// Both position exports go through this, so each reports p[0], p[1], p[2] as x, y, z unchanged;
// any change of frame happens before p gets here.
void
writePosition(float* x, float* y, float* z, const tracking::Position& p) {
    put(x, p[0]);
    put(y, p[1]);
    put(z, p[2]);
}

} // namespace

extern "C" {

ORVIX_API int
initHMDPositionTracker(int index, int mode) {
    // -1 is the failure result handed to the guard, in place of what startPositionTracking
    // returns.
    return guarded("initHMDPositionTracker", -1, [&] { return startPositionTracking(index, mode); });
}

ORVIX_API void
getHMDPosition(int /*index*/, float* x, float* y, float* z) {
    // The index is ignored: the position comes from headsetPosition alone.
    guardedVoid("getHMDPosition", [&] { writePosition(x, y, z, headsetPosition()); });
}

ORVIX_API void
getHMDPositionOrientation(
    int index, float* x, float* y, float* z, float* qx, float* qy, float* qz, float* qw) {
    guardedVoid("getHMDPositionOrientation", [&] {
        tracking::Position p;
        tracking::Orientation q;
        // Without a pose, none of the seven outputs is written, so callers keep whatever the
        // pointers already held.
        if (!headsetPose(index, p, q))
            return;
        writePosition(x, y, z, p);
        // The quaternion goes out in Orientation's own x, y, z, w order.
        put(qx, q[0]);
        put(qy, q[1]);
        put(qz, q[2]);
        put(qw, q[3]);
    });
}

ORVIX_API void
setHMDPositionCalibration(void) {
    guardedVoid("setHMDPositionCalibration", [] { recalibratePosition(); });
}

} // extern "C"
