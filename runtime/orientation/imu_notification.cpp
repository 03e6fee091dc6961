/*
 * The IMU sample notification: shifts the latest sample into the previous one,
 * stores the new one, runs the position tracker's calibration phase, then calls
 * the host's IMU callback with no lock held.
 */
#include "api/notifications.h"
#include "api/registry.h"
#include "orientation/clock.h"
#include "orientation/orientation_state.h"
#include "orientation/prediction.h"
#include "tracking/position_tracking.h"

namespace orvix {

void
onImuSample(int deviceId,
            unsigned t,
            std::chrono::steady_clock::time_point arrival,
            unsigned seq,
            double w,
            double x,
            double y,
            double z) {
    const Quaternion sample{narrowToFloat(x), narrowToFloat(y), narrowToFloat(z), narrowToFloat(w)};
    const int64_t arrivalNs = toNs(arrival);
    int index = -1;
    const bool known = Registry::instance().withDevice(deviceId, [&](HMDRecord& r, int i) {
        r.previousOrientation = r.orientation;
        r.previousSampleStamp = r.sampleStamp;
        r.sampleStamp = t;
        r.sampleTime = arrivalNs;
        r.orientation = sample;
        index = i;
    });
    if (!known) {
        return;
    }
    runCalibrationPhase(deviceId);
    if (CallbackIMU cb = imuCallback()) {
        cb(index, t, arrivalNs, seq, sample.x, sample.y, sample.z, sample.w);
    }
}

} // namespace orvix
