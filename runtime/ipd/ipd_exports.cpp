/*
 * IPD and panel exports: raw IPD, metres, screen positions, the IPD callback
 * setters with the percent adapter, the frame-rate command and the fixed panel
 * and window sizes.
 */
#include "orvix.h"

#include <atomic>
#include <chrono>
#include <string>

#include "api/out_param.h"
#include "api/registry.h"
#include "ipd/ipd_math.h"
#include "ipd/ipd_state.h"

namespace orvix {
namespace {

std::atomic<CallbackIPD> gRaw{nullptr};
std::atomic<CallbackIPDinM> gMetres{nullptr};
std::atomic<CallbackIPDScreenPos> gScreenPos{nullptr};
std::atomic<CallbackIPDScreenPos> gPercent{nullptr};

/* Both raw values of a headset, after the index check (0 and 0 when it fails),
 * converted and written. */
void
writeConvertedIpd(int index, float* left, float* right, float (*toLeft)(int), float (*toRight)(int)) {
    int l = 0;
    int r = 0;
    Registry::instance().withRecord(index, [&](HMDRecord& rec, int) {
        l = rec.ipdLeft;
        r = rec.ipdRight;
    });
    put(left, toLeft(l));
    put(right, toRight(r));
}

/* A callback slot takes a new value only while headset 0 is registered (index check on 0). */
template <class Callback>
void
storeWhenRegistered(std::atomic<Callback>& slot, Callback cb) {
    if (Registry::instance().withRecord(0, [](HMDRecord&, int) {})) {
        slot.store(cb);
    }
}

/* Installed as the raw IPD callback by setCallbackScreenPosPercent. */
void
percentAdapter(int index, int /*left*/, int /*right*/) {
    if (CallbackIPDScreenPos cb = gPercent.load()) {
        float left = 0.0f;
        float right = 0.0f;
        getHMDIPDScreenPos(index, &left, &right);
        cb(index, left, right);
    }
}

} // namespace

IpdCallbacks
ipdCallbacks() {
    return {gRaw.load(), gMetres.load(), gScreenPos.load()};
}

} // namespace orvix

using namespace orvix;

extern "C" {

ORVIX_API void
getHMDIPD(int index, int* left, int* right) {
    int l = 0;
    int r = 0;
    const bool ok = Registry::instance().withRecord(index, [&](HMDRecord& rec, int) {
        l = rec.ipdLeft;
        r = rec.ipdRight;
    });
    if (!ok) {
        return;
    }
    put(left, l);
    put(right, r);
}

ORVIX_API void
getHMDIPDinM(int index, float* left, float* right) {
    writeConvertedIpd(index, left, right, ipdMetres, ipdMetres);
}

ORVIX_API void
getHMDIPDScreenPos(int index, float* left, float* right) {
    writeConvertedIpd(index, left, right, leftScreenPos, rightScreenPos);
}

ORVIX_API void
setCallbackIPD(CallbackIPD cb) {
    storeWhenRegistered(gRaw, cb);
}

ORVIX_API void
setCallbackIPDinM(CallbackIPDinM cb) {
    storeWhenRegistered(gMetres, cb);
}

ORVIX_API void
setCallbackIPDScreenPos(CallbackIPDScreenPos cb) {
    storeWhenRegistered(gScreenPos, cb);
}

ORVIX_API void
setCallbackScreenPosPercent(int /*unused*/, CallbackIPDScreenPos cb) {
    gPercent.store(cb);
    initHMDDevices();
    setCallbackIPD(percentAdapter);
}

ORVIX_API void
getOffset(int /*index*/, int eye, float* out) {
    float left = 0.0f;
    float right = 0.0f;
    getHMDIPDinM(0, &left, &right);
    if (!out) {
        return;
    }
    *out = eye == 1 ? -left : eye == 2 ? right : 0.0f;
}

ORVIX_API void
setHMDFramerate(int index, int fps) {
    int deviceId = 0;
    if (!Registry::instance().checkedDeviceId(index, deviceId)) {
        return;
    }
    try {
        std::string reply;
        Tethra::SendCmd(deviceId, framerateCommand(fps), reply, std::chrono::milliseconds(5000));
    } catch (...) {
        // The headset's answer is not used, and neither is a failure to send.
    }
}

ORVIX_API void
getHMDResolutionFramerate(int /*index*/, int* width, int* height, int* fps) {
    put(width, 2560);
    put(height, 1440);
    put(fps, 60);
}

ORVIX_API void
getWindowParameters(int index, int* panelWidth, int* panelHeight, int* windowWidth, int* windowHeight) {
    getHMDResolutionFramerate(index, panelWidth, panelHeight, nullptr);
    put(windowWidth, 5120);
    put(windowHeight, 1440);
}

ORVIX_API int
sendQuorvelixCommand(int /*index*/, const char* /*command*/) {
    return 0;
}

} // extern "C"
