/*
 * Immutable pipeline states. Depth-stencil, rasterizer and blend states keep
 * their descriptor and are applied at draw time; a sampler state owns an
 * OpenGL sampler object.
 */
#pragma once

#include "resources.h"

namespace orvix::gfx {

template <typename Interface, typename Desc>
class DescribedState final : public ComObject<Interface>, public DeviceChild {
public:
    DescribedState(Device* device, const Desc& desc) : DeviceChild(device), desc_(desc) {}
    void STDMETHODCALLTYPE GetDevice(ID3D11Device** ppDevice) override { getDevice(ppDevice); }
    void STDMETHODCALLTYPE GetDesc(Desc* pDesc) override {
        if (pDesc) {
            *pDesc = desc_;
        }
    }
    const Desc& desc() const { return desc_; }

private:
    void* queryInterface(const GUID& riid) override {
        if (sameId(riid, IID_IUnknown) || sameId(riid, IID_ID3D11DeviceChild) ||
            sameId(riid, OrvixGfxInterfaceId<Interface>::value)) {
            return static_cast<Interface*>(this);
        }
        return nullptr;
    }
    Desc desc_;
};

using DepthStencilState = DescribedState<ID3D11DepthStencilState, D3D11_DEPTH_STENCIL_DESC>;
using RasterizerState = DescribedState<ID3D11RasterizerState, D3D11_RASTERIZER_DESC>;
using BlendState = DescribedState<ID3D11BlendState, D3D11_BLEND_DESC>;

class SamplerState final : public ComObject<ID3D11SamplerState>, public DeviceChild {
public:
    SamplerState(Device* device, const D3D11_SAMPLER_DESC& desc);
    ~SamplerState() override;
    void STDMETHODCALLTYPE GetDevice(ID3D11Device** ppDevice) override { getDevice(ppDevice); }
    void STDMETHODCALLTYPE GetDesc(D3D11_SAMPLER_DESC* pDesc) override;
    GLuint name() const { return name_; }

private:
    void* queryInterface(const GUID& riid) override;
    D3D11_SAMPLER_DESC desc_;
    GLuint name_ = 0;
};

/* The defaults Direct3D uses when no state is bound. */
D3D11_RASTERIZER_DESC defaultRasterizerDesc();
D3D11_DEPTH_STENCIL_DESC defaultDepthStencilDesc();
D3D11_BLEND_DESC defaultBlendDesc();
D3D11_SAMPLER_DESC defaultSamplerDesc();

/* Sets the OpenGL state of each descriptor. */
void applyRasterizer(const D3D11_RASTERIZER_DESC& desc);
void applyDepthStencil(const D3D11_DEPTH_STENCIL_DESC& desc, UINT stencilRef);
void applyBlend(const D3D11_BLEND_DESC& desc, const FLOAT factor[4]);

} // namespace orvix::gfx
