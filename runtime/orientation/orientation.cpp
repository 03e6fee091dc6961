/*
 * Orientation switches, the predicted orientation and the IMU switch.
 */
#include "orientation/orientation.h"

#include <atomic>

#include "orientation/clock.h"
#include "orientation/prediction.h"

namespace orvix {
namespace {

// Prediction is on by default. Relaxed order is enough because no other data is published with
// this flag.
std::atomic<bool> gPrediction{true};
std::atomic<CallbackIMU> gImuCallback{nullptr};
// Null until the position tracking's calibration phase installs an observer.
std::atomic<SampleObserver> gSampleObserver{nullptr};

} // namespace

bool
predictionEnabled() {
    return gPrediction.load(std::memory_order_relaxed);
}

void
setPredictionEnabled(bool on) {
    gPrediction.store(on, std::memory_order_relaxed);
}

CallbackIMU
imuCallback() {
    return gImuCallback.load();
}

void
setImuCallback(CallbackIMU cb) {
    gImuCallback.store(cb);
}

SampleObserver
sampleObserver() {
    return gSampleObserver.load();
}

void
setSampleObserver(SampleObserver observer) {
    gSampleObserver.store(observer);
}

bool
headsetOrientation(int index, Quaternion& out) {
    const bool predict = predictionEnabled();
    // The flag is read once, before the lock, so a toggle during the call applies from the next
    // call.
    return Registry::instance().withRecord(index, [&](HMDRecord& r, int) {
        // The clock is read under the lock, after any sample stored before it.
        out = predict ? predictOrientation(r.orientation, r.previousOrientation, r.sampleStamp,
                                           r.previousSampleStamp, r.sampleTime, steadyNowNs())
                      : r.orientation;
        // Whatever is returned, predicted or not, is kept as the headset's render pose.
        r.lastOrientation = out;
    });
}

bool
switchImu(int index, bool enabled, bool reset) {
    int deviceId = 0;
    if (!Registry::instance().checkedDeviceId(index, deviceId)) {
        // When the index check fails, the call reports "nothing to do" as true.
        return true;
    }
    if (!Tethra::Imu(deviceId, enabled, reset, false)) {
        return false;
    }
    // The flag is only set after the link accepts the switch. If the device has left the registry
    // by then, nothing is recorded, yet the result is still true.
    Registry::instance().withDevice(deviceId, [&](HMDRecord& r, int) { r.imuStreaming = enabled; });
    return true;
}

} // namespace orvix
