/*
 * The eye quad's numbers: corners, texture coordinates and the quads each index list picks.
 */
#include "render/d3d11/eye_quad_geometry.h"

#include <gtest/gtest.h>

namespace {

using orvix::render::d3d11::buildEyeQuadGeometry;
using orvix::render::d3d11::EyeQuadGeometry;
using orvix::render::d3d11::QuadVertex;

// The perspective quad at depth 2: nose-side width a, temple-side width b, half height v.
constexpr float kA = 1.6356082f;
constexpr float kB = 3.6405473f;
constexpr float kV = 1.4839187f;

// Expected corners, depth and u range of one quad; in mode 3 the flat quad's "bottom" is +0.9, so
// these fields name the vertices' v value (bottom has v = 1, top has v = 0), not which is lower on
// screen.
struct QuadExpectation {
    float left, right, bottom, top, z;
    float uLeft, uRight;
};

void
expectQuad(const EyeQuadGeometry& g, int quad, const QuadExpectation& e, int mode) {
    // Each quad owns six consecutive vertices, so quad n starts at vertex 6n; quad 5 needs at
    // least 36 vertices in g.vertices.
    const QuadVertex* q = g.vertices.data() + quad * 6;
    // (left, bottom), (right, top), (right, bottom), (right, top), (left, top), (left, bottom)
    const float xs[6] = {e.left, e.right, e.right, e.right, e.left, e.left};
    const float ys[6] = {e.bottom, e.top, e.bottom, e.top, e.top, e.bottom};
    const float us[6] = {e.uLeft, e.uRight, e.uRight, e.uRight, e.uLeft, e.uLeft};
    const float vs[6] = {1, 0, 1, 0, 0, 1};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(::testing::Message() << "mode " << mode << " quad " << quad << " vertex " << i);
        EXPECT_NEAR(q[i].x, xs[i], 1e-5f);
        EXPECT_NEAR(q[i].y, ys[i], 1e-5f);
        // z is checked more tightly than x and y because the expected depths are exactly 0 for
        // flat quads and the requested 2 for perspective ones.
        EXPECT_NEAR(q[i].z, e.z, 1e-6f);
        EXPECT_FLOAT_EQ(q[i].u, us[i]);
        EXPECT_FLOAT_EQ(q[i].v, vs[i]);
    }
}

// In modes 1 and 3 the half quads show u 0 to 0.5, in mode 2 u 0.5 to 1; mode 2 also mirrors the
// perspective quad, putting the nose side kA on the left.
TEST(EyeQuadGeometry, QuadsPerGeometryMode) {
    struct Case {
        int mode;
        QuadExpectation flat, flatHalf, perspective, perspectiveHalf;
    };
    const Case cases[] = {
        {1,
         {-1.6f, 1.6f, -0.9f, 0.9f, 0, 0, 1},
         {-1.6f, 1.6f, -0.9f, 0.9f, 0, 0, 0.5f},
         {-kB, kA, -kV, kV, 2, 0, 1},
         {-kB, kA, -kV, kV, 2, 0, 0.5f}},
        {2,
         {-1.6f, 1.6f, -0.9f, 0.9f, 0, 0, 1},
         {-1.6f, 1.6f, -0.9f, 0.9f, 0, 0.5f, 1},
         {-kA, kB, -kV, kV, 2, 0, 1},
         {-kA, kB, -kV, kV, 2, 0.5f, 1}},
        // Side by side: the flat quads are upside down and show the left half.
        {3,
         {-1.6f, 1.6f, 0.9f, -0.9f, 0, 0, 1},
         {-1.6f, 1.6f, 0.9f, -0.9f, 0, 0, 0.5f},
         {-kB, kA, -kV, kV, 2, 0, 1},
         {-kB, kA, -kV, kV, 2, 0, 0.5f}},
    };
    // Quads 4 and 5 repeat quads 0 and 2, so the buffer holds two copies of the flat and flat-half
    // quads.
    for (const Case& c : cases) {
        const EyeQuadGeometry g = buildEyeQuadGeometry(c.mode, 2.0f);
        expectQuad(g, 0, c.flat, c.mode);
        expectQuad(g, 1, c.perspective, c.mode);
        expectQuad(g, 2, c.flatHalf, c.mode);
        expectQuad(g, 3, c.perspectiveHalf, c.mode);
        expectQuad(g, 4, c.flat, c.mode);
        expectQuad(g, 5, c.flatHalf, c.mode);
    }
}

TEST(EyeQuadGeometry, IndexListsPickTheirQuads) {
    const EyeQuadGeometry g = buildEyeQuadGeometry(1, 2.0f);
    // Each list holds vertex indices: plain picks quad 0, side by side quad 2 (12 to 17),
    // reprojection quads 1 and 3, direct mode quads 4 and 5.
    EXPECT_EQ(g.plainIndices, (std::array<uint32_t, 6>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(g.sideBySideIndices, (std::array<uint32_t, 6>{12, 13, 14, 15, 16, 17}));
    EXPECT_EQ(g.reprojectionIndices, (std::array<uint32_t, 12>{6, 7, 8, 9, 10, 11, 18, 19, 20, 21, 22, 23}));
    EXPECT_EQ(g.directModeIndices,
              (std::array<uint32_t, 12>{24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35}));
}

} // namespace
