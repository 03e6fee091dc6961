/*
 * Projection exports: the OpenGL family with panel scaling, the library's
 * left-handed pair, the standard left-handed pair and the lens centres.
 */
#include "orvix.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include "api/out_param.h"
#include "api/registry.h"
#include "projection/projection_math.h"
#include "render/render_state.h"

namespace orvix {
namespace {

/* The left-handed pair handed out by getProjMatrixLH; zero until the first fill. */
std::mutex gLhMutex;
Matrix4 gLhPair[2] = {};

/* Panel height of a registered headset, without an index report. */
std::optional<int>
panelHeightOf(int index) {
    std::optional<int> height;
    Registry::instance().withRecordQuiet(index, [&](HMDRecord& r, int) { height = r.panelHeightMm; });
    return height;
}

/* A new 64-byte block the caller frees; null when memory is exhausted. */
float*
newMatrix(const Matrix4& m) {
    auto* block = static_cast<float*>(std::malloc(sizeof(float) * 16));
    if (block) {
        std::memcpy(block, m.data(), sizeof(float) * 16);
    }
    return block;
}

/* OpenGL matrix with the fov scaled by headset 0 and the share by headset shareIndex
 * (unscaled with no headset; an unregistered shareIndex leaves the share unscaled). */
Matrix4
glMatrix(int shareIndex, bool eye, float fov, float nearZ, float farZ, float cant) {
    float share = kLensShare;
    if (const auto h0 = panelHeightOf(0)) {
        fov = scaleFov(fov, *h0);
        if (const auto h = panelHeightOf(shareIndex)) {
            share = scaleShare(share, *h);
        }
    }
    return glOffCentre(offCentreExtents(fov, signedShare(eye, share)), nearZ, farZ, signedCant(eye, cant));
}

/* Fills the pair from fov 68 * scale, panel scaling from a headset if given; the
 * caller holds gLhMutex. */
void
fillLhPairLocked(float fov, std::optional<int> panelHeight, float nearZ) {
    float share = kLensShare;
    if (panelHeight) {
        fov = scaleFov(fov, *panelHeight);
        share = scaleShare(share, *panelHeight);
    }
    gLhPair[0] = lhOffCentre(offCentreExtents(fov, -share), nearZ);
    gLhPair[1] = lhOffCentre(offCentreExtents(fov, share), nearZ);
}

void
fillLhPairAtLocked(int index, float scale, float nearZ) {
    fillLhPairLocked(kDefaultFov * scale, panelHeightOf(index), nearZ);
}

float*
dxMatrixInto(float* out, int index, bool eye, float nearZ) {
    std::lock_guard lock(gLhMutex);
    fillLhPairAtLocked(index, 1.0f, nearZ);
    if (out) {
        std::memcpy(out, gLhPair[eye ? 1 : 0].data(), sizeof(float) * 16);
    }
    return out;
}

} // namespace
} // namespace orvix

using namespace orvix;

extern "C" {

ORVIX_API void
getProjMatrix(bool eye, float fov, float nearZ, float farZ, float cant, float* out) {
    if (out) {
        const Matrix4 m = glMatrix(0, eye, fov, nearZ, farZ, cant);
        std::memcpy(out, m.data(), sizeof(float) * 16);
    }
}

ORVIX_API void
getGLProjMatrixAt(int index, bool eye, float fov, float nearZ, float farZ, float cant, float* out) {
    if (out) {
        const Matrix4 m = glMatrix(index, eye, fov, nearZ, farZ, cant);
        std::memcpy(out, m.data(), sizeof(float) * 16);
    }
}

ORVIX_API float*
getGLProjectionMatrix(bool eye) {
    return newMatrix(glMatrix(0, eye, kDefaultFov, kDefaultNear, kDefaultFar, 0.0f));
}

ORVIX_API float*
getGLProjectionMatrixNearFar(bool eye, float nearZ, float farZ) {
    return newMatrix(glMatrix(0, eye, kDefaultFov, nearZ, farZ, 0.0f));
}

ORVIX_API float*
getGLProjectionMatrixAt(int index, bool eye) {
    return newMatrix(glMatrix(index, eye, kDefaultFov, kDefaultNear, kDefaultFar, 0.0f));
}

ORVIX_API float*
getGLProjectionMatrixNearFarAt(int index, bool eye, float nearZ, float farZ) {
    return newMatrix(glMatrix(index, eye, kDefaultFov, nearZ, farZ, 0.0f));
}

ORVIX_API void
getGLProjectionMatrices(int index, float** left, float** right, float nearZ, float farZ) {
    if (left)
        *left = getGLProjectionMatrixNearFarAt(index, false, nearZ, farZ);
    if (right)
        *right = getGLProjectionMatrixNearFarAt(index, true, nearZ, farZ);
}

ORVIX_API float*
getProjMatrixSk(bool eye, float nearZ, float farZ) {
    return newMatrix(
        glOffCentre(offCentreExtents(kDefaultFov, signedShare(eye, kSkShare)), nearZ, farZ, 0.0f));
}

ORVIX_API void
adjustPerceivedSizeLH(float scale, float nearZ, float /*farZ*/) {
    float fov = kDefaultFov * scale;
    if (renderState().timeWarpMode.load() >= 1) {
        fov = widenForTimeWarp(fov);
    }
    std::lock_guard lock(gLhMutex);
    fillLhPairLocked(fov, panelHeightOf(0), nearZ);
}

ORVIX_API void
adjustPerceivedSizeLHAt(int index, float scale, float nearZ, float /*farZ*/) {
    std::lock_guard lock(gLhMutex);
    fillLhPairAtLocked(index, scale, nearZ);
}

ORVIX_API void
getProjMatrixLH(bool eye, float** out) {
    if (out) {
        *out = gLhPair[eye ? 1 : 0].data();
    }
}

ORVIX_API float*
getDXProjectionMatrix(float* out, int index, bool eye) {
    return dxMatrixInto(out, index, eye, kDefaultNear);
}

ORVIX_API float*
getDXProjectionMatrixNearFar(float* out, int index, bool eye, float nearZ, float /*farZ*/) {
    return dxMatrixInto(out, index, eye, nearZ);
}

ORVIX_API float*
getDX11ProjectionMatrix(float* out, bool eye) {
    if (out) {
        const Matrix4 m = glMatrix(0, eye, kDefaultFov, kDefaultNear, kDefaultFar, 0.0f);
        std::memcpy(out, m.data(), sizeof(float) * 16);
    }
    return out;
}

ORVIX_API void
getDXProjectionMatricesLH(int /*unused*/, float** left, float** right, float nearZ, float farZ) {
    if (left) // allocate only what the caller takes
        *left = newMatrix(dxOffCentreLH(kDefaultFov, -kLensShare, nearZ, farZ));
    if (right)
        *right = newMatrix(dxOffCentreLH(kDefaultFov, kLensShare, nearZ, farZ));
}

ORVIX_API void
getHMDScreenRealOrthoCenter(int index, float* leftX, float* rightX) {
    float share = kLensShare;
    if (const auto h = panelHeightOf(index)) {
        share = scaleShare(share, *h);
    }
    const float k = 0.5f - share;
    float left = 0.0f;
    float right = 0.0f;
    getHMDIPDScreenPos(index, &left, &right);
    put(leftX, left + k);
    put(rightX, right - k);
}

} // extern "C"
