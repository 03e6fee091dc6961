/*
 * The format table.
 */
#include "formats.h"

namespace orvix::gfx {

namespace {

// Searched linearly by formatInfo; each DXGI format appears once. Typeless and sRGB rows share
// their internal format with the typed row, which lets viewSwizzle accept such views. A vertex
// component count of 0 marks a format as unusable for vertex attributes. GL_BGRA as the count on
// the B8G8R8A8_UNORM row is how OpenGL fetches a four-byte attribute in BGRA order, which it only
// allows normalised.
constexpr FormatInfo kFormats[] = {
    {DXGI_FORMAT_R32G32B32A32_TYPELESS, GL_RGBA32F, GL_RGBA, GL_FLOAT, 16, ByteOrder::Other, false, false, 4,
     GL_FLOAT, false},
    {DXGI_FORMAT_R32G32B32A32_FLOAT, GL_RGBA32F, GL_RGBA, GL_FLOAT, 16, ByteOrder::Other, false, false, 4,
     GL_FLOAT, false},
    {DXGI_FORMAT_R32G32B32_FLOAT, GL_RGB32F, GL_RGB, GL_FLOAT, 12, ByteOrder::Other, false, false, 3,
     GL_FLOAT, false},
    {DXGI_FORMAT_R16G16B16A16_TYPELESS, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8, ByteOrder::Other, false, false,
     0, 0, false},
    {DXGI_FORMAT_R16G16B16A16_FLOAT, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8, ByteOrder::Other, false, false, 4,
     GL_HALF_FLOAT, false},
    {DXGI_FORMAT_R32G32_FLOAT, GL_RG32F, GL_RG, GL_FLOAT, 8, ByteOrder::Other, false, false, 2, GL_FLOAT,
     false},
    {DXGI_FORMAT_R10G10B10A2_TYPELESS, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, 4,
     ByteOrder::Other, false, false, 0, 0, false},
    {DXGI_FORMAT_R10G10B10A2_UNORM, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, 4, ByteOrder::Other,
     false, false, 0, 0, false},
    {DXGI_FORMAT_R8G8B8A8_TYPELESS, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, ByteOrder::Rgba8, false, false, 4,
     GL_UNSIGNED_BYTE, true},
    {DXGI_FORMAT_R8G8B8A8_UNORM, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, ByteOrder::Rgba8, false, false, 4,
     GL_UNSIGNED_BYTE, true},
    // sRGB views read as UNORM: OpenGL 3.3 cannot reinterpret a texture's storage.
    {DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, ByteOrder::Rgba8, false, false,
     0, 0, false},
    {DXGI_FORMAT_R32_TYPELESS, GL_R32F, GL_RED, GL_FLOAT, 4, ByteOrder::Other, false, false, 0, 0, false},
    {DXGI_FORMAT_D32_FLOAT, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, 4, ByteOrder::Other, false,
     true, 0, 0, false},
    {DXGI_FORMAT_R32_FLOAT, GL_R32F, GL_RED, GL_FLOAT, 4, ByteOrder::Other, false, false, 1, GL_FLOAT, false},
    {DXGI_FORMAT_R32_UINT, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, 4, ByteOrder::Other, false, false, 1,
     GL_UNSIGNED_INT, false},
    {DXGI_FORMAT_R24G8_TYPELESS, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4,
     ByteOrder::Other, false, true, 0, 0, false},
    {DXGI_FORMAT_D24_UNORM_S8_UINT, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4,
     ByteOrder::Other, false, true, 0, 0, false},
    {DXGI_FORMAT_R16_UINT, GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT, 2, ByteOrder::Other, false, false, 0,
     0, false},
    {DXGI_FORMAT_R8_UNORM, GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, ByteOrder::Other, false, false, 0, 0, false},
    {DXGI_FORMAT_B8G8R8A8_UNORM, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, ByteOrder::Bgra8, false, false,
     GL_BGRA, GL_UNSIGNED_BYTE, true},
    {DXGI_FORMAT_B8G8R8X8_UNORM, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, ByteOrder::Bgra8, true, false, 0, 0,
     false},
    {DXGI_FORMAT_B8G8R8A8_TYPELESS, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, ByteOrder::Bgra8, false, false, 0,
     0, false},
    {DXGI_FORMAT_B8G8R8A8_UNORM_SRGB, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, ByteOrder::Bgra8, false, false,
     0, 0, false},
};

} // namespace

// Linear search over the table's 23 rows. It returns a pointer into the static table, valid for
// the program's lifetime, or null for any format not listed.
const FormatInfo*
formatInfo(DXGI_FORMAT format) {
    for (const FormatInfo& info : kFormats) {
        if (info.format == format) {
            return &info;
        }
    }
    return nullptr;
}

// Decides in three steps. Identical formats read directly. Two 8-bit four-channel formats read
// each other, with red and blue swapped when their byte orders differ. Any other pair is accepted
// only if OpenGL stores both the same way: R32_TYPELESS as R32_FLOAT passes (both GL_R32F), but
// R32_TYPELESS as D32_FLOAT fails because the internal formats differ. The swizzle is reset first,
// so a false result leaves it empty.
bool
viewSwizzle(const FormatInfo& stored, const FormatInfo& view, Swizzle& out) {
    out = {};
    // Only the view decides alpha, so B8G8R8X8_UNORM read as itself still forces alpha to one.
    if (stored.format == view.format) {
        out.alphaOne = view.alphaIsOne;
        return true;
    }
    // A B8G8R8A8_UNORM texture read through R8G8B8A8_UNORM gives swapRedBlue. An R8G8B8A8_UNORM
    // texture read as B8G8R8X8_UNORM gives swapRedBlue and alphaOne.
    if (stored.order != ByteOrder::Other && view.order != ByteOrder::Other) {
        out.swapRedBlue = stored.order != view.order;
        out.alphaOne = view.alphaIsOne;
        return true;
    }
    // Same storage, other name (a typeless texture and its typed view).
    return stored.internalFormat == view.internalFormat && stored.depth == view.depth;
}

} // namespace orvix::gfx
