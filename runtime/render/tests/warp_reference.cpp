/*
 * The CPU lens warp and the index patterns.
 */
#include "warp_reference.h"

#include "render/gl/gl_quad.h"

#include <algorithm>
#include <cmath>

namespace warptest {

namespace {

// With base 40, no pattern value is ever 0, which keeps pattern texels apart from the warp's
// black.
constexpr int kFineSpan = 200; // fine values 40..239, coarse 40 + 16 per span of 200 texels
constexpr int kBase = 40;
constexpr int kCoarseStep = 16;

uint8_t
fine(int index) {
    // Low part of an index. For example, index 450 gives 40 + 50 = 90.
    return static_cast<uint8_t>(kBase + index % kFineSpan);
}

uint8_t
coarse(int index) {
    // High part of an index. For example, index 450 is in span 2, giving 40 + 2 * 16 = 72; index
    // 2559 gives 40 + 12 * 16 = 232, still inside a byte.
    return static_cast<uint8_t>(kBase + (index / kFineSpan) * kCoarseStep);
}

// Fills all three channels of every texel with value(i) for U patterns or value(j) for V patterns.
// Row j is the j-th row uploaded, which GL counts from the bottom.
GLuint
uploadPattern(int width, int height, bool alongU, uint8_t (*value)(int)) {
    std::vector<uint8_t> texels(static_cast<size_t>(width) * height * 3);
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            const uint8_t v = value(alongU ? i : j);
            uint8_t* texel = &texels[(static_cast<size_t>(j) * width + i) * 3];
            texel[0] = texel[1] = texel[2] = v;
        }
    }
    return rgbTexture(width, height, texels);
}

// Texel index that a coordinate falls in, clamped to the image. For example, 0.5 * 2560 gives
// 1280; negative coordinates give 0 and coordinates of 1 or more give size-1.
int
texelOf(float coordinate, int size) {
    return std::clamp(static_cast<int>(std::floor(coordinate * static_cast<float>(size))), 0, size - 1);
}

} // namespace

GLuint
rgbTexture(int width, int height, const std::vector<uint8_t>& texels, GLint filter) {
    const GLuint texture = orvix::render::createTexture(width, height);
    // Each RGB row is width * 3 bytes (999 for width 333), which need not be a multiple of the
    // default 4-byte alignment.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    // The upload and these parameters act on the GL_TEXTURE_2D binding, so they reach this texture
    // only while createTexture leaves it bound.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    return texture;
}

GLuint
solidTexture(uint8_t r, uint8_t g, uint8_t b) {
    // A 2x2 texture of one colour, so any sample returns that colour.
    return rgbTexture(2, 2, {r, g, b, r, g, b, r, g, b, r, g, b});
}

Reference
referenceWarp(float eye, float u, float v) {
    Reference r;
    // Lens centre is 0.55 for the left eye (-1) and 0.45 for the right eye (+1); v is centred at
    // 0.5.
    const float e[2] = {0.5f - eye * 0.05f, 0.5f};
    float t0[2] = {(u - e[0]) * 0.85f, (v - e[1]) * 0.85f};
    // The divisor differs by eye, so the two eyes are mirror images of each other in x.
    const float w = eye > 0.0f ? 1.0f / (-0.6f * t0[0] + 1.0f) : 1.0f / (0.6f * t0[0] + 1.0f);
    t0[0] *= w;
    t0[1] *= w;
    // q is a squared radius with x weighted more than y, and radial is a cubic in q; at the lens
    // centre q = 0 and radial = 1.
    const float q = 3.160493827160494f * t0[0] * t0[0] + t0[1] * t0[1];
    const float radial = 1.0f + 0.84f * q - 0.3f * q * q + 1.13f * q * q * q;
    float t1[2];
    float t3[2];
    const float py = 0.5f - std::fabs(t0[1]);
    const float p = eye > 0.0f ? py * (u * 0.85f + 0.05f) : py * (1.0f - u * 0.85f - 0.1f);
    // Blue gets the larger, p-weighted term only on one side of the centre: x < 0 for the right
    // eye, x >= 0 for the left.
    const bool scaledSide = eye > 0.0f ? t0[0] < 0.0f : t0[0] >= 0.0f;
    for (int k = 0; k < 2; ++k) {
        t1[k] = t0[k] * radial;
        r.t1[k] = t1[k];
        // Red is pulled in by q and blue pushed out, relative to green. All three coincide where q
        // = 0, so the lens centre reads one texel in every channel.
        const float t2 = t1[k] + t1[k] * q * -0.03f;
        r.red[k] = e[k] + t2;
        r.green[k] = e[k] + t1[k];
        t3[k] = scaledSide ? t1[k] + (t1[k] * q * 0.54f) * p : t1[k] + t1[k] * q * 0.04f;
        r.blue[k] = e[k] + t3[k];
    }
    // Black is decided by the green displacement alone, outside the square of ±0.5 around the
    // centre.
    r.black = t1[0] < -0.5f || t1[0] > 0.5f || t1[1] > 0.5f || t1[1] < -0.5f;
    return r;
}

Patterns
createPatterns(int width, int height) {
    return {uploadPattern(width, height, true, fine), uploadPattern(width, height, true, coarse),
            uploadPattern(width, height, false, fine), uploadPattern(width, height, false, coarse)};
}

void
deletePatterns(Patterns& patterns) {
    const GLuint names[4] = {patterns.fineU, patterns.coarseU, patterns.fineV, patterns.coarseV};
    glDeleteTextures(4, names);
    // The names are reset to 0; a repeated call then only deletes texture 0, which GL ignores.
    patterns = {};
}

int
decodeIndex(uint8_t fineValue, uint8_t coarseValue) {
    // Rounding tolerates a slightly off coarse value. For example, coarse 71 and fine 90 decode as
    // lround(31 / 16) = 2, so 2 * 200 + 50 = 450.
    const int span = static_cast<int>(std::lround((coarseValue - kBase) / static_cast<double>(kCoarseStep)));
    return span * kFineSpan + (fineValue - kBase);
}

std::vector<std::string>
compareWithReference(
    const Warped& warped, float eye, float shift, int textureWidth, int textureHeight, int step) {
    std::vector<std::string> mismatches;
    // Only the first 8 mismatches get text, so a badly wrong image still yields a short list.
    const auto report = [&](int x, int y, const std::string& what) {
        if (mismatches.size() < 8) {
            mismatches.push_back("pixel (" + std::to_string(x) + ", " + std::to_string(y) + "): " + what);
        }
    };
    // The sample grid starts half a step in. For example, step 3 over 1200 columns visits x = 1,
    // 4, …, 1198.
    for (int y = step / 2; y < warped.height; y += step) {
        for (int x = step / 2; x < warped.width; x += step) {
            // Inverts the pixel-centre mapping and adds the shift, as the shift vertex program
            // does to the input coordinate.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(warped.width) + shift;
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(warped.height);
            const Reference ref = referenceWarp(eye, u, v);
            // The black edge is decided by a float comparison: leave its immediate border out.
            if (std::fabs(std::fabs(ref.t1[0]) - 0.5f) < 2e-3f ||
                std::fabs(std::fabs(ref.t1[1]) - 0.5f) < 2e-3f) {
                continue;
            }
            const size_t at = (static_cast<size_t>(y) * warped.width + x) * 3;
            if (ref.black) {
                // The pattern values are never 0, so any nonzero byte in the fine images where
                // black is expected means the pixel sampled the image.
                for (const auto* image : {&warped.fineU, &warped.fineV}) {
                    if ((*image)[at] != 0 || (*image)[at + 1] != 0 || (*image)[at + 2] != 0) {
                        report(x, y, "expected black");
                    }
                }
                continue;
            }
            const float* positions[3] = {ref.red, ref.green, ref.blue};
            for (int channel = 0; channel < 3; ++channel) {
                const int expectedI = texelOf(positions[channel][0], textureWidth);
                const int expectedJ = texelOf(positions[channel][1], textureHeight);
                const int i = decodeIndex(warped.fineU[at + channel], warped.coarseU[at + channel]);
                const int j = decodeIndex(warped.fineV[at + channel], warped.coarseV[at + channel]);
                // One texel of slack on each axis covers a pixel centre landing on the edge
                // between two texels.
                if (std::abs(i - expectedI) > 1 || std::abs(j - expectedJ) > 1) {
                    report(x, y,
                           "channel " + std::to_string(channel) + " sampled texel (" + std::to_string(i) +
                               ", " + std::to_string(j) + "), reference (" + std::to_string(expectedI) +
                               ", " + std::to_string(expectedJ) + ")");
                }
            }
        }
    }
    return mismatches;
}

} // namespace warptest
