/*
 * Drawing strings with a font wrapper.
 */
#include "textoverlay/font_wrapper.h"

#include "api/export_guard.h"
#include "api/log.h"
#include "textoverlay/saved_pipeline.h"
#include "textoverlay/text_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace orvix::text {
namespace {

constexpr float kLargestSize = 512.0f;
// A flag bit outside this set makes DrawString return E_INVALIDARG.
constexpr unsigned kKnownFlags = FW1_CENTER | FW1_RIGHT | FW1_VCENTER | FW1_BOTTOM | FW1_RESTORESTATE;

bool
sameId(REFIID a, REFIID b) {
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

} // namespace

// Takes a reference on both the factory and the device, so neither pointer may be null.
FontWrapper::FontWrapper(IFW1Factory* factory, ID3D11Device* device) : factory_(factory), device_(device) {
    factory->AddRef();
    device->AddRef();
}

HRESULT
FontWrapper::create(const std::string& fontPath, int faceIndex) {
    // The face is opened before the pipeline is built, and either failure is returned to the
    // factory, which then drops the wrapper.
    if (!face_.open(fontPath, faceIndex))
        return E_FAIL;
    return pipeline_.create(device_.get());
}

HRESULT
FontWrapper::QueryInterface(REFIID riid, void** ppvObject) noexcept {
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = nullptr;
    // Answers IUnknown, IFW1Object and IFW1FontWrapper, each with the same pointer.
    if (!sameId(riid, IID_IUnknown) && !sameId(riid, IID_IFW1Object) && !sameId(riid, IID_IFW1FontWrapper))
        return E_NOINTERFACE;
    AddRef();
    *ppvObject = static_cast<IFW1FontWrapper*>(this);
    return S_OK;
}

UINT
FontWrapper::AddRef() noexcept {
    return references_.fetch_add(1, std::memory_order_relaxed) + 1;
}

UINT
FontWrapper::Release() noexcept {
    const UINT left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
        delete this;
    return left;
}

HRESULT
FontWrapper::GetFactory(IFW1Factory** ppFactory) noexcept {
    if (!ppFactory)
        return E_POINTER;
    // The reference is added on the caller's behalf, so the caller must release it; GetDevice
    // below does the same.
    factory_->AddRef();
    *ppFactory = factory_.get();
    return S_OK;
}

HRESULT
FontWrapper::GetDevice(ID3D11Device** ppDevice) noexcept {
    if (!ppDevice)
        return E_POINTER;
    device_->AddRef();
    *ppDevice = device_.get();
    return S_OK;
}

HRESULT
FontWrapper::DrawString(ID3D11DeviceContext* pContext,
                        const WCHAR* pszString,
                        FLOAT FontSize,
                        FLOAT X,
                        FLOAT Y,
                        UINT32 Color,
                        UINT Flags) noexcept {
    return guarded("IFW1FontWrapper::DrawString", E_FAIL,
                   [&] { return drawString(pContext, pszString, FontSize, X, Y, Color, Flags); });
}

GlyphAtlas&
FontWrapper::atlasFor(int pixelSize) {
    // uses_ works as a clock: each lookup advances it and stamps the atlas it returns.
    ++uses_;
    auto found = std::find_if(atlases_.begin(), atlases_.end(),
                              [&](const SizedAtlas& a) { return a.atlas->pixelSize() == pixelSize; });
    if (found == atlases_.end()) {
        // A host that sweeps through sizes would otherwise keep an atlas for every one.
        if (atlases_.size() >= kMaxAtlases) {
            auto oldest = std::min_element(
                atlases_.begin(), atlases_.end(),
                [](const SizedAtlas& a, const SizedAtlas& b) { return a.lastUse < b.lastUse; });
            rasterisedByDropped_ += oldest->atlas->rasterisedCount();
            atlases_.erase(oldest);
        }
        atlases_.push_back({std::make_unique<GlyphAtlas>(face_, pixelSize), 0});
        found = atlases_.end() - 1;
    }
    found->lastUse = uses_;
    return *found->atlas;
}

HRESULT
FontWrapper::drawString(ID3D11DeviceContext* context,
                        const wchar_t* text,
                        float size,
                        float x,
                        float y,
                        uint32_t colour,
                        unsigned flags) {
    // The negated comparison also refuses NaN.
    if (!context || !(size > 0.0f && size <= kLargestSize) || (flags & ~kKnownFlags) != 0 ||
        !std::isfinite(x) || !std::isfinite(y))
        return E_INVALIDARG;
    // A null or empty string draws nothing and is not an error. It is checked after the arguments,
    // so a bad size still fails.
    if (!text || !*text)
        return S_OK;
    D3D11_VIEWPORT viewport{};
    UINT viewports = 1;
    // Only the first bound viewport is read, and it gives the target size for the draw. The call
    // sets viewports to the number bound.
    context->RSGetViewports(&viewports, &viewport);
    // The negated test also rejects a NaN width or height.
    if (viewports == 0 || !(viewport.Width > 0 && viewport.Height > 0)) {
        log().printf(LogLevel::error, "orvix: IFW1FontWrapper::DrawString: no viewport is bound");
        return E_FAIL;
    }

    // The lock covers the atlases, the shared face, the reused quads_ buffer and the pipeline for
    // the whole draw.
    const std::lock_guard lock(mutex_);
    // Sizes round to whole pixels with a minimum of 1. For example, 12.4 gives 12, 12.5 gives 13
    // and 0.3 gives 1.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(size)));
    GlyphAtlas& atlas = atlasFor(pixelSize);
    if (const HRESULT hr = layoutText(atlas, face_, device_.get(), context, text, x, y, flags, quads_);
        FAILED(hr))
        return hr;
    if (quads_.empty())
        return S_OK;
    // With FW1_RESTORESTATE the context's pipeline state is saved before the draw and put back
    // after it, even when the draw fails.
    if (flags & FW1_RESTORESTATE) {
        const SavedPipeline saved(context);
        const HRESULT hr = pipeline_.draw(device_.get(), context, quads_, viewport, colour, atlas);
        saved.restore(context);
        return hr;
    }
    return pipeline_.draw(device_.get(), context, quads_, viewport, colour, atlas);
}

size_t
FontWrapper::glyphsRasterised() const {
    const std::lock_guard lock(mutex_);
    // Counts dropped atlases too, so the total covers every glyph rasterised since the wrapper was
    // made.
    size_t total = rasterisedByDropped_;
    for (const SizedAtlas& a : atlases_)
        total += a.atlas->rasterisedCount();
    return total;
}

size_t
FontWrapper::atlasCount() const {
    const std::lock_guard lock(mutex_);
    return atlases_.size();
}

} // namespace orvix::text
