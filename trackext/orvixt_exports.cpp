/*
 * The exported functions: argument checks and conversion to the flat types,
 * over the module. Nothing thrown inside crosses this boundary.
 */
#include <orvixt.h>

#include "log.h"
#include "tracking_module.h"

#include "orvix_common/abi_barrier.h"

#include <algorithm>
#include <utility>

using orvixt::TrackingModule;

namespace {

// Every export passes through the shared barrier: an exception becomes an error line and the fallback.
void
reportFailure(const char* exportName, const char* what) noexcept {
    // Each line carries the export's name ahead of the message, so one log can tell the exports
    // apart.
    orvixt::log().printf(orvixt::LogLevel::error, "orvixt: %s: %s", exportName, what);
}

// Result is deduced from the fallback argument, which is why get_system passes a typed null
// pointer instead of a bare nullptr.
template <typename Result, typename Body>
Result
guarded(const char* exportName, Result fallback, Body&& body) noexcept {
    return orvix_common::guardedCall(exportName, reportFailure, fallback, std::forward<Body>(body));
}

template <typename Body>
void
guardedVoid(const char* exportName, Body&& body) noexcept {
    orvix_common::guardedVoidCall(exportName, reportFailure, std::forward<Body>(body));
}

// Writes exactly seven floats (position x, y, z, then orientation x, y, z, w), so out must have
// room for seven.
void
copyPose(const orvixt::TrackedPose& pose, float* out) {
    std::copy(pose.begin(), pose.end(), out);
}

// The calling thread's id list handed out by get_tracked_ids.
thread_local std::vector<unsigned> idList;

} // namespace

extern "C" {

ORVIXT_API bool
init(void) {
    // Any exception during the module's init comes back as false.
    return guarded("init", false, [] { return TrackingModule::instance().init(); });
}

ORVIXT_API void
get_data(float* out) {
    guardedVoid("get_data", [&] {
        // A null buffer is ignored without any log line.
        if (!out)
            return;
        // With no eye-centre pose, out keeps whatever the caller put there.
        if (const auto pose = TrackingModule::instance().eyeCentre())
            copyPose(*pose, out);
    });
}

ORVIXT_API bool
get_tracked_data(int index, float* out) {
    return guarded("get_tracked_data", false, [&] {
        if (!out)
            return false;
        // The result pairs a pose with a flag. The pose is copied even when the flag is false, so
        // an invalid or disconnected device still fills out.
        const auto result = TrackingModule::instance().trackedDevice(index);
        // Nothing for this index: out is left untouched.
        if (!result)
            return false;
        copyPose(result->first, out);
        return result->second;
    });
}

ORVIXT_API void
get_tracked_ids(int deviceClass, unsigned** ids, int* count) {
    guardedVoid("get_tracked_ids", [&] {
        TrackingModule& module = TrackingModule::instance();
        // With null pointers or no started module, neither ids nor count is written, so a caller's
        // sentinel values survive.
        if (!ids || !count || !module.initialised())
            return;
        auto found = module.trackedIds(deviceClass);
        // No list for this class: count becomes 0 and ids is left as it was.
        if (!found) {
            *count = 0;
            return;
        }
        // ids points into this thread's own list. It stays valid until the same thread's next
        // successful call replaces it, and the caller must not free it.
        idList = std::move(*found);
        *ids = idList.data();
        *count = int(idList.size());
    });
}

ORVIXT_API void
get_controller_ids(unsigned** ids, int* count) {
    // The same listing, fixed to the controller device class.
    get_tracked_ids(vr::TrackedDeviceClass_Controller, ids, count);
}

ORVIXT_API bool
get_controller_tstatus(int index) {
    return guarded("get_controller_tstatus", false,
                   [&] { return TrackingModule::instance().deviceTracked(index); });
}

ORVIXT_API bool
get_cinteract_data(unsigned index, ControllerRecord* out, orvixt_controller_state* state) {
    // Only out is checked here; state goes to the module as given, null or not.
    return guarded("get_cinteract_data", false, [&] {
        if (!out)
            return false;
        const auto result = TrackingModule::instance().controller(index, state);
        if (!result)
            return false;
        const orvixt::ControllerReport& r = result->first;
        // The first three pose floats are the position; the remaining four are the orientation
        // quaternion.
        std::copy(r.pose.begin(), r.pose.begin() + 3, out->pose.position);
        std::copy(r.pose.begin() + 3, r.pose.end(), out->pose.orientation);
        out->velocity[0] = r.velocity.x;
        out->velocity[1] = r.velocity.y;
        out->velocity[2] = r.velocity.z;
        out->angularVelocity[0] = r.angularVelocity.x;
        out->angularVelocity[1] = r.angularVelocity.y;
        out->angularVelocity[2] = r.angularVelocity.z;
        out->trackingResult = r.trackingResult;
        out->poseValid = r.poseValid;
        out->connected = r.connected;
        // The module's own result is returned, even though the record has been filled in every
        // case that reaches here.
        return result->second;
    });
}

ORVIXT_API void
set_haptic(unsigned index, unsigned axis, unsigned duration) {
    guardedVoid("set_haptic", [&] { TrackingModule::instance().haptic(index, axis, duration); });
}

ORVIXT_API void
set_transform(int mode) {
    guardedVoid("set_transform", [&] { TrackingModule::instance().setTransform(mode); });
}

ORVIXT_API orvixt_vr_system*
get_system(void) {
    // Without a VR system the module's pointer is returned as it is, and an exception yields null.
    return guarded("get_system", static_cast<orvixt_vr_system*>(nullptr),
                   [] { return TrackingModule::instance().system(); });
}

ORVIXT_API const char*
get_version(void) {
    // A fixed string that never touches the module, so it works before init.
    return "v1.17, ovr 1.07";
}

ORVIXT_API void
justtest(const float* in, float* out) {
    guardedVoid("justtest", [&] {
        if (!in || !out)
            return;
        orvixt::TrackedPose pose;
        // Reads exactly seven floats from in, so in must hold seven.
        std::copy(in, in + pose.size(), pose.begin());
        copyPose(orvixt::offsetTestPose(pose), out);
    });
}

ORVIXT_API void
calib(void) {
    // calib and calibn differ only in the flag passed to calibrate.
    guardedVoid("calib", [] { TrackingModule::instance().calibrate(true); });
}

ORVIXT_API void
calibn(void) {
    guardedVoid("calibn", [] { TrackingModule::instance().calibrate(false); });
}

ORVIXT_API void
obtain_area(float** points, int* count) {
    guardedVoid("obtain_area", [&] {
        // count is zeroed before the other checks, so every early return after this one reports 0.
        if (!count)
            return;
        *count = 0;
        if (!points)
            return;
        const auto area = TrackingModule::instance().playArea();
        // No area: points is not written.
        if (!area)
            return;
        // The caller owns this array and must release it with delete[]. An empty area still
        // allocates a zero-length array and sets points.
        auto* array = new float[area->size()];
        std::copy(area->begin(), area->end(), array);
        *points = array;
        *count = int(area->size() / 3);
    });
}

} // extern "C"
