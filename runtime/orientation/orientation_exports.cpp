/*
 * Orientation exports: the predicted head orientation, the IMU switches sent
 * through the serial link, the IMU callback, and the wall clock.
 */
#include "orvix.h"

#include <chrono>

#include "api/export_guard.h"
#include "api/out_param.h"
#include "api/registry.h"
#include "orientation/clock.h"
#include "orientation/orientation.h"

using namespace orvix;

extern "C" {

ORVIX_API void
getHMDQuaternion(int index, float* x, float* y, float* z, float* w) {
    guardedVoid("getHMDQuaternion", [&] {
        Quaternion q;
        // When the index check fails, none of the four outputs is written.
        if (!headsetOrientation(index, q)) {
            return;
        }
        put(x, q.x);
        put(y, q.y);
        put(z, q.z);
        put(w, q.w);
    });
}

ORVIX_API void
setHMDIMUPrediciton(bool on) {
    guardedVoid("setHMDIMUPrediciton", [&] { setPredictionEnabled(on); });
}

ORVIX_API bool
setHMDIMU(int index, bool enable) {
    return guarded("setHMDIMU", false, [&] { return switchImu(index, enable, false); });
}

// Does the same as setHMDIMU: it switches the IMU stream without a reset.
ORVIX_API bool
setHMDTracking(int index, bool enable) {
    return guarded("setHMDTracking", false, [&] { return switchImu(index, enable, false); });
}

ORVIX_API bool
resetHMDIMU(int index) {
    // A reset always switches the stream on.
    return guarded("resetHMDIMU", false, [&] { return switchImu(index, true, true); });
}

ORVIX_API bool
setHMDIMUmag(int index, bool /*enable*/) {
    // The enable value is ignored. The result is false for an index that passes the check and true
    // otherwise, which matches the guard's default.
    return guarded("setHMDIMUmag", true, [&] { return !Registry::instance().checkIndex(index); });
}

ORVIX_API void
setCallbackIMU(CallbackIMU cb) {
    guardedVoid("setCallbackIMU", [&] {
        // The callback is stored only while the check on index 0 passes; otherwise the previous
        // callback stays.
        if (Registry::instance().checkIndex(0)) {
            setImuCallback(cb);
        }
    });
}

ORVIX_API bool
setCallbackIMUwithTime(int index, void* /*cb*/) {
    // The callback is ignored. Only the index check decides the result.
    return guarded("setCallbackIMUwithTime", true, [&] { return !Registry::instance().checkIndex(index); });
}

// Through the GCC/Clang alias attribute, this symbol is the same function as
// setCallbackIMUwithTime and returns the same result.
ORVIX_API bool setCallbackButtons(int index, void* cb) __attribute__((alias("setCallbackIMUwithTime")));

ORVIX_API void
setHmdSensor(int /*index*/, unsigned /*value*/) {
    guardedVoid("setHmdSensor", [] {}); // the headsets have no sensor to set
}

ORVIX_API int64_t
getNow(void) {
    // For example, the Unix epoch maps to 116444736000000000. The guard's fallback is 0.
    return guarded("getNow", int64_t{0}, [] { return toFileTime(std::chrono::system_clock::now()); });
}

} // extern "C"
