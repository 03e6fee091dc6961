/*
 * HMDClass operations and the list of live objects.
 */
#include "api/hmd_class.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "tracking/position_tracking.h"

namespace orvix {
namespace {

std::mutex gLiveMutex;
std::vector<HMDClass*> gLive;

void
forget(HMDClass* object) {
    std::lock_guard lock(gLiveMutex);
    gLive.erase(std::remove(gLive.begin(), gLive.end(), object), gLive.end());
}

} // namespace

size_t
liveHMDObjects() {
    std::lock_guard lock(gLiveMutex);
    return gLive.size();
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
    openGL_ = openGL;
    int status = 0;
    initRender(index_, &status);
    return status == 0 ? 0 : -1;
}

void
HMDClass::getProjectionMatrices(float** left, float** right, float nearZ, float farZ) {
    if (openGL_) {
        if (left)
            *left = getGLProjectionMatrixNearFar(false, nearZ, farZ);
        if (right)
            *right = getGLProjectionMatrixNearFar(true, nearZ, farZ);
        return;
    }
    adjustPerceivedSizeLHAt(index_, 1.0f, nearZ, farZ);
    getProjMatrixLH(false, left);
    getProjMatrixLH(true, right);
}

void
HMDClass::getDefaultProjectionMatrices(float** left, float** right) {
    if (openGL_) {
        if (left)
            *left = getGLProjectionMatrix(false);
        if (right)
            *right = getGLProjectionMatrix(true);
        return;
    }
    adjustPerceivedSizeLHAt(index_, 1.0f, 0.03f, 1000.0f);
    getProjMatrixLH(false, left);
    getProjMatrixLH(true, right);
}

void
HMDClass::drawLR(void* left, void* right) {
    drawImageLR(index_, left, right);
}

void
HMDClass::reserved4(void*) {
}

void
HMDClass::shutdown() {
    forget(this);
    shutdownHmd(index_);
}

void
HMDClass::getIPD(float* left, float* right) {
    getHMDIPDinM(index_, left, right);
}

void
HMDClass::getOrientation(float* x, float* y, float* z, float* w) {
    getHMDQuaternion(index_, x, y, z, w);
}

int
HMDClass::initPositionTracker(unsigned, unsigned) {
    trackerArgument_ = 0;
    return initHMDPositionTracker(index_, static_cast<int>(trackerArgument_));
}

void
HMDClass::recenter() {
    if (positionTrackerInitialized()) {
        setHMDPositionCalibration();
    } else {
        resetHMDIMU(index_);
    }
}

void
HMDClass::getPositionOrientation(float* x, float* y, float* z, float* qx, float* qy, float* qz, float* qw) {
    getHMDPositionOrientation(index_, x, y, z, qx, qy, qz, qw);
}

void
HMDClass::reserved11(bool) {
}

} // namespace orvix
