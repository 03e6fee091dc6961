/*
 * PNG writing through libpng, with its error jumps kept inside this file.
 */
#include "png_file.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace demo {

// Writes only when rgb holds exactly width x height x 3 bytes. libpng signals errors by jumping
// back to the setjmp, so every path ends by destroying the structs and closing the file, and only
// a full write with a clean close returns true.
bool
writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
    // The exact size match keeps every row read inside rgb. For 4 x 2 pixels, rgb must hold 24
    // bytes. The size_t cast comes before the multiply, so the product is formed in size_t.
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * height * 3) {
        std::fprintf(stderr, "orvix-demo: no image to write to %s\n", path.c_str());
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "orvix-demo: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    // A jump back from libpng returns nonzero here and skips the rest of the block, leaving
    // written false. If png or info could not be created, info is null and the block is skipped
    // too.
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            // Row y starts y * width * 3 bytes in. Rows run top to bottom as the 8-bit RGB
            // declared in the header above.
            png_write_row(png, &rgb[static_cast<size_t>(y) * width * 3]);
        }
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    // A failed close can mean buffered bytes never reached the file, so it turns a finished write
    // into a failure.
    if (std::fclose(file) != 0) {
        written = false;
    }
    if (!written) {
        std::fprintf(stderr, "orvix-demo: writing %s failed\n", path.c_str());
    }
    return written;
}

} // namespace demo
