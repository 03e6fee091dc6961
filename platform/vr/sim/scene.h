/*
 * The simulated VR runtime's scene: the tracked devices of a scene file and their
 * poses at any moment. The file is JSON:
 *
 *   { "devices": [ { "index": 1, "class": 3, "position": [x, y, z], "rotation": [x, y, z, w],
 *                    "connected": true, "valid": true, "result": 200,
 *                    "velocity": [x, y, z], "angular_velocity": [x, y, z],
 *                    "buttons_pressed": 0, "buttons_touched": 0, "axes": [[x, y], ...],
 *                    "motion": { "yaw_deg_per_s": 30, "bob_m": 0.05, "bob_hz": 0.5 } } ] }
 *
 * index (0..15), class and position are required; the rest is optional.
 */
#pragma once

#include "vr_system.h"

#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace vrsim {

/* A scene that cannot be used; what() names the file or field and the reason. */
class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/* Scripted motion: a turn about the vertical axis and an up-and-down sine. */
struct DeviceMotion {
    double yawDegPerS = 0.0;
    double bobM = 0.0;
    double bobHz = 0.0;
};

struct SceneDevice {
    vr::ETrackedDeviceClass deviceClass = vr::TrackedDeviceClass_Invalid;
    std::array<double, 3> position{};
    std::array<double, 4> rotation{0, 0, 0, 1}; // unit quaternion x, y, z, w
    bool connected = true;
    bool valid = true;
    vr::ETrackingResult result = vr::TrackingResult_Running_OK;
    std::array<double, 3> velocity{};
    std::array<double, 3> angularVelocity{};
    uint64_t buttonsPressed = 0;
    uint64_t buttonsTouched = 0;
    std::array<vr::VRControllerAxis_t, vr::k_unControllerStateAxisCount> axes{};
    DeviceMotion motion;
};

struct Scene {
    std::array<std::optional<SceneDevice>, vr::k_unMaxTrackedDeviceCount> devices;
};

/* Parses scene text; throws SceneError. Rotations are normalised. */
Scene parseScene(std::string_view text);

/* Reads and parses a scene file; throws SceneError naming the file. */
Scene loadScene(const std::filesystem::path& path);

/* The device's pose the given number of seconds after the runtime started. */
vr::TrackedDevicePose_t poseAt(const SceneDevice& device, double seconds);

/* The pose reported for a slot without a device: zero matrix, neither valid nor connected. */
vr::TrackedDevicePose_t absentPose();

} // namespace vrsim
