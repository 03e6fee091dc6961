/*
 * The warp programs' transparent part, worked out with the programs' own
 * arithmetic in double precision, and the bands that hold the rest.
 */
#include "render/d3d11/warp_bands.h"

#include <algorithm>
#include <cmath>

namespace orvix::render::d3d11 {
namespace {

struct Clip {
    double x, y, w;
};

/* A vertex through world, view and projection (row vectors: p * W * V * P). */
Clip
transform(const QuadVertex& vertex, const float* const matrices[3]) {
    double p[4] = {vertex.x, vertex.y, vertex.z, 1.0};
    for (int m = 0; m < 3; ++m) {
        double next[4] = {};
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row)
                next[column] += p[row] * static_cast<double>(matrices[m][row * 4 + column]);
        std::copy(next, next + 4, p);
    }
    return {p[0], p[1], p[3]};
}

bool
inRange(double t) {
    return t >= 0.0 && t <= 1.0;
}

} // namespace

bool
trianglePixelToUv(const QuadVertex* const corners[3],
                  const float world[16],
                  const float view[16],
                  const float projection[16],
                  float width,
                  float height,
                  PixelToUv& out) {
    const float* const matrices[3] = {world, view, projection};
    double x[3];
    double y[3];
    double w0 = 0.0;
    for (int i = 0; i < 3; ++i) {
        const Clip clip = transform(*corners[i], matrices);
        if (i == 0)
            w0 = clip.w;
        // Texture coordinates are affine on screen only when w is the same at every corner.
        if (!(clip.w > 0.0) || std::fabs(clip.w - w0) > 1e-9 * std::fabs(w0))
            return false;
        x[i] = (clip.x / clip.w + 1.0) * 0.5 * width;
        y[i] = (1.0 - clip.y / clip.w) * 0.5 * height;
    }
    const double det = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (!(std::fabs(det) > 1e-9))
        return false;
    const auto solve = [&](double a0, double a1, double a2, double& constant, double& ddx, double& ddy) {
        ddx = ((a1 - a0) * (y[2] - y[0]) - (a2 - a0) * (y[1] - y[0])) / det;
        ddy = ((x[1] - x[0]) * (a2 - a0) - (x[2] - x[0]) * (a1 - a0)) / det;
        constant = a0 - ddx * x[0] - ddy * y[0];
    };
    solve(corners[0]->u, corners[1]->u, corners[2]->u, out.u0, out.dudx, out.dudy);
    solve(corners[0]->v, corners[1]->v, corners[2]->v, out.v0, out.dvdx, out.dvdy);
    return true;
}

bool
warpIsTransparent(const float prm[4], float keystone, double u, double v) {
    const double mx = prm[0];
    const double my = prm[1];
    double t0x = (u - mx) * 0.85;
    double t0y = (v - my) * 0.85;
    const double w = prm[2] > 0.0f ? 1.0 / (-keystone * t0x + 1.0) : 1.0 / (keystone * t0x + 1.0);
    t0x *= w;
    t0y *= w;
    const double q = t0x * t0x * prm[3] + t0y * t0y;
    const double radial = 1.0 + 0.84 * q - 0.3 * q * q + 1.13 * q * q * q;
    const double tx = mx + t0x * radial;
    const double ty = my + t0y * radial;
    if (!std::isfinite(tx) || !std::isfinite(ty))
        return false;
    return !inRange(tx) || !inRange(ty);
}

std::vector<WarpBand>
warpBands(const PixelToUv& map, const float prm[4], float keystone, int width, int height) {
    std::vector<WarpBand> bands;
    if (width <= 0 || height <= 0)
        return bands;
    for (int top = 0; top < height; top += kWarpBandRows) {
        const int bottom = std::min(top + kWarpBandRows, height);
        // The band's span is the union of its rows' spans: each row is looked at from both ends
        // inwards only as far as the span found so far, which needs no assumption about the shape
        // of the lens and leaves most pixels inside it unevaluated.
        int first = width;
        int last = -1;
        for (int y = std::max(top - kWarpBandMarginRows, 0);
             y < std::min(bottom + kWarpBandMarginRows, height); ++y) {
            const double cy = y + 0.5;
            const auto shown = [&](int x) {
                const double cx = x + 0.5;
                return !warpIsTransparent(prm, keystone, map.u0 + map.dudx * cx + map.dudy * cy,
                                          map.v0 + map.dvdx * cx + map.dvdy * cy);
            };
            for (int x = 0; x < first; ++x)
                if (shown(x)) {
                    first = x;
                    break;
                }
            if (first == width)
                continue; // nothing shown in this row, nor in the band so far
            for (int x = width - 1; x > last; --x)
                if (shown(x)) {
                    last = x;
                    break;
                }
        }
        WarpBand band{top, bottom, 0, 0};
        if (last >= first) {
            band.first = std::max(first - kWarpBandMarginColumns, 0);
            band.last = std::min(last + 1 + kWarpBandMarginColumns, width);
        }
        // Neighbours with the same span are one band.
        if (!bands.empty() && bands.back().first == band.first && bands.back().last == band.last)
            bands.back().bottom = bottom;
        else
            bands.push_back(band);
    }
    return bands;
}

} // namespace orvix::render::d3d11
