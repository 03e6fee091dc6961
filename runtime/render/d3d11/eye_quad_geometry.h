/*
 * The eye quad's geometry for the Direct3D output: 36 vertices in six quads of
 * two triangles, and the four index lists that pick the quads of each pass.
 * Pure arithmetic, built once per eye.
 */
#pragma once

#include <array>
#include <cstdint>

namespace orvix::render::d3d11 {

/* Position and texture coordinate, 20 bytes: the input layout's POSITION and TEXCOORD. */
struct QuadVertex {
    float x, y, z;
    float u, v;
};
static_assert(sizeof(QuadVertex) == 20, "the vertex stride is 20 bytes");

constexpr int kEyeQuadVertexCount = 36;
constexpr int kEyeQuadIndexCount = 6;

/* Which quads a geometry mode draws: 1 left eye, 2 right eye, 3 both eyes from one
 * side-by-side image (windowed), 4 the right eye's direct-mode variant. */
struct EyeQuadGeometry {
    std::array<QuadVertex, kEyeQuadVertexCount> vertices;
    std::array<uint32_t, 6> plainIndices;         // quad 0: the plain final pass
    std::array<uint32_t, 6> sideBySideIndices;    // quad 2: the side-by-side final pass
    std::array<uint32_t, 12> reprojectionIndices; // quads 1 and 3: the time-warp pass
    std::array<uint32_t, 12> directModeIndices;   // quads 4 and 5: direct-mode final pass
};

/* quadDepth is the distance of the perspective quads (2.0 in the output). */
EyeQuadGeometry buildEyeQuadGeometry(int geometryMode, float quadDepth);

/* Fits the direct-mode quads (4 and 5) to a portrait panel: x scaled by 9/16 and y by 16/9,
 * then turned about the view axis a quarter turn counter-clockwise for panel value 3,
 * clockwise for 4, and not at all for any other value. */
void turnDirectModeQuads(EyeQuadGeometry& geometry, int panelValue);

} // namespace orvix::render::d3d11
