/*
 * The simulated runtime's system interface: devices and poses come from the scene
 * file, re-read whenever the file is replaced or changed, so a test or tool can
 * move devices while a program runs. Haptic pulses on present devices are
 * appended to a record file, one line "<index> <axis> <microseconds>" each.
 */
#pragma once

#include "scene.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>

namespace vrsim {

class SimulatedSystem final : public vr::IVRSystem {
public:
    /* Starts from an already loaded scene; hapticLog may be empty (no record). */
    SimulatedSystem(std::filesystem::path scenePath, Scene scene, std::filesystem::path hapticLog);

    void GetDeviceToAbsoluteTrackingPose(vr::ETrackingUniverseOrigin eOrigin,
                                         float fPredictedSecondsToPhotonsFromNow,
                                         vr::TrackedDevicePose_t* pTrackedDevicePoseArray,
                                         uint32_t unTrackedDevicePoseArrayCount) override;
    vr::ETrackedDeviceClass GetTrackedDeviceClass(vr::TrackedDeviceIndex_t unDeviceIndex) override;
    bool GetControllerStateWithPose(vr::ETrackingUniverseOrigin eOrigin,
                                    vr::TrackedDeviceIndex_t unControllerDeviceIndex,
                                    vr::VRControllerState_t* pControllerState,
                                    uint32_t unControllerStateSize,
                                    vr::TrackedDevicePose_t* pTrackedDevicePose) override;
    void TriggerHapticPulse(vr::TrackedDeviceIndex_t unControllerDeviceIndex,
                            uint32_t unAxisId,
                            unsigned short usDurationMicroSec) override;

private:
    struct Snapshot {
        std::shared_ptr<const Scene> scene;
        uint32_t generation; // counts the scenes read; the controller packet number
    };
    // The current scene, re-read first when the file changed. A file that no
    // longer parses keeps the previous scene and is reported once.
    Snapshot current();
    double secondsSinceStart() const;

    const std::filesystem::path scenePath_;
    const std::filesystem::path hapticLog_;
    const std::chrono::steady_clock::time_point start_;

    std::mutex lock_; // guards the members below
    std::shared_ptr<const Scene> scene_;
    uint32_t generation_ = 1;
    std::string fileStamp_; // identity of the file content last looked at
};

/* A stamp that changes when the file is replaced or written; empty when it cannot be read. */
std::string fileStamp(const std::filesystem::path& path);

} // namespace vrsim
