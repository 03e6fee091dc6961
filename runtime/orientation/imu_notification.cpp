/*
 * The IMU sample notification: shifts the latest sample into the previous one,
 * stores the new one, runs the sample observer (the position tracker's
 * calibration phase), then calls the host's IMU callback with no lock held. A sample with a component that is
 * not finite (or beyond the float range) is dropped: the latest good one stays.
 */
#include "api/log.h"
#include "api/notifications.h"
#include "api/registry.h"
#include "orientation/clock.h"
#include "orientation/orientation.h"
#include "orientation/prediction.h"

#include <cmath>

namespace orvix {
namespace {

bool
isFinite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

} // namespace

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
    if (!isFinite(sample)) {
        log().printf(LogLevel::debug,
                     "orvix: headset COM%d: IMU sample %u dropped: (%g, %g, %g, %g) is not finite", deviceId,
                     seq, x, y, z, w);
        return;
    }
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
    if (SampleObserver observe = sampleObserver()) {
        observe(deviceId);
    }
    if (CallbackIMU cb = imuCallback()) {
        cb(index, t, arrivalNs, seq, sample.x, sample.y, sample.z, sample.w);
    }
}

} // namespace orvix
