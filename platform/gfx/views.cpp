/*
 * The views and their creation.
 */
#include "views.h"
#include "device.h"
#include "gl_share_group.h"

namespace orvix::gfx {

// swizzle comes from CreateShaderResourceView, which has already resolved the desc's format and
// MipLevels, so bind() uses them as they stand.
ShaderResourceView::ShaderResourceView(Device* device,
                                       Texture* texture,
                                       const D3D11_SHADER_RESOURCE_VIEW_DESC& desc,
                                       Swizzle swizzle)
    : DeviceChild(device), texture_(texture), desc_(desc), swizzle_(swizzle) {
}

// A null ppResource is ignored. Otherwise it receives texture_.share().
void
ShaderResourceView::GetResource(ID3D11Resource** ppResource) {
    if (ppResource) {
        *ppResource = texture_.share();
    }
}

void
ShaderResourceView::GetDesc(D3D11_SHADER_RESOURCE_VIEW_DESC* pDesc) {
    if (pDesc) {
        *pDesc = desc_;
    }
}

void
ShaderResourceView::bind() const {
    // GL level range and swizzle are properties of the texture object, so every view of one
    // storage shares them. bind caches the last values in the storage and calls glTexParameteri
    // only when this view needs different ones.
    TextureStorage& storage = *texture_->storage();
    glBindTexture(GL_TEXTURE_2D, storage.name);
    const UINT base = desc_.Texture2D.MostDetailedMip;
    // Example: MostDetailedMip 1 with MipLevels 2 gives base 1 and last 2. MipLevels is at least 1
    // after creation, so last never falls below base.
    const UINT last = base + desc_.Texture2D.MipLevels - 1;
    // viewStateLock guards the cached baseLevel, maxLevel and swizzle shared by all views of the
    // storage.
    std::lock_guard lock(storage.viewStateLock);
    if (storage.baseLevel != base || storage.maxLevel != last) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, static_cast<GLint>(base));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(last));
        storage.baseLevel = base;
        storage.maxLevel = last;
    }
    if (!(storage.swizzle == swizzle_)) {
        // swapRedBlue exchanges the red and blue sources. Green is never remapped, and alphaOne
        // makes alpha read as 1.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle_.swapRedBlue ? GL_BLUE : GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle_.swapRedBlue ? GL_RED : GL_BLUE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle_.alphaOne ? GL_ONE : GL_ALPHA);
        storage.swizzle = swizzle_;
    }
}

// Each of the four IDs yields the same ID3D11ShaderResourceView pointer. Any other ID yields null.
void*
ShaderResourceView::queryInterface(const GUID& riid) {
    if (sameId(riid, IID_IUnknown) || sameId(riid, IID_ID3D11DeviceChild) || sameId(riid, IID_ID3D11View) ||
        sameId(riid, IID_ID3D11ShaderResourceView)) {
        return static_cast<ID3D11ShaderResourceView*>(this);
    }
    return nullptr;
}

RenderTargetView::RenderTargetView(Device* device,
                                   Texture* texture,
                                   const D3D11_RENDER_TARGET_VIEW_DESC& desc)
    : DeviceChild(device), texture_(texture), desc_(desc) {
}

void
RenderTargetView::GetResource(ID3D11Resource** ppResource) {
    if (ppResource) {
        *ppResource = texture_.share();
    }
}

void
RenderTargetView::GetDesc(D3D11_RENDER_TARGET_VIEW_DESC* pDesc) {
    if (pDesc) {
        *pDesc = desc_;
    }
}

void*
RenderTargetView::queryInterface(const GUID& riid) {
    if (sameId(riid, IID_IUnknown) || sameId(riid, IID_ID3D11DeviceChild) || sameId(riid, IID_ID3D11View) ||
        sameId(riid, IID_ID3D11RenderTargetView)) {
        return static_cast<ID3D11RenderTargetView*>(this);
    }
    return nullptr;
}

DepthStencilView::DepthStencilView(Device* device,
                                   Texture* texture,
                                   const D3D11_DEPTH_STENCIL_VIEW_DESC& desc)
    : DeviceChild(device), texture_(texture), desc_(desc) {
}

void
DepthStencilView::GetResource(ID3D11Resource** ppResource) {
    if (ppResource) {
        *ppResource = texture_.share();
    }
}

void
DepthStencilView::GetDesc(D3D11_DEPTH_STENCIL_VIEW_DESC* pDesc) {
    if (pDesc) {
        *pDesc = desc_;
    }
}

GLenum
DepthStencilView::attachment() const {
    // Only a GL_DEPTH24_STENCIL8 storage attaches depth and stencil together. Every other depth
    // format attaches as depth only.
    return texture_->storage()->format->internalFormat == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL_ATTACHMENT
                                                                              : GL_DEPTH_ATTACHMENT;
}

void*
DepthStencilView::queryInterface(const GUID& riid) {
    if (sameId(riid, IID_IUnknown) || sameId(riid, IID_ID3D11DeviceChild) || sameId(riid, IID_ID3D11View) ||
        sameId(riid, IID_ID3D11DepthStencilView)) {
        return static_cast<ID3D11DepthStencilView*>(this);
    }
    return nullptr;
}

/* ---------------------------------------------------------------- Creation */

HRESULT
Device::CreateShaderResourceView(ID3D11Resource* pResource,
                                 const D3D11_SHADER_RESOURCE_VIEW_DESC* pDesc,
                                 ID3D11ShaderResourceView** ppSRView) {
    // Validation runs in this order: the resource, its bind flag, the desc defaults, the level
    // range, then format compatibility. Each failure is reported and returns E_INVALIDARG without
    // creating anything.
    Texture* texture = asTexture(pResource);
    if (!texture) {
        ORVIX_GFX_FAIL("CreateShaderResourceView", "the resource is not a texture of this library");
        return E_INVALIDARG;
    }
    const TextureStorage& storage = *texture->storage();
    if (!(storage.desc.BindFlags & D3D11_BIND_SHADER_RESOURCE)) {
        ORVIX_GFX_FAIL("CreateShaderResourceView",
                       "the texture was not created with D3D11_BIND_SHADER_RESOURCE");
        return E_INVALIDARG;
    }
    D3D11_SHADER_RESOURCE_VIEW_DESC desc{};
    if (pDesc) {
        desc = *pDesc;
        if (desc.ViewDimension != D3D11_SRV_DIMENSION_TEXTURE2D) {
            ORVIX_GFX_FAIL("CreateShaderResourceView", "only two-dimensional views are supported");
            return E_INVALIDARG;
        }
    } else {
        // A null desc views the whole texture in its own format, from level 0 through every level.
        // The -1 is expanded below.
        desc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
        desc.Texture2D.MipLevels = static_cast<UINT>(-1);
    }
    if (desc.Format == DXGI_FORMAT_UNKNOWN) {
        desc.Format = storage.desc.Format;
    }
    // -1 means "every level from MostDetailedMip". For example, a 5-level texture with
    // MostDetailedMip 2 gets 3 levels. The bound check comes first so the subtraction cannot wrap.
    if (desc.Texture2D.MipLevels == static_cast<UINT>(-1)) {
        if (desc.Texture2D.MostDetailedMip >= storage.desc.MipLevels) {
            ORVIX_GFX_FAIL("CreateShaderResourceView", "level %u is beyond the texture's %u",
                           desc.Texture2D.MostDetailedMip, storage.desc.MipLevels);
            return E_INVALIDARG;
        }
        desc.Texture2D.MipLevels = storage.desc.MipLevels - desc.Texture2D.MostDetailedMip;
    }
    // For example, MostDetailedMip 3 with MipLevels 3 on a 5-level texture needs levels up to 6,
    // which is more than 5, so it is rejected.
    if (desc.Texture2D.MipLevels == 0 ||
        desc.Texture2D.MostDetailedMip + desc.Texture2D.MipLevels > storage.desc.MipLevels) {
        ORVIX_GFX_FAIL("CreateShaderResourceView", "levels %u+%u outside the texture's %u",
                       desc.Texture2D.MostDetailedMip, desc.Texture2D.MipLevels, storage.desc.MipLevels);
        return E_INVALIDARG;
    }
    const FormatInfo* viewFormat = formatInfo(desc.Format);
    Swizzle swizzle;
    // Depth formats cannot be sampled through a view. viewSwizzle decides whether the view format
    // may read the storage's format, and sets the channel mapping bind() applies.
    if (!viewFormat || viewFormat->depth || !viewSwizzle(*storage.format, *viewFormat, swizzle)) {
        ORVIX_GFX_FAIL("CreateShaderResourceView", "format %u cannot read a texture of format %u",
                       static_cast<unsigned>(desc.Format), static_cast<unsigned>(storage.desc.Format));
        return E_INVALIDARG;
    }
    // With a null ppSRView the call only validates and still returns S_OK.
    if (ppSRView) {
        *ppSRView = new ShaderResourceView(this, texture, desc, swizzle);
    }
    return S_OK;
}

HRESULT
Device::CreateRenderTargetView(ID3D11Resource* pResource,
                               const D3D11_RENDER_TARGET_VIEW_DESC* pDesc,
                               ID3D11RenderTargetView** ppRTView) {
    Texture* texture = asTexture(pResource);
    if (!texture) {
        ORVIX_GFX_FAIL("CreateRenderTargetView", "the resource is not a texture of this library");
        return E_INVALIDARG;
    }
    const TextureStorage& storage = *texture->storage();
    if (!(storage.desc.BindFlags & D3D11_BIND_RENDER_TARGET)) {
        ORVIX_GFX_FAIL("CreateRenderTargetView", "the texture was not created with D3D11_BIND_RENDER_TARGET");
        return E_INVALIDARG;
    }
    D3D11_RENDER_TARGET_VIEW_DESC desc{};
    // Set before the optional copy, so a null desc means level 0 of a 2D view.
    desc.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
    if (pDesc) {
        desc = *pDesc;
        if (desc.ViewDimension != D3D11_RTV_DIMENSION_TEXTURE2D) {
            ORVIX_GFX_FAIL("CreateRenderTargetView", "only two-dimensional views are supported");
            return E_INVALIDARG;
        }
    }
    // DXGI_FORMAT_UNKNOWN takes the texture's own format. The same rule applies in all three
    // creators.
    if (desc.Format == DXGI_FORMAT_UNKNOWN) {
        desc.Format = storage.desc.Format;
    }
    const FormatInfo* viewFormat = formatInfo(desc.Format);
    Swizzle swizzle;
    // Rendering writes channels by meaning, so only views that keep the texture's order can write.
    if (!viewFormat || !viewSwizzle(*storage.format, *viewFormat, swizzle) || swizzle.swapRedBlue ||
        desc.Texture2D.MipSlice >= storage.desc.MipLevels) {
        // The MipSlice bound check shares this failure path with the format checks.
        ORVIX_GFX_FAIL("CreateRenderTargetView", "format %u, level %u cannot write a texture of format %u",
                       static_cast<unsigned>(desc.Format), desc.Texture2D.MipSlice,
                       static_cast<unsigned>(storage.desc.Format));
        return E_INVALIDARG;
    }
    if (ppRTView) {
        *ppRTView = new RenderTargetView(this, texture, desc);
    }
    return S_OK;
}

HRESULT
Device::CreateDepthStencilView(ID3D11Resource* pResource,
                               const D3D11_DEPTH_STENCIL_VIEW_DESC* pDesc,
                               ID3D11DepthStencilView** ppDepthStencilView) {
    Texture* texture = asTexture(pResource);
    // The texture must carry both the depth bind flag and a depth storage format.
    if (!texture || !(texture->storage()->desc.BindFlags & D3D11_BIND_DEPTH_STENCIL) ||
        !texture->storage()->format->depth) {
        ORVIX_GFX_FAIL("CreateDepthStencilView",
                       "the resource is not a depth texture with D3D11_BIND_DEPTH_STENCIL");
        return E_INVALIDARG;
    }
    D3D11_DEPTH_STENCIL_VIEW_DESC desc{};
    desc.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
    if (pDesc) {
        desc = *pDesc;
        if (desc.ViewDimension != D3D11_DSV_DIMENSION_TEXTURE2D) {
            ORVIX_GFX_FAIL("CreateDepthStencilView", "only two-dimensional views are supported");
            return E_INVALIDARG;
        }
    }
    if (desc.Format == DXGI_FORMAT_UNKNOWN) {
        desc.Format = texture->storage()->desc.Format;
    }
    const FormatInfo* viewFormat = formatInfo(desc.Format);
    // The view format must map to exactly the storage's GL internal format, so a depth view never
    // reinterprets the data.
    if (!viewFormat || !viewFormat->depth ||
        viewFormat->internalFormat != texture->storage()->format->internalFormat ||
        desc.Texture2D.MipSlice >= texture->storage()->desc.MipLevels) {
        ORVIX_GFX_FAIL("CreateDepthStencilView", "format %u, level %u do not fit the texture",
                       static_cast<unsigned>(desc.Format), desc.Texture2D.MipSlice);
        return E_INVALIDARG;
    }
    // With a null ppDepthStencilView only validation runs.
    if (ppDepthStencilView) {
        *ppDepthStencilView = new DepthStencilView(this, texture, desc);
    }
    return S_OK;
}

} // namespace orvix::gfx
