/*
 * IPD and panel exports: raw IPD, metres, screen positions, the IPD callback
 * setters with the percent adapter, the frame-rate command and the fixed panel
 * and window sizes.
 */
#include "orvix.h"

#include "api/export_guard.h"
#include "api/out_param.h"
#include "ipd/ipd.h"

using namespace orvix;

namespace {

constexpr int kPanelWidth = 2560;
constexpr int kPanelHeight = 1440;
constexpr int kPanelFps = 60;
constexpr int kWindowWidth = 5120;
constexpr int kWindowHeight = 1440;

void
putPair(float* left, float* right, const EyePair& pair) {
    put(left, pair.left);
    put(right, pair.right);
}

} // namespace

extern "C" {

ORVIX_API void
getHMDIPD(int index, int* left, int* right) {
    guardedVoid("getHMDIPD", [&] {
        RawIpd raw;
        if (!rawIpd(index, raw)) {
            return;
        }
        put(left, raw.left);
        put(right, raw.right);
    });
}

ORVIX_API void
getHMDIPDinM(int index, float* left, float* right) {
    guardedVoid("getHMDIPDinM", [&] { putPair(left, right, ipdInMetres(index)); });
}

ORVIX_API void
getHMDIPDScreenPos(int index, float* left, float* right) {
    guardedVoid("getHMDIPDScreenPos", [&] { putPair(left, right, ipdScreenPositions(index)); });
}

ORVIX_API void
setCallbackIPD(CallbackIPD cb) {
    guardedVoid("setCallbackIPD", [&] { setRawIpdCallback(cb); });
}

ORVIX_API void
setCallbackIPDinM(CallbackIPDinM cb) {
    guardedVoid("setCallbackIPDinM", [&] { setMetresIpdCallback(cb); });
}

ORVIX_API void
setCallbackIPDScreenPos(CallbackIPDScreenPos cb) {
    guardedVoid("setCallbackIPDScreenPos", [&] { setScreenPosIpdCallback(cb); });
}

ORVIX_API void
setCallbackScreenPosPercent(int /*unused*/, CallbackIPDScreenPos cb) {
    guardedVoid("setCallbackScreenPosPercent", [&] { setPercentIpdCallback(cb); });
}

ORVIX_API void
getOffset(int /*index*/, int eye, float* out) {
    guardedVoid("getOffset", [&] {
        // Every index reads headset 0's IPD.
        const EyePair metres = ipdInMetres(0);
        put(out, eye == 1 ? -metres.left : eye == 2 ? metres.right : 0.0f);
    });
}

ORVIX_API void
setHMDFramerate(int index, int fps) {
    // The headset's answer is not used, and neither is a failure to send.
    guardedVoid("setHMDFramerate", [&] { sendFramerate(index, fps); });
}

ORVIX_API void
getHMDResolutionFramerate(int /*index*/, int* width, int* height, int* fps) {
    guardedVoid("getHMDResolutionFramerate", [&] {
        put(width, kPanelWidth);
        put(height, kPanelHeight);
        put(fps, kPanelFps);
    });
}

ORVIX_API void
getWindowParameters(int /*index*/, int* panelWidth, int* panelHeight, int* windowWidth, int* windowHeight) {
    guardedVoid("getWindowParameters", [&] {
        put(panelWidth, kPanelWidth);
        put(panelHeight, kPanelHeight);
        put(windowWidth, kWindowWidth);
        put(windowHeight, kWindowHeight);
    });
}

ORVIX_API int
sendQuorvelixCommand(int /*index*/, const char* /*command*/) {
    return guarded("sendQuorvelixCommand", 0, [] { return 0; }); // accepted and not sent
}

} // extern "C"
