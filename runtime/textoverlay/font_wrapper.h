/*
 * IFW1FontWrapper: one font on one device, with an atlas per pixel size in use
 * and the overlay's pipeline objects.
 */
#pragma once

#include "textoverlay/com_release.h"
#include "textoverlay/font_face.h"
#include "textoverlay/glyph_atlas.h"
#include "textoverlay/text_pipeline.h"

#include <orvix_text.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace orvix::text {

class FontWrapper final : public IFW1FontWrapper {
public:
    /* Takes a reference to factory and device. Call create before anything else. */
    FontWrapper(IFW1Factory* factory, ID3D11Device* device);
    HRESULT create(const std::string& fontPath, int faceIndex);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) noexcept override;
    UINT STDMETHODCALLTYPE AddRef() noexcept override;
    UINT STDMETHODCALLTYPE Release() noexcept override;
    HRESULT STDMETHODCALLTYPE GetFactory(IFW1Factory** ppFactory) noexcept override;
    HRESULT STDMETHODCALLTYPE GetDevice(ID3D11Device** ppDevice) noexcept override;
    HRESULT STDMETHODCALLTYPE DrawString(ID3D11DeviceContext* pContext,
                                         const WCHAR* pszString,
                                         FLOAT FontSize,
                                         FLOAT X,
                                         FLOAT Y,
                                         UINT32 Color,
                                         UINT Flags) noexcept override;

    /* Glyphs FreeType has rasterised for this wrapper, over all sizes. */
    size_t glyphsRasterised() const;
    /* How many pixel sizes have an atlas now. */
    size_t atlasCount() const;

    /* At most this many sizes keep an atlas; the one used longest ago goes first. */
    static constexpr size_t kMaxAtlases = 8;

private:
    ~FontWrapper() = default;
    HRESULT drawString(ID3D11DeviceContext* context,
                       const wchar_t* text,
                       float size,
                       float x,
                       float y,
                       uint32_t colour,
                       unsigned flags);
    GlyphAtlas& atlasFor(int pixelSize);

    struct SizedAtlas {
        std::unique_ptr<GlyphAtlas> atlas;
        uint64_t lastUse = 0;
    };

    std::atomic<UINT> references_{1};
    Owned<IFW1Factory> factory_;
    Owned<ID3D11Device> device_; // released after the objects below, which it made
    mutable std::mutex mutex_;
    FontFace face_;
    TextPipeline pipeline_;
    std::vector<SizedAtlas> atlases_;
    uint64_t uses_ = 0;
    size_t rasterisedByDropped_ = 0;
    std::vector<GlyphQuad> quads_;
};

} // namespace orvix::text
