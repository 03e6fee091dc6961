/*
 * IPD values, callback slots and the frame-rate command.
 */
#include "ipd/ipd.h"

#include <atomic>
#include <chrono>
#include <string>

#include "api/headsets.h"
#include "api/registry.h"
#include "ipd/ipd_math.h"

namespace orvix {
namespace {

// Exports write these slots while the IPD notification reads them. Atomics give each load a whole
// pointer without a lock. The ipdCallbacks function does not return gPercent; only percentAdapter
// reads it.
std::atomic<CallbackIPD> gRaw{nullptr};
std::atomic<CallbackIPDinM> gMetres{nullptr};
std::atomic<CallbackIPDScreenPos> gScreenPos{nullptr};
std::atomic<CallbackIPDScreenPos> gPercent{nullptr};

/* Both raw values after the index check (0 and 0 when it fails), converted. */
EyePair
convertedIpd(int index, float (*toLeft)(int), float (*toRight)(int)) {
    // raw starts at 0 and 0, so a failed check converts raw 0. For metres that is 0.0277 +
    // 1.3376623e-6 * (0 - 1300), about 0.02596.
    RawIpd raw;
    rawIpd(index, raw);
    return {toLeft(raw.left), toRight(raw.right)};
}

template <class Callback>
void
storeWhenRegistered(std::atomic<Callback>& slot, Callback cb) {
    // When the check on index 0 fails, the slot keeps its previous callback.
    if (Registry::instance().checkIndex(0)) {
        slot.store(cb);
    }
}

/* Installed as the raw IPD callback by setPercentIpdCallback. */
void
percentAdapter(int index, int /*left*/, int /*right*/) {
    // The raw values passed in are ignored. Screen positions are re-read from the record, which
    // the notification updates before it calls the callbacks.
    if (CallbackIPDScreenPos cb = gPercent.load()) {
        const EyePair pos = ipdScreenPositions(index);
        cb(index, pos.left, pos.right);
    }
}

} // namespace

bool
rawIpd(int index, RawIpd& out) {
    return Registry::instance().withRecord(index, [&](HMDRecord& rec, int) {
        out.left = rec.ipdLeft;
        out.right = rec.ipdRight;
    });
}

EyePair
ipdInMetres(int index) {
    return convertedIpd(index, ipdMetres, ipdMetres);
}

EyePair
ipdScreenPositions(int index) {
    return convertedIpd(index, leftScreenPos, rightScreenPos);
}

IpdCallbacks
ipdCallbacks() {
    return {gRaw.load(), gMetres.load(), gScreenPos.load()};
}

void
setRawIpdCallback(CallbackIPD cb) {
    storeWhenRegistered(gRaw, cb);
}

void
setMetresIpdCallback(CallbackIPDinM cb) {
    storeWhenRegistered(gMetres, cb);
}

void
setScreenPosIpdCallback(CallbackIPDScreenPos cb) {
    storeWhenRegistered(gScreenPos, cb);
}

void
setPercentIpdCallback(CallbackIPDScreenPos cb) {
    // The percent slot is stored first. initHeadsets runs next, so the index check on 0 inside
    // setRawIpdCallback can pass. The adapter then replaces any raw callback the host installed.
    gPercent.store(cb);
    initHeadsets();
    setRawIpdCallback(percentAdapter);
}

void
sendFramerate(int index, int fps) {
    int deviceId = 0;
    if (!Registry::instance().checkedDeviceId(index, deviceId)) {
        return;
    }
    std::string reply;
    // The reply is discarded. The send waits at most 5000 ms.
    Tethra::SendCmd(deviceId, framerateCommand(fps), reply, std::chrono::milliseconds(5000));
}

} // namespace orvix
