// EFX_Base: the common base of the factory, the listener, the effect slots and the 3D sources.
#pragma once

#include "sonivale/exec_log.h"

namespace sonivale {

class EFX_Base : public ExecLog {
public:
    EFX_Base() = default;
    ~EFX_Base() override = default;
    EFX_Base(const EFX_Base&) = delete;
    EFX_Base& operator=(const EFX_Base&) = delete;

    // Destroys the object (the factory, which the caller owns, ignores it).
    virtual void Release() = 0;
};

// Release for a pointer that may be null.
template <typename T>
void
SafeRelease(T* object) {
    if (object != nullptr) {
        object->Release();
    }
}

} // namespace sonivale
