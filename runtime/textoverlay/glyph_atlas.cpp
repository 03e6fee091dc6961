/*
 * Atlas pages filled shelf by shelf.
 */
#include "textoverlay/glyph_atlas.h"

#include <algorithm>

namespace orvix::text {
namespace {

// Empty texels around each glyph, so linear filtering at its edge never reads a neighbour.
constexpr int kPadding = 1;

} // namespace

// The face is held by reference, so it must outlive this atlas. The page side and line metrics are
// fixed here for the atlas's one pixel size.
GlyphAtlas::GlyphAtlas(FontFace& face, int pixelSize)
    : face_(face), pixelSize_(pixelSize), side_(pageSideFor(pixelSize)), metrics_(face.metrics(pixelSize)) {
}

int
GlyphAtlas::pageSideFor(int pixelSize) {
    // The side doubles from 256 until it is at least eight times the pixel size, and stops at
    // 4096. For example, 48 px needs 384, giving 256 then 512; 1000 px stops at 4096.
    int side = 256;
    while (side < pixelSize * 8 && side < 4096)
        side *= 2;
    return side;
}

HRESULT
GlyphAtlas::addPage(ID3D11Device* device) {
    D3D11_TEXTURE2D_DESC desc{};
    desc.Width = desc.Height = static_cast<UINT>(side_);
    desc.MipLevels = desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT_R8_UNORM;
    desc.SampleDesc = {1, 0};
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    // Zeroed, so the padding and unused cells read as no coverage.
    const std::vector<uint8_t> zeros(static_cast<size_t>(side_) * static_cast<size_t>(side_), 0);
    // The row pitch is side_ bytes because R8_UNORM stores one byte per texel.
    const D3D11_SUBRESOURCE_DATA data{zeros.data(), static_cast<UINT>(side_), 0};
    Page page;
    HRESULT hr = device->CreateTexture2D(&desc, &data, out(page.texture));
    if (SUCCEEDED(hr))
        hr = device->CreateShaderResourceView(page.texture.get(), nullptr, out(page.view));
    if (FAILED(hr))
        return hr;
    pages_.push_back(std::move(page));
    // A new page starts its shelves at the origin, and later placements go only into
    // pages_.back().
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    return S_OK;
}

HRESULT
GlyphAtlas::place(ID3D11Device* device, int width, int height, int& x, int& y) {
    const int cellWidth = width + 2 * kPadding;
    const int cellHeight = height + 2 * kPadding;
    // When the cell does not fit to the right on the current shelf, a new shelf opens below it, as
    // tall as the tallest cell placed on the old one.
    if (!pages_.empty() && shelfX_ + cellWidth > side_) {
        shelfY_ += shelfHeight_;
        shelfX_ = shelfHeight_ = 0;
    }
    // When there is no page yet, or the new shelf would run past the bottom, a page is opened.
    // Earlier pages are never filled again. For example, with side 512, shelfY_ 480 and a cell 40
    // high, a new page opens.
    if (pages_.empty() || shelfY_ + cellHeight > side_) {
        if (const HRESULT hr = addPage(device); FAILED(hr))
            return hr;
    }
    // The returned corner lies inside the padding, while the shelf advances by the whole padded
    // cell.
    x = shelfX_ + kPadding;
    y = shelfY_ + kPadding;
    shelfX_ += cellWidth;
    shelfHeight_ = std::max(shelfHeight_, cellHeight);
    return S_OK;
}

const AtlasGlyph*
GlyphAtlas::glyph(ID3D11Device* device, ID3D11DeviceContext* context, unsigned index, HRESULT* result) {
    if (auto found = glyphs_.find(index); found != glyphs_.end())
        return &found->second;

    GlyphBitmap bitmap;
    AtlasGlyph glyph;
    // The count rises even when rasterising fails. It is taken back only when no page could be
    // made.
    ++rasterised_;
    // A glyph FreeType cannot render, or one bigger than a page, stays empty: it is not
    // tried again every frame.
    const int largest = side_ - 2 * kPadding;
    if (face_.rasterise(index, pixelSize_, bitmap)) {
        glyph.advance = bitmap.advance;
        glyph.left = bitmap.left;
        glyph.top = bitmap.top;
        // With side 256, the largest glyph drawn is 254 texels on a side.
        if (bitmap.width > 0 && bitmap.height > 0 && bitmap.width <= largest && bitmap.height <= largest) {
            int x = 0, y = 0;
            // The glyph is not stored, so a later call tries it again.
            if (const HRESULT hr = place(device, bitmap.width, bitmap.height, x, y); FAILED(hr)) {
                --rasterised_;
                *result = hr;
                return nullptr;
            }
            const D3D11_BOX box{static_cast<UINT>(x),
                                static_cast<UINT>(y),
                                0,
                                static_cast<UINT>(x + bitmap.width),
                                static_cast<UINT>(y + bitmap.height),
                                1};
            // The cell was reserved in the last page. Coverage rows are bitmap.width bytes apart.
            context->UpdateSubresource(pages_.back().texture.get(), 0, &box, bitmap.coverage.data(),
                                       static_cast<UINT>(bitmap.width), 0);
            const float side = static_cast<float>(side_);
            glyph.width = bitmap.width;
            glyph.height = bitmap.height;
            glyph.page = static_cast<unsigned>(pages_.size() - 1);
            // The UVs cover only the bitmap, not its padding.
            glyph.u0 = static_cast<float>(x) / side;
            glyph.v0 = static_cast<float>(y) / side;
            glyph.u1 = static_cast<float>(x + bitmap.width) / side;
            glyph.v1 = static_cast<float>(y + bitmap.height) / side;
        }
    }
    // Empty glyphs are stored too, keeping their advance. The pointer stays valid across later
    // inserts, because unordered_map does not move its elements when it rehashes.
    return &glyphs_.emplace(index, glyph).first->second;
}

} // namespace orvix::text
