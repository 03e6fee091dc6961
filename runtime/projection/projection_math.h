/*
 * Off-centre projection matrices for the headset's eyes, in 32-bit floats:
 * the off-centre extents from a field of view and a signed lens-centre share,
 * the generalised perspective projection (OpenGL, column-major), the
 * left-handed variant, the standard left-handed off-centre formula, and the
 * panel-size scaling.
 */
#pragma once

#include <array>

namespace orvix {

using Matrix4 = std::array<float, 16>;

inline constexpr float kDefaultFov = 68.0f;
inline constexpr float kDefaultNear = 0.03f;
inline constexpr float kDefaultFar = 1000.0f;
inline constexpr float kLensShare = 0.31f;
inline constexpr float kSkShare = 0.26f;
inline constexpr int kReferencePanelHeightMm = 121;

/* Horizontal angles of the eye's frustum and its vertical half angle, in degrees. */
struct Extents {
    float left;
    float right;
    float halfVertical;
};

Extents offCentreExtents(float fov, float signedShare);

/* The near-plane window of the generalised perspective projection. */
struct NearPlane {
    float l;
    float r;
    float b;
    float t;
};

/* OpenGL matrix (column-major, right-handed, depth -1..1) of the screen whose
 * corners the extents give at nearZ, turned by cant degrees about the y axis. */
Matrix4 glOffCentre(const Extents& e, float nearZ, float farZ, float cant, NearPlane* window = nullptr);

/* Left-handed matrix of the same screen (cant 0); depth maps to n / z. */
Matrix4 lhOffCentre(const Extents& e, float nearZ);

/* Standard left-handed off-centre perspective (row-major for row vectors). */
Matrix4 dxOffCentreLH(float fov, float signedShare, float nearZ, float farZ);

/* Field of view and share scaled by a panel height against 121 mm; a height of
 * 0 or less (no display found for the panel) counts as 121. */
float scaleFov(float fov, int panelHeightMm);
float scaleShare(float share, int panelHeightMm);

/* The time-warp widening: 2 atan(1.1 tan(fov / 2)). */
float widenForTimeWarp(float fov);

/* Signed share and cant by eye: the left eye (false) -share and +cant. */
inline float
signedShare(bool rightEye, float share) {
    return rightEye ? share : -share;
}
inline float
signedCant(bool rightEye, float cant) {
    return rightEye ? -cant : cant;
}

} // namespace orvix
