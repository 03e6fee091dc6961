/*
 * Where the GLSL lens warp can show anything but black: the part of an eye's
 * viewport the warp program has to be run for. Everything outside it is the
 * opaque black the warp gives beyond the lens, which clearing to black gives
 * as well, for a quarter of the pixels at a fraction of the cost.
 */
#pragma once

#include <vector>

namespace orvix::render {

/* Rows of pixels per band: a multiple of the tile size of tiled software rasterisers. */
inline constexpr int kCoverageBandRows = 64;
/* Pixels added at both ends of each band's span, for the GPU's rounding. */
inline constexpr int kCoverageMarginPixels = 3;

/* Whether the warp gives black at input coordinate (u, v) for eye -1 (left) or +1 (right):
 * its green displacement lies beyond +-0.5. */
bool warpIsBlack(float eye, float u, float v);

/* Triangles (x, y, z in normalised device coordinates, three floats a vertex, two triangles a
 * band) covering every pixel of a width x height viewport, drawn with the shift vertex
 * program's shift, where the warp is not black; empty when the whole eye is black. */
std::vector<float> warpCoverage(float eye, float shift, int width, int height);

} // namespace orvix::render
