/*
 * Frame and registry exports: initialisation from the serial link, freeing,
 * the count, headset objects, the last error and the version.
 */
#include "orvix.h"

#include "api/errors.h"
#include "api/export_guard.h"
#include "api/headsets.h"
#include "api/hmd_class.h"
#include "render/outputs.h"

using namespace orvix;

namespace {

// Returned both as the result and as the fallback, so getVersion yields the same number even if
// the body fails.
constexpr int kVersion = 6401;

} // namespace

extern "C" {

ORVIX_API int
initHMDDevices(void) {
    // Passes on initHeadsets' 0, 1 or -1; an exception that escapes it also becomes -1.
    return guarded("initHMDDevices", -1, [] { return initHeadsets(); });
}

ORVIX_API void
freeHMDDevices(void) {
    guardedVoid("freeHMDDevices", [] { freeHeadsets(); });
}

ORVIX_API uint16_t
getHMDDeviceCount(void) {
    // A failure reports zero headsets.
    return guarded("getHMDDeviceCount", uint16_t{0}, [] { return static_cast<uint16_t>(headsetCount()); });
}

ORVIX_API int
getHMD(int index, IHMD** hmd) {
    return guarded("getHMD", -1, [&] {
        // A null out pointer fails at once and creates no object.
        if (!hmd) {
            return -1;
        }
        *hmd = newHeadsetObject(index);
        // newHeadsetObject gives null for an index outside the registry or when memory runs out;
        // *hmd is then set to null as well.
        return *hmd ? 0 : -1;
    });
}

ORVIX_API const char*
getHMDLastError(void) {
    // The fallback is the same buffer, so the host always gets a NUL-terminated text.
    return guarded("getHMDLastError", lastErrorBuffer(), [] { return lastErrorBuffer(); });
}

ORVIX_API void
setCallbackError(CallbackError cb) {
    guardedVoid("setCallbackError", [&] { setErrorCallback(cb); });
}

ORVIX_API int
getVersion(void) {
    return guarded("getVersion", kVersion, [] { return kVersion; });
}

ORVIX_API void
initHMDDevice(int index, int* status) {
    guardedVoid("initHMDDevice", [&] { initRenderSlots(index, status); });
}

// initHMDRender is a second name for initHMDDevice's body, with the same arguments and status.
ORVIX_API void initHMDRender(int index, int* status) __attribute__((alias("initHMDDevice")));

} // extern "C"
