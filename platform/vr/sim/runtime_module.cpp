/*
 * The simulated VR runtime as a loadable library: its entry point hands the VR
 * client a core that starts the simulation from the scene file named by
 * ORVIXT_VR_SCENE and serves the system interface. Without a scene there is
 * nothing to track, which the client sees as no runtime installed.
 */
#include "simulated_system.h"
#include "vr_runtime_abi.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vrsim {
namespace {

std::filesystem::path
environmentPath(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::filesystem::path(value) : std::filesystem::path();
}

class SimulatedCore final : public vr::IVRRuntimeCore {
public:
    vr::EVRInitError Init(vr::EVRApplicationType) override {
        if (system_)
            return vr::VRInitError_None;
        const std::filesystem::path scenePath = environmentPath("ORVIXT_VR_SCENE");
        if (scenePath.empty())
            return vr::VRInitError_Init_InstallationNotFound;
        if (fileStamp(scenePath).empty()) {
            std::fprintf(stderr, "orvixt vrsim: no scene file %s\n", scenePath.string().c_str());
            return vr::VRInitError_Init_InstallationNotFound;
        }
        try {
            Scene scene = loadScene(scenePath);
            system_ = std::make_unique<SimulatedSystem>(scenePath, std::move(scene),
                                                        environmentPath("ORVIXT_VR_HAPTIC_LOG"));
        } catch (const SceneError& e) {
            std::fprintf(stderr, "orvixt vrsim: %s\n", e.what());
            return vr::VRInitError_Init_InstallationCorrupt;
        }
        return vr::VRInitError_None;
    }

    void* GetGenericInterface(const char* interfaceVersion, vr::EVRInitError* error) override {
        if (!system_) {
            *error = vr::VRInitError_Init_NotInitialized;
            return nullptr;
        }
        if (std::strcmp(interfaceVersion, vr::IVRSystem_Version) != 0) {
            *error = vr::VRInitError_Init_InterfaceNotFound;
            return nullptr;
        }
        *error = vr::VRInitError_None;
        return static_cast<vr::IVRSystem*>(system_.get());
    }

private:
    std::unique_ptr<SimulatedSystem> system_;
};

} // namespace
} // namespace vrsim

#ifdef _WIN32
#define VRSIM_EXPORT __declspec(dllexport)
#else
#define VRSIM_EXPORT __attribute__((visibility("default")))
#endif

extern "C" VRSIM_EXPORT vr::IVRRuntimeCore*
VRRuntimeCoreFactory(const char* coreVersion) {
    if (!coreVersion || std::strcmp(coreVersion, vr::kRuntimeCoreVersion) != 0)
        return nullptr;
    // Never destroyed: threads may still use the system interface while the process exits.
    static auto* core = new vrsim::SimulatedCore;
    return core;
}
