/*
 * Module operations. Poses are always read in the raw, uncalibrated tracking
 * universe with no prediction; the calibration is ours, not the VR system's.
 */
#include "tracking_module.h"

#include "calibration_file.h"
#include "orientation_transform.h"
#include "folders.h"
#include "log.h"
#include "vr_client.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace orvixt {
namespace {

constexpr int kDeviceCount = int(vr::k_unMaxTrackedDeviceCount);
constexpr auto kUniverse = vr::TrackingUniverseRawAndUncalibrated;

// Accepts 0 through kDeviceCount - 1. Negative values are rejected before they can index an array.
bool
validIndex(int index) {
    return index >= 0 && index < kDeviceCount;
}

} // namespace

// The first call constructs the module, and the language's rule for local statics serialises
// concurrent first calls.
TrackingModule&
TrackingModule::instance() {
    // Never destroyed: host threads may still query poses while the process exits.
    static auto* module = new TrackingModule;
    return *module;
}

// The interface pointer is cached against VR_GetInitToken. When the token changes, the pointer is
// fetched again; a zero token gives null. The lock keeps the token and pointer updates together.
vr::IVRSystem*
TrackingModule::system() {
    std::lock_guard guard(systemLock_);
    const uint32_t token = vr::VR_GetInitToken();
    if (token != cachedToken_) {
        cachedToken_ = token;
        vr::EVRInitError error = vr::VRInitError_None;
        cachedSystem_ =
            token ? static_cast<vr::IVRSystem*>(vr::VR_GetGenericInterface(vr::IVRSystem_Version, &error))
                  : nullptr;
    }
    return cachedSystem_;
}

// Zeroing first makes any slot the runtime leaves unfilled read as invalid and disconnected. The
// 0.0f argument asks for no prediction. The result is false only when there is no system.
bool
TrackingModule::fillPoses(vr::IVRSystem* system, std::array<vr::TrackedDevicePose_t, 16>& poses) {
    if (!system)
        return false;
    poses = {};
    system->GetDeviceToAbsoluteTrackingPose(kUniverse, 0.0f, poses.data(), uint32_t(poses.size()));
    return true;
}

// init is idempotent under initLock_. A failed VR_InitInternal leaves initialised_ false, so a
// later call retries. The lowest-indexed generic tracker becomes the tracker.
bool
TrackingModule::init() {
    std::lock_guard guard(initLock_);
    if (initialised_)
        return true;
    vr::EVRInitError error = vr::VRInitError_None;
    if (vr::VR_InitInternal(&error, vr::VRApplication_Other) == 0)
        return false;
    initialised_ = true;
    // A failure from here on leaves the module initialised, uncalibrated or without a tracker.
    try {
        if (vr::IVRSystem* vr = system()) {
            for (int i = 0; i < kDeviceCount; ++i) {
                if (vr->GetTrackedDeviceClass(vr::TrackedDeviceIndex_t(i)) ==
                    vr::TrackedDeviceClass_GenericTracker) {
                    trackerIndex_ = i;
                    break;
                }
            }
        }
        if (const auto stored = readCalibrationFile(calibrationFilePath())) {
            std::lock_guard calibrationGuard(calibrationLock_);
            calibration_ = storedCalibration(*stored);
        }
        transformMode_ = kTransformInitMode;
    } catch (const std::exception& e) {
        log().printf(LogLevel::error, "orvixt: init: %s", e.what());
    }
    return true;
}

// Returning a copy taken under the lock means readers always see one whole calibration, never a
// mix of two.
Calibration
TrackingModule::calibration() const {
    std::lock_guard guard(calibrationLock_);
    return calibration_;
}

// trackerIndex_ is read once, so the range check and the array access use the same value.
std::optional<TrackedPose>
TrackingModule::eyeCentre() {
    std::array<vr::TrackedDevicePose_t, 16> poses;
    if (!fillPoses(system(), poses))
        return std::nullopt;
    const int tracker = trackerIndex_;
    if (!validIndex(tracker))
        return std::nullopt;
    return eyeCentrePose(poses[size_t(tracker)].mDeviceToAbsoluteTracking, transformMode_, calibration());
}

// The pose is converted even when the device is invalid. The flag in the pair is true only when
// the pose is valid and the device is connected.
std::optional<std::pair<TrackedPose, bool>>
TrackingModule::trackedDevice(int index) {
    if (!validIndex(index))
        return std::nullopt;
    std::array<vr::TrackedDevicePose_t, 16> poses;
    if (!fillPoses(system(), poses))
        return std::nullopt;
    const auto& pose = poses[size_t(index)];
    return std::pair{trackedDevicePose(pose.mDeviceToAbsoluteTracking, transformMode_, calibration()),
                     pose.bPoseIsValid && pose.bDeviceIsConnected};
}

std::optional<std::vector<unsigned>>
TrackingModule::trackedIds(int deviceClass) {
    vr::IVRSystem* vr = system();
    std::array<vr::TrackedDevicePose_t, 16> poses;
    if (!fillPoses(vr, poses))
        return std::nullopt;
    std::vector<unsigned> ids;
    // The loop starts at 1, so index 0 is never listed. A device is listed only when its pose is
    // valid and its class matches.
    for (int i = 1; i < kDeviceCount; ++i)
        if (poses[size_t(i)].bPoseIsValid &&
            vr->GetTrackedDeviceClass(vr::TrackedDeviceIndex_t(i)) == deviceClass)
            ids.push_back(unsigned(i));
    return ids;
}

bool
TrackingModule::deviceTracked(int index) {
    std::array<vr::TrackedDevicePose_t, 16> poses;
    if (!fillPoses(system(), poses) || !validIndex(index))
        return false;
    return poses[size_t(index)].bPoseIsValid && poses[size_t(index)].bDeviceIsConnected;
}

std::optional<std::pair<ControllerReport, bool>>
TrackingModule::controller(unsigned index, vr::VRControllerState_t* state) {
    vr::IVRSystem* vr = system();
    // A null state skips the state query. local then stays zeroed, so velocities are zero and the
    // flags are false.
    if (!initialised_ || !vr || index >= unsigned(kDeviceCount))
        return std::nullopt;
    vr::TrackedDevicePose_t local{};
    const bool result = state && vr->GetControllerStateWithPose(kUniverse, index, state,
                                                                sizeof(vr::VRControllerState_t), &local);
    std::array<vr::TrackedDevicePose_t, 16> poses;
    fillPoses(vr, poses);

    ControllerReport report;
    report.pose = controllerPose(poses[index].mDeviceToAbsoluteTracking, transformMode_, calibration());
    const auto& v = local.vVelocity.v;
    const auto& w = local.vAngularVelocity.v;
    // The linear velocity negates z. The angular velocity negates x and y.
    report.velocity = {v[0], v[1], -v[2]};
    report.angularVelocity = {-w[0], -w[1], w[2]};
    report.trackingResult = local.eTrackingResult;
    report.poseValid = local.bPoseIsValid;
    report.connected = local.bDeviceIsConnected;
    return std::pair{report, result};
}

// The API takes an unsigned short, so the duration is clamped, for example 100000 µs becomes
// 65535. Before init the call does nothing.
void
TrackingModule::haptic(unsigned index, unsigned axis, unsigned durationMicroseconds) {
    if (!initialised_)
        return;
    if (vr::IVRSystem* vr = system())
        vr->TriggerHapticPulse(index, axis,
                               static_cast<unsigned short>(std::min(durationMicroseconds, 65535u)));
}

// An unknown mode is ignored and the previous mode stays in force.
void
TrackingModule::setTransform(int mode) {
    if (isTransformMode(mode))
        transformMode_ = mode;
}

// calibrateLock_ serialises whole calibrations, so a file write and the in-memory swap from two
// callers cannot interleave. calibrationLock_ is held only for the assignment, so pose readers
// never wait on file I/O.
void
TrackingModule::calibrate(bool withHeading) {
    if (!initialised_)
        return;
    std::lock_guard guard(calibrateLock_);
    std::array<vr::TrackedDevicePose_t, 16> poses;
    const int tracker = trackerIndex_;
    if (!fillPoses(system(), poses) || !validIndex(tracker))
        return;
    const auto& matrix = poses[size_t(tracker)].mDeviceToAbsoluteTracking;
    const Calibration next = withHeading ? fullCalibration(matrix) : positionCalibration(matrix);
    // A calibration that cannot be stored still holds for this process.
    const std::filesystem::path file = calibrationFilePath();
    if (!writeCalibrationFile(file, storedValues(next)))
        log().printf(LogLevel::error, "orvixt: cannot write the calibration file %s", file.string().c_str());
    std::lock_guard calibrationGuard(calibrationLock_);
    calibration_ = next;
}

// The play area is computed relative to the current calibration offset.
std::optional<std::vector<float>>
TrackingModule::playArea() {
    return playArea_.obtain(steamConfigFolder(), calibration().offset);
}

} // namespace orvixt
