/*
 * The VR client: loads the runtime library once, keeps its core, and hands out
 * the init token and the runtime's interfaces. The library stays loaded for the
 * life of the process, because interfaces handed out point into it.
 */
#include "vr_client.h"

#include "runtime_library.h"
#include "vr_runtime_abi.h"

#include "layer_log.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace vr {
namespace {

struct ClientState {
    std::mutex lock;
    IVRRuntimeCore* core = nullptr; // set once the runtime library is loaded and accepted
    uint32_t token = 0;             // non-zero while the runtime is started
    uint32_t lastToken = 0;
};

ClientState&
state() {
    static ClientState s;
    return s;
}

void
setError(EVRInitError* error, EVRInitError value) {
    if (error)
        *error = value;
}

// The runtime library to load: ORVIXT_VR_RUNTIME, else the simulated one beside this client's module.
std::filesystem::path
runtimeFile() {
    if (const char* path = std::getenv("ORVIXT_VR_RUNTIME"); path && path[0])
        return path;
    return folderOfModuleHolding(reinterpret_cast<const void*>(&VR_RuntimePath)) / "orvixt-vr" /
           kSimulatedRuntimeFileName;
}

// Loads the runtime library and takes its core; null with *error set when that fails.
IVRRuntimeCore*
loadRuntime(EVRInitError* error) {
    const std::filesystem::path file = runtimeFile();
    const std::string path = file.string();
    void* library = openRuntimeLibrary(file);
    if (!library) {
        setError(error, VRInitError_Init_VRClientDLLNotFound);
        return nullptr;
    }
    auto factory = reinterpret_cast<RuntimeFactory>(runtimeLibrarySymbol(library, kRuntimeFactorySymbol));
    IVRRuntimeCore* core = factory ? factory(kRuntimeCoreVersion) : nullptr;
    if (!core) {
        platform::layerLog().printf(platform::LogLevel::error,
                                    "orvixt vr: %s is not a usable VR runtime (no %s for %s)", path.c_str(),
                                    kRuntimeFactorySymbol, kRuntimeCoreVersion);
        closeRuntimeLibrary(library);
        setError(error, VRInitError_Init_FactoryNotFound);
        return nullptr;
    }
    return core;
}

} // namespace

std::string
VR_RuntimePath() {
    return runtimeFile().string();
}

uint32_t
VR_InitInternal(EVRInitError* error, EVRApplicationType applicationType) {
    ClientState& s = state();
    std::lock_guard guard(s.lock);
    if (s.token != 0) {
        setError(error, VRInitError_None);
        return s.token;
    }
    if (!s.core)
        s.core = loadRuntime(error);
    if (!s.core)
        return 0;
    const EVRInitError result = s.core->Init(applicationType);
    setError(error, result);
    if (result != VRInitError_None)
        return 0;
    s.token = ++s.lastToken;
    return s.token;
}

uint32_t
VR_GetInitToken() {
    ClientState& s = state();
    std::lock_guard guard(s.lock);
    return s.token;
}

void*
VR_GetGenericInterface(const char* interfaceVersion, EVRInitError* error) {
    ClientState& s = state();
    std::lock_guard guard(s.lock);
    if (s.token == 0 || !s.core) {
        setError(error, VRInitError_Init_NotInitialized);
        return nullptr;
    }
    if (!interfaceVersion) {
        setError(error, VRInitError_Init_InterfaceNotFound);
        return nullptr;
    }
    EVRInitError result = VRInitError_None;
    void* found = s.core->GetGenericInterface(interfaceVersion, &result);
    setError(error, found ? VRInitError_None : result);
    return found;
}

} // namespace vr
