/*
 * FreeType behind FontFace.
 */
#include "textoverlay/font_face.h"

#include "api/log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

namespace orvix::text {
namespace {

FT_Face
asFace(void* face) {
    return static_cast<FT_Face>(face);
}

/* 26.6 fixed point to pixels. */
float
pixels(FT_Pos value) {
    // The values are 26.6 fixed point, 64 units to a pixel: for example 832 becomes 13.0 and 840
    // becomes 13.125.
    return static_cast<float>(value) / 64.0f;
}

} // namespace

// Each handle is stored only after its creation succeeded, so these checks also cover an open that
// failed part-way. The face is done before the library that made it.
FontFace::~FontFace() {
    if (face_)
        FT_Done_Face(asFace(face_));
    if (library_)
        FT_Done_FreeType(static_cast<FT_Library>(library_));
}

bool
FontFace::open(const std::string& path, int faceIndex) {
    FT_Library library = nullptr;
    if (const FT_Error error = FT_Init_FreeType(&library)) {
        log().printf(LogLevel::error, "orvix: text overlay: FreeType cannot start (error %d)", error);
        return false;
    }
    // The library is kept before the face is tried, so a failed FT_New_Face still has its library
    // freed by the destructor.
    library_ = library;
    FT_Face face = nullptr;
    if (const FT_Error error = FT_New_Face(library, path.c_str(), faceIndex, &face)) {
        log().printf(LogLevel::error, "orvix: text overlay: FreeType cannot open %s (error %d)", path.c_str(),
                     error);
        return false;
    }
    face_ = face;
    // Most fonts select a Unicode map themselves; symbol fonts may not have one.
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    // Cached once per face; kerning() returns 0 at once when this is false.
    kerning_ = FT_HAS_KERNING(face);
    return true;
}

unsigned
FontFace::glyphIndex(uint32_t character) const {
    // Values above 0x10FFFF and the surrogate range 0xD800 to 0xDFFF are not characters, so they
    // get glyph 0 without a FreeType lookup. For example, 0xD83D gives 0.
    if (character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF))
        return 0;
    return FT_Get_Char_Index(asFace(face_), character);
}

bool
FontFace::setSize(int pixelSize) {
    // The one face serves every pixel size, so callers that alternate sizes switch it each time. A
    // call that repeats the current size costs nothing.
    if (size_ == pixelSize)
        return true;
    if (const FT_Error error = FT_Set_Pixel_Sizes(asFace(face_), 0, static_cast<FT_UInt>(pixelSize))) {
        log().printf(LogLevel::error,
                     "orvix: text overlay: FreeType cannot size the font to %d pixels (error %d)", pixelSize,
                     error);
        return false;
    }
    // The size is recorded only on success, so a failed switch is tried again on the next call.
    size_ = pixelSize;
    return true;
}

LineMetrics
FontFace::metrics(int pixelSize) {
    // When sizing fails, both the ascender and the line height fall back to the pixel size itself:
    // 24 gives {24, 24}.
    if (!setSize(pixelSize))
        return {static_cast<float>(pixelSize), static_cast<float>(pixelSize)};
    const FT_Size_Metrics& m = asFace(face_)->size->metrics;
    // Both values are rounded up to whole pixels. An ascender of 1180 in 26.6 is 18.4375 pixels
    // and becomes 19.
    return {std::ceil(pixels(m.ascender)), std::ceil(pixels(m.height))};
}

float
FontFace::kerning(unsigned left, unsigned right, int pixelSize) const {
    FT_Face face = asFace(face_);
    FT_Vector delta{};
    // Unscaled font units, so the result needs no size switch of the shared face.
    if (!kerning_ || FT_Get_Kerning(face, left, right, FT_KERNING_UNSCALED, &delta) != 0)
        return 0;
    // Font units are scaled by pixelSize over units_per_EM. For example, -100 units at 20 pixels
    // in a 2048-unit em gives about -0.98 pixels.
    return static_cast<float>(delta.x) * static_cast<float>(pixelSize) /
           static_cast<float>(face->units_per_EM);
}

bool
FontFace::rasterise(unsigned glyph, int pixelSize, GlyphBitmap& out) {
    if (!setSize(pixelSize))
        return false;
    FT_Face face = asFace(face_);
    if (const FT_Error error = FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) {
        log().printf(LogLevel::warn, "orvix: text overlay: FreeType cannot render glyph %u (error %d)", glyph,
                     error);
        return false;
    }
    // FT_Load_Glyph rendered into the face's single glyph slot, which the next load overwrites, so
    // everything is copied out here.
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.advance = pixels(slot->advance.x);
    // Sized in size_t so width times height cannot overflow int, and zero-filled so a non-gray
    // bitmap leaves a blank shape.
    out.coverage.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return true; // no coverage to copy: an empty shape
    for (int row = 0; row < out.height; ++row) {
        // Rows lie pitch bytes apart, which can be more than the width, so each row is copied on
        // its own.
        const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        std::copy(source, source + out.width, out.coverage.begin() + static_cast<ptrdiff_t>(row) * out.width);
    }
    return true;
}

} // namespace orvix::text
