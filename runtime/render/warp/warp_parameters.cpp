/*
 * The warp parameter modes.
 */
#include "render/warp/warp_parameters.h"

namespace orvix::render {

void
setWarpParameters(WarpParameters& prm, bool timeWarp, uint32_t mode, float aspect, int eye) {
    if (timeWarp) {
        mode = 3;
    }
    const bool right = eye != 0;
    switch (mode) {
    case 0:
        prm.x = right ? 0.6f : 0.4f;
        prm.w = aspect;
        break;
    case 1:
        prm.x = right ? 0.725f : 0.275f;
        prm.w = aspect;
        break;
    case 3:
        // The GLSL warp's fixed centres; the factor is that of one 16:9 eye image.
        prm.x = right ? 0.45f : 0.55f;
        prm.w = 1.7777778f * 1.7777778f;
        break;
    default:
        return;
    }
    if (right) {
        prm.z = 1.0f;
    }
}

} // namespace orvix::render
