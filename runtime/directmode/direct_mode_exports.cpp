/*
 * Exports of the direct-mode switch.
 */
#include "orvix.h"

#include "api/export_guard.h"
#include "api/registry.h"
#include "directmode/direct_mode.h"

using namespace orvix;

extern "C" {

ORVIX_API bool
setKyvDirectMode(bool enable) {
    // Enabling sets the active flag only when the driver call succeeds; without a driver the
    // result is false.
    return guarded("setKyvDirectMode", false, [&] { return switchDirectMode(enable); });
}

ORVIX_API bool
isKyvDirectMode(void) {
    return guarded("isKyvDirectMode", false, [] { return settleDirectMode(); });
}

ORVIX_API bool
setHMDDirectMode(int index, uint8_t flag) {
    // withRecordQuiet skips an out-of-range index without setting the last error or calling the
    // error callback; the export returns false in every case.
    guardedVoid("setHMDDirectMode", [&] {
        Registry::instance().withRecordQuiet(index,
                                             [&](HMDRecord& record, int) { record.directMode = flag; });
    });
    return false;
}

} // extern "C"
