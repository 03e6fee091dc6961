/*
 * The glyphs of one font at one pixel size, rasterised on first use into square
 * single-channel atlas pages (textures on the device). A glyph is rasterised
 * once; later lookups only read the table.
 */
#pragma once

#include "textoverlay/com_release.h"
#include "textoverlay/font_face.h"

#include <orvix_gfx.h>

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace orvix::text {

/* Where a glyph sits in the atlas and how it is placed on the pen. */
struct AtlasGlyph {
    int width = 0, height = 0; // 0: nothing to draw (a space)
    int left = 0, top = 0;     // bitmap offset from the pen on the baseline (top: upwards)
    float advance = 0;
    unsigned page = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

class GlyphAtlas {
public:
    GlyphAtlas(FontFace& face, int pixelSize);

    /* The glyph, rasterised and uploaded through context on first use. Null with *result set
     * when the device cannot make a page; a glyph FreeType cannot render is empty. */
    const AtlasGlyph*
    glyph(ID3D11Device* device, ID3D11DeviceContext* context, unsigned index, HRESULT* result);

    ID3D11ShaderResourceView* pageView(unsigned page) const { return pages_[page].view.get(); }
    int pixelSize() const { return pixelSize_; }
    const LineMetrics& metrics() const { return metrics_; }
    /* How many glyphs FreeType has rasterised for this atlas. */
    size_t rasterisedCount() const { return rasterised_; }

    /* Page side for a pixel size: room for some eight glyphs a row. */
    static int pageSideFor(int pixelSize);

private:
    struct Page {
        Owned<ID3D11Texture2D> texture;
        Owned<ID3D11ShaderResourceView> view;
    };
    HRESULT addPage(ID3D11Device* device);
    /* Reserves a w x h cell (with its padding), opening a page when the current one is full. */
    HRESULT place(ID3D11Device* device, int width, int height, int& x, int& y);

    FontFace& face_;
    int pixelSize_;
    int side_;
    LineMetrics metrics_;
    std::unordered_map<unsigned, AtlasGlyph> glyphs_;
    std::vector<Page> pages_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    size_t rasterised_ = 0;
};

} // namespace orvix::text
