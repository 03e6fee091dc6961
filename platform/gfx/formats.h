/*
 * DXGI formats as OpenGL stores them. Textures keep their channels in their
 * meaning's order (a BGRA texture is uploaded with GL_BGRA), so views of
 * another byte order of the same layout swap red and blue when sampled.
 */
#pragma once

#include <orvix_gfx.h>

#include <GL/glew.h>

#include <cstdint>

namespace orvix::gfx {

enum class ByteOrder { Rgba8, Bgra8, Other };

struct FormatInfo {
    DXGI_FORMAT format;
    GLenum internalFormat; // 0: not usable for textures
    GLenum pixelFormat;    // client format of uploads and read-backs
    GLenum pixelType;
    uint32_t bytesPerPixel;
    ByteOrder order;
    bool alphaIsOne; // X formats
    bool depth;
    // As a vertex attribute: component count (0: not a vertex format), type, normalised.
    GLint vertexComponents;
    GLenum vertexType;
    bool vertexNormalized;
};

/* The format's entry; null for a format the library does not support. */
const FormatInfo* formatInfo(DXGI_FORMAT format);

/* Red and blue swapped, or alpha forced to one, when `view` reads a texture of `stored`. */
struct Swizzle {
    bool swapRedBlue = false;
    bool alphaOne = false;
    bool operator==(const Swizzle&) const = default;
};
/* False when the view cannot read the texture (different sizes of pixel or kinds of data). */
bool viewSwizzle(const FormatInfo& stored, const FormatInfo& view, Swizzle& out);

} // namespace orvix::gfx
