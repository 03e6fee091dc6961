/*
 * The contract between the VR client (vr_client.cpp, linked into orvixt) and a
 * VR runtime library it loads at run time: one C entry point that hands out the
 * runtime's core object, which starts the runtime and serves its interfaces.
 */
#pragma once

#include "vr_system.h"

namespace vr {

/* The core of a loaded runtime. Its methods are called with the client's lock held,
 * so never at the same time. */
class IVRRuntimeCore {
public:
    /* Starts the runtime for one application; VRInitError_None on success. Calling
     * it again while started succeeds and changes nothing. */
    virtual EVRInitError Init(EVRApplicationType applicationType) = 0;

    /* The interface of the given version, or null with *error set; only after a successful Init. */
    virtual void* GetGenericInterface(const char* interfaceVersion, EVRInitError* error) = 0;

protected:
    ~IVRRuntimeCore() = default;
};

/* The runtime library exports this symbol with C linkage:
 *   vr::IVRRuntimeCore* VRRuntimeCoreFactory(const char* coreVersion);
 * It returns null when it does not serve coreVersion. The core lives as long as the library. */
inline constexpr const char* kRuntimeFactorySymbol = "VRRuntimeCoreFactory";
inline constexpr const char* kRuntimeCoreVersion = "IVRRuntimeCore_001";
using RuntimeFactory = IVRRuntimeCore* (*)(const char* coreVersion);

} // namespace vr
