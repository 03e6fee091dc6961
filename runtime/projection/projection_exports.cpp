/*
 * Projection exports: the OpenGL family with panel scaling, the library's
 * left-handed pair, the standard left-handed pair and the lens centres.
 */
#include "orvix.h"

#include <cstring>

#include "api/export_guard.h"
#include "api/out_param.h"
#include "projection/projection.h"

using namespace orvix;

namespace {

// Copies the 16 floats in array order, so the caller receives the column-major layout that
// glOffCentre builds; a null out is skipped.
void
copyMatrix(float* out, const Matrix4& m) {
    if (out) {
        std::memcpy(out, m.data(), sizeof(float) * 16);
    }
}

} // namespace

extern "C" {

// Both the fov scaling and the lens-share scaling use headset 0. The null check sits before
// glProjection, so no matrix is computed when there is nowhere to write it.
ORVIX_API void
getProjMatrix(bool eye, float fov, float nearZ, float farZ, float cant, float* out) {
    guardedVoid("getProjMatrix", [&] {
        if (out) {
            copyMatrix(out, glProjection(0, eye, fov, nearZ, farZ, cant));
        }
    });
}

// Like getProjMatrix, except that index picks the headset whose panel scales the lens share; the
// fov is still scaled by headset 0's panel.
ORVIX_API void
getGLProjMatrixAt(int index, bool eye, float fov, float nearZ, float farZ, float cant, float* out) {
    guardedVoid("getGLProjMatrixAt", [&] {
        if (out) {
            copyMatrix(out, glProjection(index, eye, fov, nearZ, farZ, cant));
        }
    });
}

// The returned block comes from newMatrix and belongs to the caller, who must free it. It uses the
// default fov 68, near 0.03, far 1000 and no cant.
ORVIX_API float*
getGLProjectionMatrix(bool eye) {
    return guarded("getGLProjectionMatrix", static_cast<float*>(nullptr),
                   [&] { return newMatrix(glDefaultProjection(0, eye)); });
}

ORVIX_API float*
getGLProjectionMatrixNearFar(bool eye, float nearZ, float farZ) {
    return guarded("getGLProjectionMatrixNearFar", static_cast<float*>(nullptr),
                   [&] { return newMatrix(glDefaultProjection(0, eye, nearZ, farZ)); });
}

ORVIX_API float*
getGLProjectionMatrixAt(int index, bool eye) {
    return guarded("getGLProjectionMatrixAt", static_cast<float*>(nullptr),
                   [&] { return newMatrix(glDefaultProjection(index, eye)); });
}

ORVIX_API float*
getGLProjectionMatrixNearFarAt(int index, bool eye, float nearZ, float farZ) {
    return guarded("getGLProjectionMatrixNearFarAt", static_cast<float*>(nullptr),
                   [&] { return newMatrix(glDefaultProjection(index, eye, nearZ, farZ)); });
}

// Each side gets its own newly allocated block. A null slot is left untouched, so the caller can
// ask for one eye only and frees only what it received.
ORVIX_API void
getGLProjectionMatrices(int index, float** left, float** right, float nearZ, float farZ) {
    guardedVoid("getGLProjectionMatrices", [&] {
        if (left)
            *left = newMatrix(glDefaultProjection(index, false, nearZ, farZ));
        if (right)
            *right = newMatrix(glDefaultProjection(index, true, nearZ, farZ));
    });
}

// This matrix uses no headset scaling: fov 68, share 0.26 instead of 0.31, and cant 0. For the
// right eye the share is +0.26, so the wider horizontal extent lies to the right.
ORVIX_API float*
getProjMatrixSk(bool eye, float nearZ, float farZ) {
    return guarded("getProjMatrixSk", static_cast<float*>(nullptr), [&] {
        return newMatrix(
            glOffCentre(offCentreExtents(kDefaultFov, signedShare(eye, kSkShare)), nearZ, farZ, 0.0f));
    });
}

// farZ is accepted but not passed on; the pair is filled from scale and nearZ only.
ORVIX_API void
adjustPerceivedSizeLH(float scale, float nearZ, float /*farZ*/) {
    guardedVoid("adjustPerceivedSizeLH", [&] { adjustLhPair(scale, nearZ); });
}

ORVIX_API void
adjustPerceivedSizeLHAt(int index, float scale, float nearZ, float /*farZ*/) {
    guardedVoid("adjustPerceivedSizeLHAt", [&] { adjustLhPairAt(index, scale, nearZ); });
}

// Hands out the library's own matrix, not a copy. Every later adjust or getDXProjectionMatrix call
// refills it behind the same pointer.
ORVIX_API void
getProjMatrixLH(bool eye, float** out) {
    guardedVoid("getProjMatrixLH", [&] {
        if (out) {
            *out = lhPairMatrix(eye);
        }
    });
}

// The return value is the caller's buffer. As a side effect, the shared left-handed pair is
// refilled for index at scale 1, which changes what pointers from getProjMatrixLH read.
ORVIX_API float*
getDXProjectionMatrix(float* out, int index, bool eye) {
    return guarded("getDXProjectionMatrix", out, [&] {
        dxProjectionInto(out, index, eye, kDefaultNear);
        return out;
    });
}

ORVIX_API float*
getDXProjectionMatrixNearFar(float* out, int index, bool eye, float nearZ, float /*farZ*/) {
    return guarded("getDXProjectionMatrixNearFar", out, [&] {
        dxProjectionInto(out, index, eye, nearZ);
        return out;
    });
}

// Fills out with the column-major OpenGL default projection of headset 0; no left-handed
// conversion is applied.
ORVIX_API float*
getDX11ProjectionMatrix(float* out, bool eye) {
    return guarded("getDX11ProjectionMatrix", out, [&] {
        copyMatrix(out, glDefaultProjection(0, eye));
        return out;
    });
}

// The first argument is ignored. The fov is fixed at 68 and the share at 0.31, with no panel
// scaling; the left eye gets -0.31.
ORVIX_API void
getDXProjectionMatricesLH(int /*unused*/, float** left, float** right, float nearZ, float farZ) {
    guardedVoid("getDXProjectionMatricesLH", [&] {
        if (left) // allocate only what the caller takes
            *left = newMatrix(dxOffCentreLH(kDefaultFov, -kLensShare, nearZ, farZ));
        if (right)
            *right = newMatrix(dxOffCentreLH(kDefaultFov, kLensShare, nearZ, farZ));
    });
}

ORVIX_API void
getHMDScreenRealOrthoCenter(int index, float* leftX, float* rightX) {
    guardedVoid("getHMDScreenRealOrthoCenter", [&] {
        const EyePair centres = orthoCentres(index);
        put(leftX, centres.left);
        put(rightX, centres.right);
    });
}

} // extern "C"
