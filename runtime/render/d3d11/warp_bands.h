/*
 * Where the eye quad's warp programs can give anything but transparent black.
 * Beyond the lens they return (0, 0, 0, 0) after computing three samples' worth
 * of arithmetic; drawing that part with a program that only writes (0, 0, 0, 0)
 * leaves the same pixels (and the same depth and stencil, the triangles being
 * the same) for a fraction of the cost. The part is given as bands of rows,
 * each with one span of columns that holds every pixel the warp can show.
 */
#pragma once

#include "render/d3d11/eye_quad_geometry.h"

#include <vector>

namespace orvix::render::d3d11 {

/* Rows per band: a multiple of the tile size of tiled software rasterisers. */
inline constexpr int kWarpBandRows = 64;
/* Columns added at both ends of a span, and rows looked at beyond a band's own, for the
 * difference between this arithmetic and the GPU's interpolation. */
inline constexpr int kWarpBandMarginColumns = 3;
inline constexpr int kWarpBandMarginRows = 2;

/* The texture coordinate at the centre of pixel (x, y) of the viewport: affine over it. */
struct PixelToUv {
    double u0, dudx, dudy;
    double v0, dvdx, dvdy;
};

/* The map of one triangle (three vertices of the quad) drawn with world, view and projection
 * (row-vector matrices, as the host's) onto a width x height viewport; false when the
 * projection is not affine there (a perspective one) or the triangle has no area. */
bool trianglePixelToUv(const QuadVertex* const corners[3],
                       const float world[16],
                       const float view[16],
                       const float projection[16],
                       float width,
                       float height,
                       PixelToUv& out);

/* Whether a warp program with parameters prm and keystone factor (0.7 for the primary, 0.6 for
 * the alternate distortion) returns transparent black at (u, v) for certain: its green position
 * lies outside [0, 1]. Positions that are not finite count as not certain. */
bool warpIsTransparent(const float prm[4], float keystone, double u, double v);

/* A band of rows [top, bottom) whose pixels outside columns [first, last) are transparent
 * black; first == last when the whole band is. */
struct WarpBand {
    int top, bottom;
    int first, last;
};

/* The bands covering a width x height viewport. */
std::vector<WarpBand>
warpBands(const PixelToUv& map, const float prm[4], float keystone, int width, int height);

} // namespace orvix::render::d3d11
