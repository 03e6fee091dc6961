/*
 * The delta's arithmetic, in single precision as written (this file is built
 * without fused multiply-add contraction).
 */
#include "render/warp/time_warp_delta.h"

namespace orvix::render {

Rotation
rendererAxes(const float pose[4]) {
    return {pose[1], -pose[2], -pose[0], pose[3]};
}

Rotation
timeWarpDelta(const float renderPose[4], const float currentPose[4]) {
    const Rotation p = rendererAxes(renderPose);
    const Rotation q = rendererAxes(currentPose);
    const float norm = p.x * p.x + p.y * p.y + p.z * p.z + p.w * p.w;
    const Rotation a{-p.x / norm, -p.y / norm, -p.z / norm, p.w / norm};
    return {
        q.w * a.x + q.x * a.w + q.y * a.z - q.z * a.y,
        q.w * a.y + q.y * a.w + q.z * a.x - q.x * a.z,
        q.w * a.z + q.z * a.w + q.x * a.y - q.y * a.x,
        q.w * a.w - q.x * a.x - q.y * a.y - q.z * a.z,
    };
}

} // namespace orvix::render
