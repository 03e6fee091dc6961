/*
 * Projections with the registered headsets' panel heights.
 */
#include "projection/projection.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include "api/registry.h"
#include "render/render_state.h"

namespace orvix {
namespace {

/* The left-handed pair handed out by getProjMatrixLH; zero until the first fill. */
std::mutex gLhMutex;
// lhPairMatrix hands out pointers into this array without taking the mutex. Every later fill
// rewrites the values behind those pointers.
Matrix4 gLhPair[2] = {};

/* Panel height of a registered headset, without an index report. */
std::optional<int>
panelHeightOf(int index) {
    std::optional<int> height;
    // height stays empty when the index is not registered. No index report is made.
    Registry::instance().withRecordQuiet(index, [&](HMDRecord& r, int) { height = r.panelHeightMm; });
    return height;
}

/* Fills the pair from fov, panel scaling from a headset if given; the caller holds gLhMutex. */
void
fillLhPairLocked(float fov, std::optional<int> panelHeight, float nearZ) {
    // With no panel height, the unscaled fov and kLensShare are used.
    float share = kLensShare;
    if (panelHeight) {
        fov = scaleFov(fov, *panelHeight);
        share = scaleShare(share, *panelHeight);
    }
    // The left eye (index 0) takes -share and the right eye (index 1) takes +share, matching eye
    // false and true in lhPairMatrix.
    gLhPair[0] = lhOffCentre(offCentreExtents(fov, -share), nearZ);
    gLhPair[1] = lhOffCentre(offCentreExtents(fov, share), nearZ);
}

} // namespace

Matrix4
glProjection(int shareIndex, bool eye, float fov, float nearZ, float farZ, float cant) {
    float share = kLensShare;
    // fov is scaled only by headset 0's panel. The share is scaled by shareIndex's panel only when
    // headset 0 is also registered.
    if (const auto h0 = panelHeightOf(0)) {
        fov = scaleFov(fov, *h0);
        if (const auto h = panelHeightOf(shareIndex)) {
            share = scaleShare(share, *h);
        }
    }
    return glOffCentre(offCentreExtents(fov, signedShare(eye, share)), nearZ, farZ, signedCant(eye, cant));
}

Matrix4
glDefaultProjection(int shareIndex, bool eye, float nearZ, float farZ) {
    return glProjection(shareIndex, eye, kDefaultFov, nearZ, farZ, 0.0f);
}

float*
newMatrix(const Matrix4& m) {
    // The caller owns the block and must release it with free. The result is null when allocation
    // fails.
    auto* block = static_cast<float*>(std::malloc(sizeof(float) * 16));
    if (block) {
        std::memcpy(block, m.data(), sizeof(float) * 16);
    }
    return block;
}

void
adjustLhPair(float scale, float nearZ) {
    float fov = kDefaultFov * scale;
    // Widening for time warp happens only here, not in adjustLhPairAt. It is done before the lock
    // is taken.
    if (renderState().timeWarpMode.load() >= 1) {
        fov = widenForTimeWarp(fov);
    }
    std::lock_guard lock(gLhMutex);
    fillLhPairLocked(fov, panelHeightOf(0), nearZ);
}

void
adjustLhPairAt(int index, float scale, float nearZ) {
    std::lock_guard lock(gLhMutex);
    fillLhPairLocked(kDefaultFov * scale, panelHeightOf(index), nearZ);
}

float*
lhPairMatrix(bool eye) {
    return gLhPair[eye ? 1 : 0].data();
}

void
dxProjectionInto(float* out, int index, bool eye, float nearZ) {
    std::lock_guard lock(gLhMutex);
    // The fill uses the default fov, which overwrites any scaled pair set earlier by adjustLhPair
    // or adjustLhPairAt.
    fillLhPairLocked(kDefaultFov, panelHeightOf(index), nearZ);
    if (out) {
        std::memcpy(out, gLhPair[eye ? 1 : 0].data(), sizeof(float) * 16);
    }
}

EyePair
orthoCentres(int index) {
    float share = kLensShare;
    if (const auto h = panelHeightOf(index)) {
        share = scaleShare(share, *h);
    }
    // For a share of 0.3, k is 0.2, so positions (0.01, -0.01) become (0.21, -0.21).
    const float k = 0.5f - share;
    // ipdScreenPositions runs its own index check and may report it, unlike panelHeightOf.
    const EyePair pos = ipdScreenPositions(index);
    return {pos.left + k, pos.right - k};
}

} // namespace orvix
