/*
 * The IPD change notification: stores the raw values in the headset's record,
 * then calls the host's IPD callbacks (raw, metres, screen positions) with no
 * lock held. The focus value is not used.
 */
#include "api/notifications.h"
#include "api/registry.h"
#include "ipd/ipd_math.h"
#include "ipd/ipd.h"

namespace orvix {

void
onIpdChanged(int deviceId, int left, int right, int /*focus*/) {
    int index = -1;
    const bool known = Registry::instance().withDevice(deviceId, [&](HMDRecord& r, int i) {
        r.ipdLeft = left;
        r.ipdRight = right;
        ++r.ipdChanges;
        index = i;
    });
    if (!known) {
        return;
    }
    const IpdCallbacks cbs = ipdCallbacks();
    if (cbs.raw) {
        cbs.raw(index, left, right);
    }
    if (cbs.metres) {
        cbs.metres(index, ipdMetres(left), ipdMetres(right));
    }
    if (cbs.screenPos) {
        cbs.screenPos(index, leftScreenPos(left), rightScreenPos(right));
    }
}

} // namespace orvix
