/*
 * Last-error buffer and error callback. Writers serialise on a mutex; the
 * buffer is always NUL-terminated so a host reading it never runs past its end.
 */
#include "api/errors.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace orvix {
namespace {

char gLastError[kLastErrorSize] = {};
std::mutex gLastErrorMutex;
std::atomic<CallbackError> gErrorCallback{nullptr};

} // namespace

void
setLastError(const char* text) {
    std::lock_guard lock(gLastErrorMutex);
    std::strncpy(gLastError, text, kLastErrorSize - 1);
    gLastError[kLastErrorSize - 1] = '\0';
}

const char*
lastErrorBuffer() {
    return gLastError;
}

void
setErrorCallback(CallbackError cb) {
    gErrorCallback.store(cb);
}

bool
hasErrorCallback() {
    return gErrorCallback.load() != nullptr;
}

void
callErrorCallback(int index, const char* text) {
    if (CallbackError cb = gErrorCallback.load()) {
        cb(index, text);
    }
}

void
reportIndexError(const char* text) {
    setLastError(text);
    callErrorCallback(-1, text);
}

} // namespace orvix
