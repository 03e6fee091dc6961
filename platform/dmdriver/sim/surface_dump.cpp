/*
 * Reading a surface back through a staging copy and converting its format to
 * 8-bit RGB for libpng. The file shows what the panel shows: a display scans
 * out colour only, so the alpha the surface holds is not written.
 */
#include "surface_dump.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace dmsim {
namespace {

// Maps a channel value to 0..255. NaN and anything at or below zero give 0, and anything at or
// above 1 gives 255, so 0.5 becomes lround(127.5) = 128.
uint8_t
toByte(float value) {
    if (!(value > 0.0f))
        return 0;
    return value >= 1.0f ? 255 : static_cast<uint8_t>(std::lround(value * 255.0f));
}

// Expands an IEEE half. Exponent 0 is subnormal (mantissa times 2^-24) and exponent 31 becomes
// infinity, NaN included. Otherwise the implicit bit is added, so 0x3C00 gives 1024 * 2^(15-25) =
// 1.0; the sign bit is applied last.
float
halfToFloat(uint16_t half) {
    const int exponent = (half >> 10) & 0x1f;
    const int mantissa = half & 0x3ff;
    float value = exponent == 0    ? std::ldexp(static_cast<float>(mantissa), -24)
                  : exponent == 31 ? INFINITY
                                   : std::ldexp(static_cast<float>(mantissa | 0x400), exponent - 25);
    return (half & 0x8000) ? -value : value;
}

// One pixel of the given format as RGBA bytes; false for a format not handled.
bool
convert(DXGI_FORMAT format, const uint8_t* in, uint8_t* out) {
    switch (format) {
    case DXGI_FORMAT_B8G8R8A8_UNORM:
    // The X variant's fourth byte carries no alpha, so it is read as opaque.
    case DXGI_FORMAT_B8G8R8X8_UNORM:
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = format == DXGI_FORMAT_B8G8R8X8_UNORM ? 255 : in[3];
        return true;
    case DXGI_FORMAT_R8G8B8A8_UNORM:
        std::memcpy(out, in, 4);
        return true;
    case DXGI_FORMAT_R10G10B10A2_UNORM: {
        uint32_t packed = 0;
        std::memcpy(&packed, in, 4);
        // Red sits in the low ten bits. Each channel keeps its top eight bits, so 1023 gives 255,
        // and the two alpha bits times 85 span 0..255.
        for (int c = 0; c < 3; ++c)
            out[c] = static_cast<uint8_t>(((packed >> (10 * c)) & 0x3ff) >> 2);
        out[3] = static_cast<uint8_t>((packed >> 30) * 85);
        return true;
    }
    case DXGI_FORMAT_R16G16B16A16_FLOAT:
        for (int c = 0; c < 4; ++c) {
            uint16_t half = 0;
            std::memcpy(&half, in + 2 * c, 2);
            out[c] = toByte(halfToFloat(half));
        }
        return true;
    default:
        return false;
    }
}

size_t
bytesPerPixel(DXGI_FORMAT format) {
    // The other handled formats pack a pixel into 32 bits; the half-float one uses four 16-bit
    // channels.
    return format == DXGI_FORMAT_R16G16B16A16_FLOAT ? 8 : 4;
}

} // namespace

bool
writeSurfacePng(ID3D11Device* device,
                ID3D11DeviceContext* context,
                ID3D11Texture2D* texture,
                const std::string& path,
                std::string* error) {
    D3D11_TEXTURE2D_DESC desc{};
    texture->GetDesc(&desc);
    // The format check converts a zeroed pixel and throws the result away; eight bytes cover the
    // widest handled format.
    std::vector<uint8_t> probe(8);
    std::vector<uint8_t> pixel(4);
    if (!convert(desc.Format, probe.data(), pixel.data())) {
        *error = "surface format " + std::to_string(desc.Format) + " cannot be written";
        return false;
    }
    // The staging copy keeps the surface's size and format but can be read by the CPU and is bound
    // nowhere.
    desc.Usage = D3D11_USAGE_STAGING;
    desc.BindFlags = 0;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    desc.MiscFlags = 0;
    ID3D11Texture2D* staging = nullptr;
    if (device->CreateTexture2D(&desc, nullptr, &staging) != S_OK) {
        *error = "no staging texture for the read-back";
        return false;
    }
    context->CopyResource(staging, texture);
    D3D11_MAPPED_SUBRESOURCE mapped{};
    // Map with no flags waits until the copy has finished before the data can be read.
    if (context->Map(staging, 0, D3D11_MAP_READ, 0, &mapped) != S_OK) {
        staging->Release();
        *error = "the read-back could not be mapped";
        return false;
    }
    std::vector<uint8_t> rgb(static_cast<size_t>(desc.Width) * desc.Height * 3);
    const size_t step = bytesPerPixel(desc.Format);
    for (UINT y = 0; y < desc.Height; ++y) {
        // Rows are RowPitch apart, which may be more than Width times the pixel size.
        const auto* row =
            static_cast<const uint8_t*>(mapped.pData) + static_cast<size_t>(y) * mapped.RowPitch;
        for (UINT x = 0; x < desc.Width; ++x) {
            // The format was checked above, so the result needs no test. Only the first three
            // bytes are kept, which drops alpha.
            convert(desc.Format, row + x * step, pixel.data());
            std::memcpy(&rgb[(static_cast<size_t>(y) * desc.Width + x) * 3], pixel.data(), 3);
        }
    }
    context->Unmap(staging, 0);
    staging->Release();

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = desc.Width;
    image.height = desc.Height;
    image.format = PNG_FORMAT_RGB;
    // A stride of 0 tells libpng the rows are packed at three bytes per pixel, as rgb was filled.
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
        *error = std::string("cannot write ") + path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

} // namespace dmsim
