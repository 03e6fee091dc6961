/*
 * The Direct3D output's settings exports and the text overlay's factory in a
 * build without rendering (the Windows build so far): they exist, say once that
 * rendering is not part of the build, and change nothing.
 */
#include "orvix.h"

#include "api/export_guard.h"
#include "api/log.h"

#include <atomic>
#include <cstdint>

using namespace orvix;

namespace {

void
reportUnavailable(std::atomic<bool>& reported, const char* what) {
    if (!reported.exchange(true))
        log().printf(orvix_common::LogLevel::error, "orvix: %s: rendering is not part of this build", what);
}

constexpr int32_t kNotImplemented = int32_t(0x80004001); // E_NOTIMPL

} // namespace

extern "C" {

ORVIX_API void
forceHMDDXGIColorFormat(int /*h*/, int /*format*/) {
    static std::atomic<bool> reported{false};
    guardedVoid("forceHMDDXGIColorFormat", [&] { reportUnavailable(reported, "forceHMDDXGIColorFormat"); });
}

ORVIX_API void
testHMDSync(int /*h*/, bool /*on*/) {
    static std::atomic<bool> reported{false};
    guardedVoid("testHMDSync", [&] { reportUnavailable(reported, "testHMDSync"); });
}

/* The text renderer's factory (HRESULT FW1CreateFactory(UINT32 version, IFW1Factory** factory)):
 * no factory, E_NOTIMPL. */
ORVIX_API int32_t
FW1CreateFactory(uint32_t /*version*/, void** factory) {
    static std::atomic<bool> reported{false};
    return guarded("FW1CreateFactory", kNotImplemented, [&] {
        if (factory)
            *factory = nullptr;
        reportUnavailable(reported, "FW1CreateFactory");
        return kNotImplemented;
    });
}

} // extern "C"
