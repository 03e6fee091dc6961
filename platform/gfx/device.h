/*
 * The device: creates every resource, view, state and program, and owns the
 * immediate context. All devices of the process share one OpenGL share group,
 * so anything one device makes can be used with another.
 */
#pragma once

#include "com_object.h"

#include <GL/glew.h>

#include <memory>
#include <mutex>

namespace orvix::gfx {

// Only declared here; because the device holds it through unique_ptr, the destructor is defined in
// the source file, where the type is complete.
class DeviceContext;

// One object answers both the Direct3D 11 and the DXGI device interfaces, and its reference count
// also counts the immediate context.
class Device final : public ComObject<ID3D11Device, IDXGIDevice> {
public:
    // The feature level is only stored, for GetFeatureLevel to return.
    explicit Device(D3D_FEATURE_LEVEL level);
    // Clears every binding of the context before destroying it, then deletes the default sampler
    // if one was made.
    ~Device() override;

    HRESULT STDMETHODCALLTYPE CreateBuffer(const D3D11_BUFFER_DESC* pDesc,
                                           const D3D11_SUBRESOURCE_DATA* pInitialData,
                                           ID3D11Buffer** ppBuffer) override;
    // A null descriptor gives E_INVALIDARG; a null out-pointer builds and releases the texture and
    // returns S_FALSE.
    HRESULT STDMETHODCALLTYPE CreateTexture2D(const D3D11_TEXTURE2D_DESC* pDesc,
                                              const D3D11_SUBRESOURCE_DATA* pInitialData,
                                              ID3D11Texture2D** ppTexture2D) override;
    HRESULT STDMETHODCALLTYPE CreateShaderResourceView(ID3D11Resource* pResource,
                                                       const D3D11_SHADER_RESOURCE_VIEW_DESC* pDesc,
                                                       ID3D11ShaderResourceView** ppSRView) override;
    HRESULT STDMETHODCALLTYPE CreateRenderTargetView(ID3D11Resource* pResource,
                                                     const D3D11_RENDER_TARGET_VIEW_DESC* pDesc,
                                                     ID3D11RenderTargetView** ppRTView) override;
    HRESULT STDMETHODCALLTYPE CreateDepthStencilView(ID3D11Resource* pResource,
                                                     const D3D11_DEPTH_STENCIL_VIEW_DESC* pDesc,
                                                     ID3D11DepthStencilView** ppDepthStencilView) override;
    HRESULT STDMETHODCALLTYPE CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* pInputElementDescs,
                                                UINT NumElements,
                                                const void* pShaderBytecodeWithInputSignature,
                                                SIZE_T BytecodeLength,
                                                ID3D11InputLayout** ppInputLayout) override;
    HRESULT STDMETHODCALLTYPE CreateVertexShader(const void* pShaderBytecode,
                                                 SIZE_T BytecodeLength,
                                                 ID3D11ClassLinkage* pClassLinkage,
                                                 ID3D11VertexShader** ppVertexShader) override;
    HRESULT STDMETHODCALLTYPE CreatePixelShader(const void* pShaderBytecode,
                                                SIZE_T BytecodeLength,
                                                ID3D11ClassLinkage* pClassLinkage,
                                                ID3D11PixelShader** ppPixelShader) override;
    HRESULT STDMETHODCALLTYPE CreateBlendState(const D3D11_BLEND_DESC* pBlendStateDesc,
                                               ID3D11BlendState** ppBlendState) override;
    HRESULT STDMETHODCALLTYPE CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* pDepthStencilDesc,
                                                      ID3D11DepthStencilState** ppDepthStencilState) override;
    HRESULT STDMETHODCALLTYPE CreateRasterizerState(const D3D11_RASTERIZER_DESC* pRasterizerDesc,
                                                    ID3D11RasterizerState** ppRasterizerState) override;
    HRESULT STDMETHODCALLTYPE CreateSamplerState(const D3D11_SAMPLER_DESC* pSamplerDesc,
                                                 ID3D11SamplerState** ppSamplerState) override;
    // hResource is not used as an operating-system handle; its value is looked up among the live
    // shared storages, and an unknown value gives E_INVALIDARG.
    HRESULT STDMETHODCALLTYPE OpenSharedResource(HANDLE hResource,
                                                 REFIID ReturnedInterface,
                                                 void** ppResource) override;
    // Writes the context with one reference added to the device; a null out-pointer does nothing.
    void STDMETHODCALLTYPE GetImmediateContext(ID3D11DeviceContext** ppImmediateContext) override;
    D3D_FEATURE_LEVEL STDMETHODCALLTYPE GetFeatureLevel() override { return level_; }

    // GetParent and GetAdapter both create a new Adapter per call; GetParent goes through
    // QueryInterface and so can refuse an id, while GetAdapter succeeds whenever its pointer is
    // non-null.
    HRESULT STDMETHODCALLTYPE GetParent(REFIID riid, void** ppParent) override;
    HRESULT STDMETHODCALLTYPE GetAdapter(IDXGIAdapter** pAdapter) override;

    /* The sampler used where none is bound. */
    GLuint defaultSampler();

private:
    // Returns the ID3D11Device base or the IDXGIDevice base for the matching ids and null
    // otherwise; ComObject::QueryInterface adds the reference.
    void* queryInterface(const GUID& riid) override;

    // Fixed at construction.
    D3D_FEATURE_LEVEL level_;
    // Owned here for the device's whole life; the context forwards AddRef and Release to this
    // device.
    std::unique_ptr<DeviceContext> context_;
    // Guards the single creation of defaultSampler_.
    std::once_flag defaultSamplerOnce_;
    // Stays 0 until defaultSampler() first runs; the destructor uses that to tell whether there is
    // a sampler to delete.
    GLuint defaultSampler_ = 0;
};

} // namespace orvix::gfx
