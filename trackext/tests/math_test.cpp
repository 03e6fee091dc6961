/*
 * Quaternion formulas and orientation transforms.
 */
#include "orientation_transform.h"
#include "quat_math.h"

#include "matrix_of.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace orvixt;

void
expectQuat(const Quat& q, float x, float y, float z, float w, float tolerance = 1e-6f) {
    EXPECT_NEAR(q.x, x, tolerance);
    EXPECT_NEAR(q.y, y, tolerance);
    EXPECT_NEAR(q.z, z, tolerance);
    EXPECT_NEAR(q.w, w, tolerance);
}

using orvixt_test::matrixOf;

// Composition is not commutative (ij = k but ji = -k). rotY takes the full angle and stores half
// of it, so rotY(0.5) * rotY(0.25) is a 0.75 turn with y = sin(0.375) and w = cos(0.375).
TEST(QuatMath, HamiltonProductAndRotation) {
    const Quat i{1, 0, 0, 0}, j{0, 1, 0, 0};
    expectQuat(i * j, 0, 0, 1, 0);  // ij = k
    expectQuat(j * i, 0, 0, -1, 0); // ji = -k
    expectQuat(rotY(0.5f) * rotY(0.25f), 0, std::sin(0.375f), 0, std::cos(0.375f));

    // These fix the handedness: a quarter turn about Y sends +x to -z, and a quarter turn about X
    // sends +y to +z.
    const Vec3 v = rotate(rotY(kQuarterTurn), {1, 0, 0});
    EXPECT_NEAR(v.x, 0, 1e-6);
    EXPECT_NEAR(v.z, -1, 1e-6);
    const Vec3 u = rotate(rotX(kQuarterTurn), {0, 1, 0});
    EXPECT_NEAR(u.y, 0, 1e-6);
    EXPECT_NEAR(u.z, 1, 1e-6);
}

// The cases cover the identity, single-axis and composed turns, and a half turn with w = 0. Each
// one goes through a full matrix and back, with translation {1, 2, 3}.
TEST(QuatMath, QuaternionFromMatrixRecoversTheRotation) {
    const Quat cases[] = {
        {0, 0, 0, 1}, rotY(1.0f), rotX(-2.5f), rotY(0.7f) * rotX(0.3f), {0.5f, -0.5f, 0.5f, 0.5f},
        {0, 0, 1, 0}, // a half turn: w = 0
    };
    for (const Quat& q : cases) {
        const Quat back = quatFromMatrix(matrixOf(q, {1, 2, 3}));
        // q and -q are the same rotation; the formula yields w >= 0.
        const Quat expected = q.w < 0 ? -q : q;
        expectQuat(back, expected.x, expected.y, expected.z, expected.w, 2e-6f);
    }
    // The comparison is exact, so the test requires positionOf to copy the translation column
    // unchanged.
    const Vec3 p = positionOf(matrixOf({}, {1, 2, 3}));
    EXPECT_EQ(p.z, 3.0f);
}

// e1, e2 and e3 follow X, Y and Z. The Z case uses half-angle 0.2, which is a 0.4 turn. In the
// clamp case, 2 * 0.7072² ≈ 1.0003, which would push an unclamped pitch term past 1.
TEST(QuatMath, EulerAnglesOfSingleAxisTurns) {
    EXPECT_NEAR(toEuler(rotX(0.4f)).e1, 0.4f, 1e-6);
    EXPECT_NEAR(toEuler(rotY(0.4f)).e2, 0.4f, 1e-6);
    EXPECT_NEAR(toEuler({0, 0, std::sin(0.2f), std::cos(0.2f)}).e3, 0.4f, 1e-6);
    // Beyond a quarter turn the pitch term is clamped, never NaN.
    EXPECT_NEAR(toEuler({0, 0.7072f, 0, 0.7072f}).e2, kQuarterTurn, 1e-3);
}

// Modes 0 and 3 leave the quaternion as it is. Mode 1 negates x and y. Mode 2 maps (x, y, z) to
// (z, -x, -y). Only signs and order change, so the results are compared exactly.
TEST(OrientationTransform, ModesAndIgnoredNumbers) {
    const Quat q{0.1f, 0.2f, 0.3f, 0.9f};
    const struct {
        int mode;
        Quat expected;
    } cases[] = {
        {0, {0.1f, 0.2f, 0.3f, 0.9f}},
        {3, {0.1f, 0.2f, 0.3f, 0.9f}},
        {1, {-0.1f, -0.2f, 0.3f, 0.9f}},
        {2, {0.3f, -0.1f, -0.2f, 0.9f}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(isTransformMode(c.mode));
        const Quat r = applyTransform(c.mode, q);
        EXPECT_EQ(r.x, c.expected.x) << c.mode;
        EXPECT_EQ(r.y, c.expected.y) << c.mode;
        EXPECT_EQ(r.z, c.expected.z) << c.mode;
        EXPECT_EQ(r.w, c.expected.w) << c.mode;
    }
    // The listed modes 0 to 3 are accepted, and -1, 4 and 7 are rejected.
    for (int mode : {-1, 4, 7})
        EXPECT_FALSE(isTransformMode(mode));
    // A sign change flips the sign bit, also of zero.
    EXPECT_TRUE(std::signbit(applyTransform(1, Quat{0, 0, 0, 1}).x));
}

} // namespace
