/*
 * Orientation exports: the predicted head orientation, the IMU switches sent
 * through the serial link, the IMU callback, and the wall clock.
 */
#include "orvix.h"

#include <atomic>
#include <chrono>

#include "api/out_param.h"
#include "api/registry.h"
#include "orientation/clock.h"
#include "orientation/orientation_state.h"
#include "orientation/prediction.h"

namespace orvix {
namespace {

std::atomic<bool> gPrediction{true};
std::atomic<CallbackIMU> gImuCallback{nullptr};

/* The index check, then Tethra::Imu with the headset's device id (1 on a bad index). */
bool
sendImu(int index, bool enabled, bool reset) {
    int deviceId = 0;
    if (!Registry::instance().checkedDeviceId(index, deviceId)) {
        return true;
    }
    try {
        return Tethra::Imu(deviceId, enabled, reset, false);
    } catch (...) {
        return false;
    }
}

bool
indexCheckOnly(int index) {
    return !Registry::instance().withRecord(index, [](HMDRecord&, int) {});
}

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

} // namespace orvix

using namespace orvix;

extern "C" {

ORVIX_API void
getHMDQuaternion(int index, float* x, float* y, float* z, float* w) {
    const bool predict = predictionEnabled();
    Quaternion q;
    const bool ok = Registry::instance().withRecord(index, [&](HMDRecord& r, int) {
        // The clock is read under the lock, after any sample stored before it.
        q = predict ? predictOrientation(r.orientation, r.previousOrientation, r.sampleStamp,
                                         r.previousSampleStamp, r.sampleTime, steadyNowNs())
                    : r.orientation;
        r.lastOrientation = q;
    });
    if (!ok) {
        return;
    }
    put(x, q.x);
    put(y, q.y);
    put(z, q.z);
    put(w, q.w);
}

ORVIX_API void
setHMDIMUPrediciton(bool on) {
    setPredictionEnabled(on);
}

ORVIX_API bool
setHMDIMU(int index, bool enable) {
    return sendImu(index, enable, false);
}

ORVIX_API bool
setHMDTracking(int index, bool enable) {
    return sendImu(index, enable, false);
}

ORVIX_API bool
resetHMDIMU(int index) {
    return sendImu(index, true, true);
}

ORVIX_API bool
setHMDIMUmag(int index, bool /*enable*/) {
    return indexCheckOnly(index);
}

ORVIX_API void
setCallbackIMU(CallbackIMU cb) {
    if (!indexCheckOnly(0)) {
        setImuCallback(cb);
    }
}

ORVIX_API bool
setCallbackIMUwithTime(int index, void* /*cb*/) {
    return indexCheckOnly(index);
}

ORVIX_API bool setCallbackButtons(int index, void* cb) __attribute__((alias("setCallbackIMUwithTime")));

ORVIX_API void
setHmdSensor(int /*index*/, unsigned /*value*/) {
}

ORVIX_API int64_t
getNow(void) {
    return toFileTime(std::chrono::system_clock::now());
}

} // extern "C"
