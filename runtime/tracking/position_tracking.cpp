/*
 * Position tracking exports. A tracking mode is kept per headset (-1 off, the
 * initial mode). Modes 0 and 1 need the tracking system; until one is
 * available to the runtime, starting it fails (-1), the position is the fixed
 * head position (0, 0, 1.2) and the orientation that of the IMU.
 */
#include "tracking/position_tracking.h"

#include "orvix.h"

#include "api/registry.h"

namespace orvix {
namespace {

constexpr float kHeadHeight = 1.2f;

/* Starts the tracking system; false when there is none. */
bool startTracker() {
    return false; // no tracking system is linked into this runtime
}

void writeFixedPosition(float *x, float *y, float *z) {
    if (x)
        *x = 0.0f;
    if (y)
        *y = 0.0f;
    if (z)
        *z = kHeadHeight;
}

} // namespace

bool positionTrackerInitialized() {
    return false; // it never starts without a tracking system
}

} // namespace orvix

using namespace orvix;

extern "C" {

ORVIX_API int initHMDPositionTracker(int index, int mode) {
    Registry &registry = Registry::instance();
    if (index < 0 || static_cast<size_t>(index) >= registry.count()) {
        return -2;
    }
    switch (mode) {
    case -1:
        return registry.withRecordQuiet(index, [](HMDRecord &r, int) { r.trackingMode = -1; }) ? 0 : -2;
    case 0:
    case 1:
        return startTracker() ? 0 : -1;
    default:
        return -1;
    }
}

ORVIX_API void getHMDPosition(int /*index*/, float *x, float *y, float *z) {
    writeFixedPosition(x, y, z);
}

ORVIX_API void getHMDPositionOrientation(
    int index, float *x, float *y, float *z, float *qx, float *qy, float *qz, float *qw) {
    int mode = 0;
    if (!Registry::instance().withRecordQuiet(index, [&](HMDRecord &r, int) { mode = r.trackingMode; })) {
        return;
    }
    if (mode != -1) {
        return; // the tracker modes are entered only once a tracking system started
    }
    writeFixedPosition(x, y, z);
    float q[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    getHMDQuaternion(index, &q[0], &q[1], &q[2], &q[3]);
    if (qx)
        *qx = -q[0];
    if (qy)
        *qy = q[1];
    if (qz)
        *qz = -q[2];
    if (qw)
        *qw = q[3];
}

ORVIX_API void setHMDPositionCalibration(void) {
}

} // extern "C"
