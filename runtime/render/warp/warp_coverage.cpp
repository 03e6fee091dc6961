/*
 * The warp's coverage. Along a row the warp is not black on one span: the
 * green displacement grows steadily away from the lens centre. Each row is
 * sampled every few pixels, the span's ends are refined pixel by pixel, and a
 * band covers the union of its rows' spans.
 */
#include "render/warp/warp_coverage.h"

#include <algorithm>
#include <cmath>

namespace orvix::render {

namespace {

constexpr int kStep = 8; // pixels between the samples of a row

/* The first and last pixel of row y that are not black, or false when none is found. */
bool
rowSpan(float eye, float shift, int width, int height, int y, int& first, int& last) {
    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
    const auto shown = [&](int x) {
        return !warpIsBlack(eye, (static_cast<float>(x) + 0.5f) / static_cast<float>(width) + shift, v);
    };
    int firstSample = -1;
    int lastSample = -1;
    int previous = -1;
    for (int x = 0;; x = std::min(x + kStep, width - 1)) {
        if (shown(x)) {
            if (firstSample < 0) {
                // The span starts after the previous (black) sample.
                firstSample = x;
                for (int p = x - 1; p > previous; --p) {
                    if (shown(p)) {
                        firstSample = p;
                    }
                }
            }
            lastSample = x;
        }
        if (x == width - 1) {
            break;
        }
        previous = x;
    }
    if (firstSample < 0) {
        return false;
    }
    // The span ends before the next (black) sample.
    last = lastSample;
    for (int p = lastSample + 1; p < std::min(lastSample + kStep, width); ++p) {
        if (shown(p)) {
            last = p;
        }
    }
    first = firstSample;
    return true;
}

} // namespace

bool
warpIsBlack(float eye, float u, float v) {
    const float ex = 0.5f - eye * 0.05f;
    float t0x = (u - ex) * 0.85f;
    float t0y = (v - 0.5f) * 0.85f;
    const float w = eye > 0.0f ? 1.0f / (-0.6f * t0x + 1.0f) : 1.0f / (0.6f * t0x + 1.0f);
    t0x = t0x * w;
    t0y = t0y * w;
    const float q = 3.160493827160494f * t0x * t0x + t0y * t0y;
    const float radial = 1.0f + 0.84f * q - 0.3f * q * q + 1.13f * q * q * q;
    const float t1x = t0x * radial;
    const float t1y = t0y * radial;
    return t1x < -0.5f || t1x > 0.5f || t1y > 0.5f || t1y < -0.5f;
}

std::vector<float>
warpCoverage(float eye, float shift, int width, int height) {
    std::vector<float> triangles;
    if (width <= 0 || height <= 0) {
        return triangles;
    }
    const auto ndcX = [&](int x) { return 2.0f * static_cast<float>(x) / static_cast<float>(width) - 1.0f; };
    const auto ndcY = [&](int y) { return 2.0f * static_cast<float>(y) / static_cast<float>(height) - 1.0f; };
    for (int top = 0; top < height; top += kCoverageBandRows) {
        const int bottom = std::min(top + kCoverageBandRows, height);
        int first = width;
        int last = -1;
        for (int y = top; y < bottom; ++y) {
            int f = 0;
            int l = 0;
            if (rowSpan(eye, shift, width, height, y, f, l)) {
                first = std::min(first, f);
                last = std::max(last, l);
            }
        }
        if (last < 0) {
            continue;
        }
        const float x0 = ndcX(std::max(first - kCoverageMarginPixels, 0));
        const float x1 = ndcX(std::min(last + 1 + kCoverageMarginPixels, width));
        const float y0 = ndcY(top);
        const float y1 = ndcY(bottom);
        // Counter-clockwise, like the full-screen quad, so face culling keeps them.
        const float band[18] = {x0, y0, 0, x1, y0, 0, x0, y1, 0, x0, y1, 0, x1, y0, 0, x1, y1, 0};
        triangles.insert(triangles.end(), band, band + 18);
    }
    return triangles;
}

} // namespace orvix::render
