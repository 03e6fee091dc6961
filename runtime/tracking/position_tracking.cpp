/*
 * Position tracking over the tracking extension. A tracking mode is kept per headset: -1 off (the
 * initial mode), 0 tracker only, 1 tracker with the IMU orientation, 2
 * calibrating. Without a started tracker the position is the fixed head position
 * (0, 0, 1.2) and the orientation that of the IMU.
 *
 * The tracking extension is safe to call from several threads at once, so the
 * I/O thread's calibration phase and host threads call it without a lock here.
 */
#include "tracking/position_tracking.h"

#include <orvixt.h>

#include "api/registry.h"
#include "orientation/orientation.h"
#include "tracking/tracking_fusion.h"

#include <atomic>

namespace orvix {
namespace {

using tracking::Orientation;
using tracking::TrackerSample;

constexpr float kHeadHeight = 1.2f;
// Samples counted in the calibration phase before it ends on the next one.
constexpr int32_t kCalibrationSamples = 101;

constexpr int32_t kModeOff = -1;
constexpr int32_t kModeTrackerOnly = 0;
constexpr int32_t kModeFused = 1;
constexpr int32_t kModeCalibrating = 2;

// Set once the extension started; never cleared, not even by freeHMDDevices.
std::atomic<bool> gTrackerInitialized{false};

bool
startTracker() {
    if (gTrackerInitialized.load())
        return true;
    if (!::init())
        return false;
    // From now on every IMU sample runs the calibration phase of a headset that is in it.
    setSampleObserver(runCalibrationPhase);
    gTrackerInitialized.store(true);
    return true;
}

TrackerSample
readTracker() {
    TrackerSample sample{}; // left as zeros when the extension has no tracker
    ::get_data(sample.data());
    return sample;
}

// The IMU orientation in the tracker's frame: x and z negated.
Orientation
imuOrientation(int index) {
    Quaternion q;
    headsetOrientation(index, q);
    return {-q.x, q.y, -q.z, q.w};
}

bool
setMode(int index, int32_t mode) {
    return Registry::instance().withRecordQuiet(index, [&](HMDRecord& r, int) { r.trackingMode = mode; });
}

} // namespace

bool
positionTrackerInitialized() {
    return gTrackerInitialized.load();
}

void
runCalibrationPhase(int deviceId) {
    int32_t mode = kModeOff;
    if (!Registry::instance().withDevice(deviceId, [&](HMDRecord& r, int) { mode = r.trackingMode; }) ||
        mode != kModeCalibrating)
        return;
    readTracker(); // the phase reads the tracker with every sample; the value is not kept
    Registry::instance().withDevice(deviceId, [](HMDRecord& r, int) {
        if (r.trackingMode != kModeCalibrating)
            return; // switched meanwhile by the host
        if (r.calibrationSamples < kCalibrationSamples)
            ++r.calibrationSamples;
        else
            r.trackingMode = kModeFused;
    });
}

int
startPositionTracking(int index, int mode) {
    if (index < 0 || static_cast<size_t>(index) >= Registry::instance().count())
        return -2;
    switch (mode) {
    case kModeOff:
        return setMode(index, kModeOff) ? 0 : -2;
    case kModeTrackerOnly:
        if (!startTracker())
            return -1;
        return setMode(index, kModeTrackerOnly) ? 0 : -2;
    case kModeFused:
        if (!startTracker())
            return -1;
        switchImu(index, true, true);
        ::calib();
        return setMode(index, kModeCalibrating) ? 0 : -2;
    default:
        return -1;
    }
}

tracking::Position
headsetPosition() {
    if (!positionTrackerInitialized())
        return {0.0f, 0.0f, kHeadHeight};
    return tracking::trackerPosition(readTracker());
}

bool
headsetPose(int index, tracking::Position& position, Orientation& orientation) {
    int32_t mode = kModeOff;
    if (!Registry::instance().withRecordQuiet(index, [&](HMDRecord& r, int) { mode = r.trackingMode; }))
        return false;
    switch (mode) {
    case kModeOff:
        position = {0.0f, 0.0f, kHeadHeight};
        orientation = imuOrientation(index);
        return true;
    case kModeTrackerOnly:
    case kModeCalibrating: {
        const TrackerSample sample = readTracker();
        position = tracking::mappedPosition(sample);
        orientation = tracking::mappedOrientation(sample);
        return true;
    }
    case kModeFused: {
        const TrackerSample sample = readTracker();
        const Orientation imu = imuOrientation(index);
        // The pull starts from the IMU orientation every time; nothing of it is kept.
        if (!Registry::instance().withRecordQuiet(index, [&](HMDRecord& r, int) {
                std::lock_guard fusion(r.fusionMutex);
                orientation = tracking::pullTowards(imu, tracking::mappedOrientation(sample), r.fusionBlend);
            }))
            return false;
        position = tracking::mappedPosition(sample);
        return true;
    }
    default:
        return false;
    }
}

void
recalibratePosition() {
    if (positionTrackerInitialized())
        ::calib();
}

} // namespace orvix
