/*
 * The simulated runtime's system interface over a scene file.
 */
#include "simulated_system.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdio>
#include <fstream>
#include <string>

namespace vrsim {

#ifdef _WIN32
// Windows has no inode numbers: the write time (100 ns steps) and size tell a rewritten file.
std::string
fileStamp(const std::filesystem::path& path) {
    // The error_code overloads never throw, so a missing or unreadable file only yields an empty
    // stamp, which current() treats as "nothing changed".
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(path, ec);
    if (ec)
        return {};
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return {};
    // The stamp is the size and the raw tick count of the write time, joined by a colon; a
    // 120-byte file gives "120:" followed by its tick count.
    return std::to_string(size) + ":" + std::to_string(written.time_since_epoch().count());
}
#else
std::string
fileStamp(const std::filesystem::path& path) {
    // The struct is zero-initialised before stat fills it; stat fails when the path is missing,
    // for example just before a rename lands, and that gives the empty stamp.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return {};
    // The device and inode change when a new file is renamed over the path, even if its size and
    // time match; the size and the nanosecond write time catch a file rewritten in place. The form
    // is "dev:ino:size:sec.nsec".
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) +
           ":" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}
#endif

// The header declares fileStamp_ after scenePath_, so scenePath_ is already set when its stamp is
// taken here; generation_ starts at 1.
SimulatedSystem::SimulatedSystem(std::filesystem::path scenePath,
                                 Scene scene,
                                 std::filesystem::path hapticLog)
    : scenePath_(std::move(scenePath)), hapticLog_(std::move(hapticLog)),
      start_(std::chrono::steady_clock::now()), scene_(std::make_shared<const Scene>(std::move(scene))),
      fileStamp_(fileStamp(scenePath_)) {
}

// Every public method below starts here, so a changed file is picked up by the next call of any of
// them.
SimulatedSystem::Snapshot
SimulatedSystem::current() {
    // The lock is held across the stat and the reload, so two threads that see one change cannot
    // both reload and advance generation_ twice.
    std::lock_guard guard(lock_);
    const std::string stamp = fileStamp(scenePath_);
    // An empty stamp (the file is gone or unreadable) keeps the current scene rather than clearing
    // it.
    if (!stamp.empty() && stamp != fileStamp_) {
        // The stamp is stored before parsing, so a broken file is reported once and is not parsed
        // again until it changes.
        fileStamp_ = stamp;
        try {
            scene_ = std::make_shared<const Scene>(loadScene(scenePath_));
            // generation_ advances only on a successful reload; it becomes the controller packet
            // number, so clients see a new number after each accepted scene.
            ++generation_;
        } catch (const SceneError& e) {
            std::fprintf(stderr, "orvixt vrsim: keeping the previous scene: %s\n", e.what());
        }
    }
    // A copy of the shared pointer is handed out, so a caller keeps the scene it got even if
    // another thread swaps scene_ after the lock is released.
    return {scene_, generation_};
}

double
SimulatedSystem::secondsSinceStart() const {
    // A monotonic clock in seconds as a double, so changes to the wall clock do not move the
    // scripted motion.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void
SimulatedSystem::GetDeviceToAbsoluteTrackingPose(vr::ETrackingUniverseOrigin,
                                                 float fPredictedSecondsToPhotonsFromNow,
                                                 vr::TrackedDevicePose_t* pTrackedDevicePoseArray,
                                                 uint32_t unTrackedDevicePoseArrayCount) {
    // With a null array nothing is written; a count of zero also writes nothing, because the loop
    // never runs.
    if (!pTrackedDevicePoseArray)
        return;
    // The simulated space has no chaperone set-up, so every universe is the raw one.
    const Snapshot snapshot = current();
    // Prediction evaluates the script at now plus the look-ahead: 2.0 s since start plus 0.011 s
    // gives poses for 2.011 s.
    const double at = secondsSinceStart() + double(fPredictedSecondsToPhotonsFromNow);
    // Each of the caller's entries is written, even one past the scene's array, so no stale pose
    // is left behind.
    for (uint32_t i = 0; i < unTrackedDevicePoseArrayCount; ++i) {
        const auto* device = i < snapshot.scene->devices.size() && snapshot.scene->devices[i]
                                 ? &*snapshot.scene->devices[i]
                                 : nullptr;
        pTrackedDevicePoseArray[i] = device ? poseAt(*device, at) : absentPose();
    }
}

vr::ETrackedDeviceClass
SimulatedSystem::GetTrackedDeviceClass(vr::TrackedDeviceIndex_t unDeviceIndex) {
    const Snapshot snapshot = current();
    // An index past the array (99 in the tests) or an empty slot both report the Invalid class.
    if (unDeviceIndex >= snapshot.scene->devices.size() || !snapshot.scene->devices[unDeviceIndex])
        return vr::TrackedDeviceClass_Invalid;
    return snapshot.scene->devices[unDeviceIndex]->deviceClass;
}

bool
SimulatedSystem::GetControllerStateWithPose(vr::ETrackingUniverseOrigin,
                                            vr::TrackedDeviceIndex_t unControllerDeviceIndex,
                                            vr::VRControllerState_t* pControllerState,
                                            uint32_t unControllerStateSize,
                                            vr::TrackedDevicePose_t* pTrackedDevicePose) {
    // The size must match exactly. On any refusal pControllerState is left as it was, because it
    // is written only after every check has passed.
    if (!pControllerState || unControllerStateSize != sizeof(vr::VRControllerState_t))
        return false;
    const Snapshot snapshot = current();
    if (unControllerDeviceIndex >= snapshot.scene->devices.size())
        return false;
    const auto& device = snapshot.scene->devices[unControllerDeviceIndex];
    // A disconnected device is refused here, although GetDeviceToAbsoluteTrackingPose still
    // reports a pose for it.
    if (!device || !device->connected)
        return false;
    vr::VRControllerState_t state{};
    // The packet number stays the same from call to call until a scene reload succeeds.
    state.unPacketNum = snapshot.generation;
    state.ulButtonPressed = device->buttonsPressed;
    state.ulButtonTouched = device->buttonsTouched;
    // All of the device's axes are copied; axes the scene did not list stay zero.
    for (size_t i = 0; i < device->axes.size(); ++i)
        state.rAxis[i] = device->axes[i];
    *pControllerState = state;
    if (pTrackedDevicePose)
        *pTrackedDevicePose = poseAt(*device, secondsSinceStart());
    return true;
}

void
SimulatedSystem::TriggerHapticPulse(vr::TrackedDeviceIndex_t unControllerDeviceIndex,
                                    uint32_t unAxisId,
                                    unsigned short usDurationMicroSec) {
    // This also picks up a changed scene. current() takes lock_ and releases it before the lock
    // below is taken, so the mutex is never locked twice by one thread.
    const Snapshot snapshot = current();
    // A pulse on an empty slot, or with no record path, is dropped silently; a present but
    // disconnected device is still recorded.
    if (unControllerDeviceIndex >= snapshot.scene->devices.size() ||
        !snapshot.scene->devices[unControllerDeviceIndex] || hapticLog_.empty())
        return;
    // Appended under the lock so lines from several threads never interleave.
    std::lock_guard guard(lock_);
    // The file is opened for each pulse in append mode, so earlier lines are kept and the record
    // can be read at any time.
    std::ofstream log(hapticLog_, std::ios::app);
    // Each pulse is one line, e.g. "2 0 500".
    log << unControllerDeviceIndex << ' ' << unAxisId << ' ' << usDurationMicroSec << '\n';
    // An open or write that fails is only reported on stderr; the call still returns normally.
    if (!log)
        std::fprintf(stderr, "orvixt vrsim: cannot append to the haptic record %s\n",
                     hapticLog_.string().c_str());
}

} // namespace vrsim
