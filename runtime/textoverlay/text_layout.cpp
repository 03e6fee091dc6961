/*
 * Line layout of the overlay's strings.
 */
#include "textoverlay/text_layout.h"

#include <orvix_text.h>

#include <cmath>

namespace orvix::text {

// Glyphs are first laid out relative to a pen at 0 on each line. Each line is then shifted by the
// position and alignment. When the atlas cannot make a page, the atlas's error is returned and
// quads holds only part of the text.
HRESULT
layoutText(GlyphAtlas& atlas,
           const FontFace& face,
           ID3D11Device* device,
           ID3D11DeviceContext* context,
           const wchar_t* text,
           float x,
           float y,
           unsigned flags,
           std::vector<GlyphQuad>& quads) {
    quads.clear();
    const LineMetrics& metrics = atlas.metrics();
    const int pixelSize = atlas.pixelSize();
    // Widths of the lines, and the first quad of each, for the horizontal alignment below.
    std::vector<float> lineWidths{0.0f};
    std::vector<size_t> lineStarts{0};
    float penX = 0;
    // An index of 0 means no previous glyph, so the first glyph of each line gets no kerning.
    unsigned previous = 0;
    for (const wchar_t* c = text; *c; ++c) {
        if (*c == L'\n') {
            lineWidths.back() = penX;
            lineWidths.push_back(0.0f);
            lineStarts.push_back(quads.size());
            penX = 0;
            previous = 0;
            continue;
        }
        // Each wchar_t is looked up as one code point.
        const unsigned index = face.glyphIndex(static_cast<uint32_t>(*c));
        HRESULT result = S_OK;
        const AtlasGlyph* glyph = atlas.glyph(device, context, index, &result);
        if (!glyph)
            return result;
        if (previous != 0)
            penX += face.kerning(previous, index, pixelSize);
        previous = index;
        if (glyph->width > 0) {
            // The pen is rounded so the bitmap lands on whole pixels, while the advance stays
            // fractional.
            const float left = std::round(penX) + static_cast<float>(glyph->left);
            const float baseline =
                static_cast<float>(lineWidths.size() - 1) * metrics.lineHeight + metrics.ascender;
            const float top = baseline - static_cast<float>(glyph->top);
            quads.push_back({left, top, left + static_cast<float>(glyph->width),
                             top + static_cast<float>(glyph->height), glyph->u0, glyph->v0, glyph->u1,
                             glyph->v1, glyph->page});
        }
        // Glyphs with nothing to draw still move the pen.
        penX += glyph->advance;
    }
    lineWidths.back() = penX;
    // This closing entry lets lineStarts[line + 1] bound the last line.
    lineStarts.push_back(quads.size());

    const float blockHeight = static_cast<float>(lineWidths.size()) * metrics.lineHeight;
    // FW1_BOTTOM takes precedence over FW1_VCENTER. For example, two lines of 58 give a block 116
    // high, and VCENTER shifts it by -58.
    const float shiftY = (flags & FW1_BOTTOM)    ? -blockHeight
                         : (flags & FW1_VCENTER) ? -blockHeight / 2
                                                 : 0.0f;
    for (size_t line = 0; line < lineWidths.size(); ++line) {
        const float width = lineWidths[line];
        // Each line is aligned by its own width, and FW1_RIGHT takes precedence over FW1_CENTER.
        const float shiftX = (flags & FW1_RIGHT) ? -width : (flags & FW1_CENTER) ? -width / 2 : 0.0f;
        // Whole pixels, so each glyph's texels land on the target's pixels one for one.
        const float dx = std::round(x + shiftX);
        const float dy = std::round(y + shiftY);
        for (size_t q = lineStarts[line]; q < lineStarts[line + 1]; ++q) {
            quads[q].x0 += dx;
            quads[q].x1 += dx;
            quads[q].y0 += dy;
            quads[q].y1 += dy;
        }
    }
    return S_OK;
}

} // namespace orvix::text
