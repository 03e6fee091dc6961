/*
 * The eye quad's vertices and index lists.
 */
#include "render/d3d11/eye_quad_geometry.h"

#include <cmath>

namespace orvix::render::d3d11 {
namespace {

enum class Coverage { whole, leftHalf, rightHalf };

struct Rect {
    float left, right, bottom, top, z;
};

/* Corners (left, bottom), (right, top), (right, bottom), (right, top), (left, top),
 * (left, bottom): two clockwise triangles. */
void
writeQuad(QuadVertex* out, const Rect& r, Coverage coverage) {
    const float uLeft = coverage == Coverage::rightHalf ? 0.5f : 0.0f;
    const float uRight = coverage == Coverage::leftHalf ? 0.5f : 1.0f;
    out[0] = {r.left, r.bottom, r.z, uLeft, 1.0f};
    out[1] = {r.right, r.top, r.z, uRight, 0.0f};
    out[2] = {r.right, r.bottom, r.z, uRight, 1.0f};
    out[3] = {r.right, r.top, r.z, uRight, 0.0f};
    out[4] = {r.left, r.top, r.z, uLeft, 0.0f};
    out[5] = {r.left, r.bottom, r.z, uLeft, 1.0f};
}

template <size_t N>
std::array<uint32_t, N>
indexRun(uint32_t first, uint32_t secondRunFirst = 0) {
    std::array<uint32_t, N> indices{};
    for (size_t i = 0; i < N; ++i)
        indices[i] = i < 6 || secondRunFirst == 0 ? first + static_cast<uint32_t>(i)
                                                  : secondRunFirst + static_cast<uint32_t>(i - 6);
    return indices;
}

} // namespace

EyeQuadGeometry
buildEyeQuadGeometry(int geometryMode, float quadDepth) {
    EyeQuadGeometry geometry{};
    const bool leftSide = geometryMode == 1 || geometryMode == 3;
    const Coverage halfOfSide = leftSide ? Coverage::leftHalf : Coverage::rightHalf;

    // The flat quads cover the orthographic view 3.2 x 1.8; a side-by-side source is upside down.
    const bool flipped = geometryMode > 2;
    const Rect flat{-1.6f, 1.6f, flipped ? 0.9f : -0.9f, flipped ? -0.9f : 0.9f, 0.0f};

    // The perspective quads fill the panel's 68-degree field at quadDepth, split at the lens
    // centre (0.31 of the width on the nose side) and 10 % larger than the field.
    const float halfFov = 3.14159265f * 68.0f / 360.0f;
    const float a = std::fabs(3.5555556f * std::tan(halfFov) * 0.31f) * quadDepth * 1.1f;
    const float b = std::fabs(3.5555556f * std::tan(halfFov) * (1.0f - 0.31f)) * quadDepth * 1.1f;
    const float v = std::tan(halfFov) * quadDepth * 1.1f;
    const Rect perspective{leftSide ? -b : -a, leftSide ? a : b, -v, v, quadDepth};

    QuadVertex* quads = geometry.vertices.data();
    writeQuad(quads + 0, flat, Coverage::whole);
    writeQuad(quads + 6, perspective, Coverage::whole);
    writeQuad(quads + 12, flat, halfOfSide);
    writeQuad(quads + 18, perspective, halfOfSide);
    // The direct-mode quads start as copies; the direct-mode output scales and turns them.
    writeQuad(quads + 24, flat, Coverage::whole);
    writeQuad(quads + 30, flat, halfOfSide);

    geometry.plainIndices = indexRun<6>(0);
    geometry.sideBySideIndices = indexRun<6>(12);
    geometry.reprojectionIndices = indexRun<12>(6, 18);
    geometry.directModeIndices = indexRun<12>(24);
    return geometry;
}

void
turnDirectModeQuads(EyeQuadGeometry& geometry, int panelValue) {
    const float halfTurn = 3.14159265f / 2.0f;
    const float angle = panelValue == 3 ? halfTurn : panelValue == 4 ? -halfTurn : 0.0f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (size_t i = 24; i < geometry.vertices.size(); ++i) {
        QuadVertex& v = geometry.vertices[i];
        const float x = v.x * 0.5625f;
        const float y = v.y * 1.7777779f;
        v.x = x * c - y * s;
        v.y = x * s + y * c;
    }
}

} // namespace orvix::render::d3d11
