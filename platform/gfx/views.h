/*
 * Views over textures: what a shader samples (format, levels) and what the
 * output merger writes (one level as colour or depth).
 */
#pragma once

#include "resources.h"

namespace orvix::gfx {

// A sampling view. It holds its texture, a desc whose format and MipLevels are already resolved,
// and the channel swizzle that bind() applies at draw time.
class ShaderResourceView final : public ComObject<ID3D11ShaderResourceView>, public DeviceChild {
public:
    ShaderResourceView(Device* device,
                       Texture* texture,
                       const D3D11_SHADER_RESOURCE_VIEW_DESC& desc,
                       Swizzle swizzle);
    void STDMETHODCALLTYPE GetDevice(ID3D11Device** ppDevice) override { getDevice(ppDevice); }
    void STDMETHODCALLTYPE GetResource(ID3D11Resource** ppResource) override;
    void STDMETHODCALLTYPE GetDesc(D3D11_SHADER_RESOURCE_VIEW_DESC* pDesc) override;

    /* Binds the texture on the active unit with this view's levels and channel order. */
    void bind() const;
    // Returns the raw pointer from texture_.get(), without calling share().
    Texture* texture() const { return texture_.get(); }

private:
    // Reached through ComObject for the IDs this view answers to.
    void* queryInterface(const GUID& riid) override;
    Ref<Texture> texture_;
    D3D11_SHADER_RESOURCE_VIEW_DESC desc_;
    Swizzle swizzle_;
};

// A colour output view over one level of a texture whose format keeps red and blue in the
// texture's order.
class RenderTargetView final : public ComObject<ID3D11RenderTargetView>, public DeviceChild {
public:
    RenderTargetView(Device* device, Texture* texture, const D3D11_RENDER_TARGET_VIEW_DESC& desc);
    void STDMETHODCALLTYPE GetDevice(ID3D11Device** ppDevice) override { getDevice(ppDevice); }
    void STDMETHODCALLTYPE GetResource(ID3D11Resource** ppResource) override;
    void STDMETHODCALLTYPE GetDesc(D3D11_RENDER_TARGET_VIEW_DESC* pDesc) override;

    Texture* texture() const { return texture_.get(); }
    // MipSlice is below the texture's level count, as checked in CreateRenderTargetView.
    UINT level() const { return desc_.Texture2D.MipSlice; }

private:
    void* queryInterface(const GUID& riid) override;
    Ref<Texture> texture_;
    D3D11_RENDER_TARGET_VIEW_DESC desc_;
};

// A depth output view over one level, whose format maps to the storage's GL internal format.
class DepthStencilView final : public ComObject<ID3D11DepthStencilView>, public DeviceChild {
public:
    DepthStencilView(Device* device, Texture* texture, const D3D11_DEPTH_STENCIL_VIEW_DESC& desc);
    void STDMETHODCALLTYPE GetDevice(ID3D11Device** ppDevice) override { getDevice(ppDevice); }
    void STDMETHODCALLTYPE GetResource(ID3D11Resource** ppResource) override;
    void STDMETHODCALLTYPE GetDesc(D3D11_DEPTH_STENCIL_VIEW_DESC* pDesc) override;

    Texture* texture() const { return texture_.get(); }
    // Checked against the texture's level count at creation.
    UINT level() const { return desc_.Texture2D.MipSlice; }
    /* GL_DEPTH_STENCIL_ATTACHMENT or GL_DEPTH_ATTACHMENT. */
    GLenum attachment() const;

private:
    void* queryInterface(const GUID& riid) override;
    Ref<Texture> texture_;
    D3D11_DEPTH_STENCIL_VIEW_DESC desc_;
};

} // namespace orvix::gfx
