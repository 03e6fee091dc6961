/*
 * HMDClass operations and the list of live objects. Each operation is a host
 * entry point like the exports, so it runs through the same barrier.
 */
#include "api/hmd_class.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

#include "api/export_guard.h"
#include "api/headsets.h"
#include "api/out_param.h"
#include "ipd/ipd.h"
#include "orientation/orientation.h"
#include "projection/projection.h"
#include "render/outputs.h"
#include "tracking/position_tracking.h"

namespace orvix {
namespace {

// Every HMDClass registers here in its constructor. The list is guarded by gLiveMutex and feeds
// liveHMDObjects.
std::mutex gLiveMutex;
std::vector<HMDClass*> gLive;

void
forget(HMDClass* object) {
    std::lock_guard lock(gLiveMutex);
    // Removes every entry equal to object. After shutdown, the destructor's call finds nothing and
    // changes nothing.
    gLive.erase(std::remove(gLive.begin(), gLive.end(), object), gLive.end());
}

} // namespace

size_t
liveHMDObjects() {
    std::lock_guard lock(gLiveMutex);
    return gLive.size();
}

IHMD*
newHeadsetObject(int index) {
    // The negative check comes first, so -1 is rejected before the cast to size_t.
    if (index < 0 || static_cast<size_t>(index) >= headsetCount()) {
        return nullptr;
    }
    // With nothrow new, memory exhaustion gives null instead of an exception.
    return new (std::nothrow) HMDClass(index);
}

HMDClass::HMDClass(int index) : index_(index) {
    std::lock_guard lock(gLiveMutex);
    gLive.push_back(this);
}

HMDClass::~HMDClass() {
    forget(this);
}

int
HMDClass::initialize(unsigned openGL, void*, bool) {
    return guarded("IHMD::initialize", -1, [&] {
        // Stored before the render slots start, so later projection calls pick the OpenGL or
        // left-handed path from it.
        openGL_ = openGL;
        int status = 0;
        initRenderSlots(index_, &status);
        // Any non-zero status from initRenderSlots becomes -1.
        return status == 0 ? 0 : -1;
    });
}

// Runs through the guarded wrappers below, which catch what it throws.
void
HMDClass::projections(float** left, float** right, float nearZ, float farZ) {
    // The OpenGL path builds both matrices from glDefaultProjection with headset 0, whatever
    // index_ holds.
    if (openGL_) {
        if (left)
            *left = newMatrix(glDefaultProjection(0, false, nearZ, farZ));
        if (right)
            *right = newMatrix(glDefaultProjection(0, true, nearZ, farZ));
        return;
    }
    // The pair is adjusted for this headset and nearZ before it is read; farZ is not used on this
    // path.
    adjustLhPairAt(index_, 1.0f, nearZ);
    // put skips a null output, so the host may ask for one eye only.
    put(left, lhPairMatrix(false));
    put(right, lhPairMatrix(true));
}

void
HMDClass::getProjectionMatrices(float** left, float** right, float nearZ, float farZ) {
    guardedVoid("IHMD::getProjectionMatrices", [&] { projections(left, right, nearZ, farZ); });
}

void
HMDClass::getDefaultProjectionMatrices(float** left, float** right) {
    guardedVoid("IHMD::getDefaultProjectionMatrices",
                [&] { projections(left, right, kDefaultNear, kDefaultFar); });
}

void
HMDClass::drawLR(void* left, void* right) {
    guardedVoid("IHMD::drawLR", [&] { drawEyeImages(index_, left, right); });
}

void
HMDClass::reserved4(void*) {
}

void
HMDClass::shutdown() {
    guardedVoid("IHMD::shutdown", [&] {
        // The object leaves the live list but is not deleted; the host still owns it, and its
        // destructor's later forget finds nothing.
        forget(this);
        shutdownOutputs(index_);
    });
}

void
HMDClass::getIPD(float* left, float* right) {
    guardedVoid("IHMD::getIPD", [&] {
        const EyePair metres = ipdInMetres(index_);
        put(left, metres.left);
        put(right, metres.right);
    });
}

void
HMDClass::getOrientation(float* x, float* y, float* z, float* w) {
    guardedVoid("IHMD::getOrientation", [&] {
        Quaternion q;
        // When no orientation is available, the host's variables are left unchanged.
        if (headsetOrientation(index_, q)) {
            put(x, q.x);
            put(y, q.y);
            put(z, q.z);
            put(w, q.w);
        }
    });
}

int
HMDClass::initPositionTracker(unsigned, unsigned) {
    return guarded("IHMD::initPositionTracker", -1, [&] {
        // The two arguments are ignored. Tracking always starts with argument 0, and its result is
        // passed back as is.
        trackerArgument_ = 0;
        return startPositionTracking(index_, static_cast<int>(trackerArgument_));
    });
}

void
HMDClass::recenter() {
    guardedVoid("IHMD::recenter", [&] {
        // With a position tracker running, recenter recalibrates it. Otherwise it switches the
        // headset's IMU with both flags set.
        if (positionTrackerInitialized()) {
            recalibratePosition();
        } else {
            switchImu(index_, true, true);
        }
    });
}

void
HMDClass::getPositionOrientation(float* x, float* y, float* z, float* qx, float* qy, float* qz, float* qw) {
    guardedVoid("IHMD::getPositionOrientation", [&] {
        tracking::Position p;
        tracking::Orientation q;
        // When no pose is available, none of the seven outputs is written.
        if (!headsetPose(index_, p, q)) {
            return;
        }
        put(x, p[0]);
        put(y, p[1]);
        put(z, p[2]);
        put(qx, q[0]);
        put(qy, q[1]);
        put(qz, q[2]);
        put(qw, q[3]);
    });
}

void
HMDClass::reserved11(bool) {
}

} // namespace orvix
