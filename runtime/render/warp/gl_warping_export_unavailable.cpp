/*
 * The WarpingGL factory export of a build without OpenGL (the Windows build so
 * far): no object, with one line saying why.
 */
#include "orvix.h"
#include "orvix_render.h"

#include "api/export_guard.h"
#include "api/log.h"

#include <atomic>

using namespace orvix;

extern "C" {

ORVIX_API int
getGLWarping(WarpingGL** out) {
    return guarded("getGLWarping", -1, [&] {
        if (out) {
            *out = nullptr;
        }
        static std::atomic<bool> reported{false};
        if (!reported.exchange(true)) {
            log().printf(orvix_common::LogLevel::error,
                         "orvix: getGLWarping: rendering is not part of this build");
        }
        return -1;
    });
}

} // extern "C"
