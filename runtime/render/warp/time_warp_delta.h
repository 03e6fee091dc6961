/*
 * The time-warp delta: the rotation from the orientation a frame was rendered
 * with to the newest one, in the renderer's axes. Shared by every output that
 * re-projects.
 */
#pragma once

namespace orvix::render {

/* x, y, z, w with w the scalar part. */
struct Rotation {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

/* An orientation as getHMDQuaternion returns it, (a, b, c, d), in the renderer's axes:
 * (b, -c, -a, d). */
Rotation rendererAxes(const float pose[4]);

/* D = Q * P^-1 (Hamilton product, Q on the left), with P and Q the render pose and the current
 * pose in the renderer's axes and P^-1 the conjugate of P divided by P.P. A render pose of all
 * zeros (none read yet) divides by zero: D is then not finite. */
Rotation timeWarpDelta(const float renderPose[4], const float currentPose[4]);

} // namespace orvix::render
