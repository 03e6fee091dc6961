// The error convention of every wrapper call: clear the error state before an OpenAL call
// so an old error is not blamed on it, and judge the call by alGetError afterwards.
#pragma once

#include <AL/al.h>

namespace sonivale {

inline void
ClearALError() {
    alGetError();
}
inline bool
ALSucceeded() {
    return alGetError() == AL_NO_ERROR;
}

} // namespace sonivale
