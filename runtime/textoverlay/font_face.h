/*
 * One font file opened with FreeType: character to glyph mapping, line metrics,
 * kerning and glyph bitmaps at a pixel size. Not thread-safe: its owner
 * serialises the calls.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvix::text {

/* A glyph's coverage bitmap (8 bits per pixel, rows top first) and its placement
 * relative to the pen on the baseline, in pixels. */
struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0; // from the pen to the bitmap's left edge
    int top = 0;  // from the baseline up to the bitmap's top row
    float advance = 0;
    std::vector<uint8_t> coverage;
};

struct LineMetrics {
    float ascender = 0;   // baseline below the line's top
    float lineHeight = 0; // from one baseline to the next
};

class FontFace {
public:
    FontFace() = default;
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    ~FontFace();

    /* False (and a log line with FreeType's error) when the file cannot be opened. */
    bool open(const std::string& path, int faceIndex);

    /* The glyph for a UTF-32 value; 0 (the missing-glyph shape) when the font lacks it or the
     * value is no Unicode character. */
    unsigned glyphIndex(uint32_t character) const;

    LineMetrics metrics(int pixelSize);
    /* The kerning between two glyphs at a pixel size, in pixels (0 without a kerning table). */
    float kerning(unsigned left, unsigned right, int pixelSize) const;

    /* The glyph's bitmap at a pixel size; false (and a log line) when FreeType cannot render it. */
    bool rasterise(unsigned glyph, int pixelSize, GlyphBitmap& out);

private:
    bool setSize(int pixelSize);

    void* library_ = nullptr; // FT_Library
    void* face_ = nullptr;    // FT_Face
    int size_ = 0;
    bool kerning_ = false;
};

} // namespace orvix::text
