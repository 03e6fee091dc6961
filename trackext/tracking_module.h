/*
 * The tracking extension's module state and operations behind the exported
 * functions: the VR system, the headset's tracker, the orientation transform,
 * the calibration and the play area. One instance per process.
 *
 * Thread safety: every operation may run at the same time as any other. Pose
 * queries fill a pose buffer of their own; the calibration and transform are
 * read as a whole once per query, so a query overlapping calib() uses either the
 * old or the new calibration.
 */
#pragma once

#include "calibration.h"
#include "play_area.h"
#include "pose_conversion.h"

#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

namespace orvixt {

/* What get_cinteract_data reports besides the controller state. */
struct ControllerReport {
    TrackedPose pose{};
    Vec3 velocity;
    Vec3 angularVelocity;
    int32_t trackingResult = 0;
    bool poseValid = false;
    bool connected = false;
};

class TrackingModule {
public:
    static TrackingModule& instance();

    /* Starts the VR system and the module; true when initialised (also when it already was). */
    bool init();
    bool initialised() const { return initialised_.load(); }

    /* The headset's eye-centre pose; nothing without a tracker or VR system. */
    std::optional<TrackedPose> eyeCentre();

    /* A device's pose with its valid-and-connected flag; nothing for an index
     * outside 0..15 or without a VR system. */
    std::optional<std::pair<TrackedPose, bool>> trackedDevice(int index);

    /* Indices 1..15 with a valid pose and the given class; nothing without a VR system. */
    std::optional<std::vector<unsigned>> trackedIds(int deviceClass);

    /* True when index is 0..15 and its pose is valid and connected. */
    bool deviceTracked(int index);

    /* The controller's state (into *state) and report; nothing when not initialised,
     * without a VR system or for an index above 15. The bool is the VR system's result. */
    std::optional<std::pair<ControllerReport, bool>> controller(unsigned index,
                                                                vr::VRControllerState_t* state);

    /* A haptic pulse after init; durations above 65535 µs are cut to 65535. */
    void haptic(unsigned index, unsigned axis, unsigned durationMicroseconds);

    /* Selects an orientation transform; numbers other than 0..3 change nothing. */
    void setTransform(int mode);

    vr::IVRSystem* system();

    /* Calibrates on the tracker's current pose and stores the result; nothing
     * when not initialised or without a tracker. */
    void calibrate(bool withHeading);

    /* The play area corners (see PlayArea::obtain). */
    std::optional<std::vector<float>> playArea();

    Calibration calibration() const;

private:
    TrackingModule() = default;

    // Fills one query's pose buffer; false without a VR system.
    bool fillPoses(vr::IVRSystem* system, std::array<vr::TrackedDevicePose_t, 16>& poses);

    std::mutex initLock_; // serialises init()
    std::atomic<bool> initialised_{false};
    std::atomic<int> trackerIndex_{-1};
    std::atomic<int> transformMode_{-1};

    std::mutex systemLock_; // guards the interface cache
    uint32_t cachedToken_ = 0;
    vr::IVRSystem* cachedSystem_ = nullptr;

    mutable std::mutex calibrationLock_; // guards calibration_; held only to copy or replace it
    Calibration calibration_;
    std::mutex calibrateLock_; // serialises calibrate(), so file and memory agree

    PlayArea playArea_;
};

} // namespace orvixt
