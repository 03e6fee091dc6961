/*
 * The eye camera and the output's matrices: where points land.
 */
#include "render/d3d11/eye_camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace orvix::render::d3d11;

/* The row vector (x, y, z, 1) times m, divided by w. */
std::array<float, 3>
transform(const Matrix4& m, float x, float y, float z) {
    float out[4];
    for (int c = 0; c < 4; ++c)
        out[c] = x * m[c] + y * m[4 + c] + z * m[8 + c] + m[12 + c];
    return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

void
expectPoint(const std::array<float, 3>& got, float x, float y, float z) {
    EXPECT_NEAR(got[0], x, 1e-5f);
    EXPECT_NEAR(got[1], y, 1e-5f);
    EXPECT_NEAR(got[2], z, 1e-5f);
}

TEST(EyeCamera, ShiftedCameraMovesTheQuadTheOtherWayOnScreen) {
    // The final pass: camera at (offset, 0, -2.5), orthographic 3.2 x 1.8, near 0.1, far 1000.
    EyeCamera camera;
    camera.setPosition(0.16f, 0.0f, -2.5f);
    camera.render();
    const Matrix4 toScreen = multiply(camera.viewMatrix(), orthographicLeftHanded(3.2f, 1.8f, 0.1f, 1000.0f));
    const float depth = (2.5f - 0.1f) / (1000.0f - 0.1f);
    expectPoint(transform(toScreen, 1.6f, 0.9f, 0.0f), 0.9f, 1.0f, depth);
    expectPoint(transform(toScreen, -1.6f, -0.9f, 0.0f), -1.1f, -1.0f, depth);
}

TEST(EyeCamera, RotationTurnsTheViewAndPerspectiveMapsTheFrustum) {
    EyeCamera camera;
    camera.setRotation(0.0f, 90.0f, 0.0f); // looking along +x
    camera.render();
    expectPoint(transform(camera.viewMatrix(), 3.0f, 0.0f, 0.0f), 0.0f, 0.0f, 3.0f);
    expectPoint(transform(camera.viewMatrix(), 0.0f, 2.0f, 0.0f), 0.0f, 2.0f, 0.0f);

    // A point on the upper edge of a 90-degree frustum, at the near and the far plane.
    const Matrix4 projection = perspectiveLeftHanded(3.14159265f / 2.0f, 2.0f, 1.0f, 10.0f);
    expectPoint(transform(projection, 2.0f, 1.0f, 1.0f), 1.0f, 1.0f, 0.0f);
    expectPoint(transform(projection, -20.0f, -10.0f, 10.0f), -1.0f, -1.0f, 1.0f);
}

} // namespace
