/*
 * Placing a string's glyphs: lines split at '\n', pen advances and kerning,
 * each glyph's box snapped to whole pixels, then the block shifted to the
 * anchor the alignment flags name.
 */
#pragma once

#include "textoverlay/glyph_atlas.h"

#include <vector>

namespace orvix::text {

/* One glyph's box in target pixels (y down) and its atlas rectangle. */
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    unsigned page;
};

/* Lays out text (UTF-32, NUL-terminated) with its anchor at (x, y). Glyphs are rasterised
 * into the atlas as met. Fails only when the device cannot make an atlas page. */
HRESULT layoutText(GlyphAtlas& atlas,
                   const FontFace& face,
                   ID3D11Device* device,
                   ID3D11DeviceContext* context,
                   const wchar_t* text,
                   float x,
                   float y,
                   unsigned flags,
                   std::vector<GlyphQuad>& quads);

} // namespace orvix::text
