/*
 * The per-eye warp parameters of the distortion programs (lens centre, eye
 * sign, aspect factor) and the modes that set them.
 */
#pragma once

#include <cstdint>

namespace orvix::render {

/* The constant buffer value prm of the distortion programs, as an eye renderer starts. */
struct WarpParameters {
    float x = 0.5f;       // lens centre, horizontal, in the eye image's texture coordinates
    float y = 0.5f;       // lens centre, vertical; never changed
    float z = -1.0f;      // eye sign: > 0 right eye, otherwise left
    float w = 3.1604939f; // horizontal aspect factor applied to the squared radius, (16/9)^2
};

/* Aspect factors the callers pass. */
inline constexpr float kAspectSideBySide = 12.641975f; // (5120/1440)^2, Direct3D render thread
inline constexpr float kAspectOneTexture = 9.0f;       // drawHMDImage / DrawImage
inline constexpr float kAspectEye = 3.1604939f;        // drawImageLR / drawImageLRnoW

/* Sets prm for mode (0: centres 0.4 / 0.6, 1: 0.275 / 0.725, 3: 0.55 / 0.45 with the fixed
 * factor 1.7777778^2; any other mode changes nothing) and eye (0 left, otherwise right).
 * With timeWarp set the mode is 3 whatever was asked. The right eye's sign becomes 1.0;
 * the left eye's is never written. */
void setWarpParameters(WarpParameters& prm, bool timeWarp, uint32_t mode, float aspect, int eye);

} // namespace orvix::render
