/*
 * Test helpers: the GLSL lens warp computed on the CPU, and eye images whose
 * texels tell which texel each colour channel of a warped pixel sampled.
 */
#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <string>
#include <vector>

namespace warptest {

/* Where the warp samples each channel for one output position (texture coordinates), or
 * black when the green displacement leaves the image. */
struct Reference {
    bool black = false;
    float red[2] = {};
    float green[2] = {};
    float blue[2] = {};
    float t1[2] = {}; // green displacement from the lens centre
};

/* The warp at inputuv (u, v) for eye -1 (left) or +1 (right). */
Reference referenceWarp(float eye, float u, float v);

/* A width x height texture of RGB texels (rows from the bottom), filtered as given, clamped. */
GLuint rgbTexture(int width, int height, const std::vector<uint8_t>& texels, GLint filter = GL_NEAREST);
/* A small texture of one colour. */
GLuint solidTexture(uint8_t r, uint8_t g, uint8_t b);

/* Eye images of width x height (GL_RGB, nearest, clamped): every channel of texel (i, j) holds
 * fine(i) or coarse(i) (U images) or the same of j (V images); no value is 0, so black is
 * told apart. decodeIndex turns a fine and a coarse value back into the texel index. */
struct Patterns {
    GLuint fineU = 0;
    GLuint coarseU = 0;
    GLuint fineV = 0;
    GLuint coarseV = 0;
};
Patterns createPatterns(int width, int height);
void deletePatterns(Patterns& patterns);
int decodeIndex(uint8_t fine, uint8_t coarse);

/* One warped image per pattern, RGB rows from the bottom (GL order), all of one size. */
struct Warped {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> fineU, coarseU, fineV, coarseV;
};

/* Checks the warped images against the reference at every step-th pixel in both directions:
 * black where the reference is black, elsewhere each channel's decoded texel within one texel
 * of the reference's. shift is added to the horizontal input coordinate, as the shift vertex
 * program does. Returns a text per mismatch (at most a few). */
std::vector<std::string> compareWithReference(
    const Warped& warped, float eye, float shift, int textureWidth, int textureHeight, int step);

} // namespace warptest
