/*
 * The immediate context: Direct3D pipeline state kept on the CPU and applied
 * to the calling thread's OpenGL context at each draw, clear and copy (another
 * thread's use of the same OpenGL context in between cannot leave stale state).
 */
#pragma once

#include "shaders.h"
#include "states.h"
#include "views.h"

#include <array>

namespace orvix::gfx {

// Implements the D3D11 immediate-context interface with one group of fields per pipeline stage:
// input assembler, vertex shader, pixel shader, rasterizer and output merger. Each stage's Set
// methods have matching fields below. Every bound object is held through a Ref handle, and device_
// alone is a plain pointer. The vertex and pixel stages share one StageState layout, reached
// through stage(), so per-stage code can be written once. The fields start at the D3D11 defaults,
// so a context that has had no Set call still holds a full state.
class DeviceContext final : public ID3D11DeviceContext {
public:
    // Being explicit stops a bare Device* from turning into a DeviceContext implicitly.
    explicit DeviceContext(Device* device);
    ~DeviceContext();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
    UINT STDMETHODCALLTYPE AddRef() override;
    UINT STDMETHODCALLTYPE Release() override;
    void STDMETHODCALLTYPE GetDevice(ID3D11Device** ppDevice) override;

    void STDMETHODCALLTYPE IASetInputLayout(ID3D11InputLayout* pInputLayout) override;
    // The call covers slots StartSlot through StartSlot+NumBuffers-1, with strides and offsets
    // taken index by index from the parallel arrays. For example, StartSlot 2 and NumBuffers 3
    // cover slots 2, 3 and 4 of the 32 in vertexBuffers_.
    void STDMETHODCALLTYPE IASetVertexBuffers(UINT StartSlot,
                                              UINT NumBuffers,
                                              ID3D11Buffer* const* ppVertexBuffers,
                                              const UINT* pStrides,
                                              const UINT* pOffsets) override;
    // Format and the byte Offset sit in indexFormat_ and indexOffset_ beside the buffer, since
    // reading indices needs all three together.
    void STDMETHODCALLTYPE IASetIndexBuffer(ID3D11Buffer* pIndexBuffer,
                                            DXGI_FORMAT Format,
                                            UINT Offset) override;
    void STDMETHODCALLTYPE IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY Topology) override;
    void STDMETHODCALLTYPE VSSetShader(ID3D11VertexShader* pVertexShader,
                                       ID3D11ClassInstance* const* ppClassInstances,
                                       UINT NumClassInstances) override;
    // The range must fit the 14 constant-buffer slots of StageState. StartSlot 12 with NumBuffers
    // 3 would reach slot 14, one past the end.
    void STDMETHODCALLTYPE VSSetConstantBuffers(UINT StartSlot,
                                                UINT NumBuffers,
                                                ID3D11Buffer* const* ppConstantBuffers) override;
    // Views go into the vertex stage's views array of 128 slots, the same layout the pixel stage
    // uses.
    void STDMETHODCALLTYPE VSSetShaderResources(
        UINT StartSlot, UINT NumViews, ID3D11ShaderResourceView* const* ppShaderResourceViews) override;
    void STDMETHODCALLTYPE VSSetSamplers(UINT StartSlot,
                                         UINT NumSamplers,
                                         ID3D11SamplerState* const* ppSamplers) override;
    void STDMETHODCALLTYPE PSSetShader(ID3D11PixelShader* pPixelShader,
                                       ID3D11ClassInstance* const* ppClassInstances,
                                       UINT NumClassInstances) override;
    // The same 14-slot limit holds as for the vertex stage, but against ps_ instead of vs_.
    void STDMETHODCALLTYPE PSSetConstantBuffers(UINT StartSlot,
                                                UINT NumBuffers,
                                                ID3D11Buffer* const* ppConstantBuffers) override;
    void STDMETHODCALLTYPE PSSetShaderResources(
        UINT StartSlot, UINT NumViews, ID3D11ShaderResourceView* const* ppShaderResourceViews) override;
    void STDMETHODCALLTYPE PSSetSamplers(UINT StartSlot,
                                         UINT NumSamplers,
                                         ID3D11SamplerState* const* ppSamplers) override;
    void STDMETHODCALLTYPE RSSetState(ID3D11RasterizerState* pRasterizerState) override;
    void STDMETHODCALLTYPE RSSetViewports(UINT NumViewports, const D3D11_VIEWPORT* pViewports) override;
    void STDMETHODCALLTYPE RSSetScissorRects(UINT NumRects, const D3D11_RECT* pRects) override;
    // Colour views and the single depth view arrive in one call, matching D3D11, where the whole
    // output-merger target set is replaced at once.
    void STDMETHODCALLTYPE OMSetRenderTargets(UINT NumViews,
                                              ID3D11RenderTargetView* const* ppRenderTargetViews,
                                              ID3D11DepthStencilView* pDepthStencilView) override;
    // StencilRef is kept in stencilRef_ next to the state object, because D3D11 passes the
    // reference value with the state rather than inside it.
    void STDMETHODCALLTYPE OMSetDepthStencilState(ID3D11DepthStencilState* pDepthStencilState,
                                                  UINT StencilRef) override;
    void STDMETHODCALLTYPE OMSetBlendState(ID3D11BlendState* pBlendState,
                                           const FLOAT BlendFactor[4],
                                           UINT SampleMask) override;

    void STDMETHODCALLTYPE IAGetInputLayout(ID3D11InputLayout** ppInputLayout) override;
    void STDMETHODCALLTYPE IAGetVertexBuffers(UINT StartSlot,
                                              UINT NumBuffers,
                                              ID3D11Buffer** ppVertexBuffers,
                                              UINT* pStrides,
                                              UINT* pOffsets) override;
    void STDMETHODCALLTYPE IAGetIndexBuffer(ID3D11Buffer** pIndexBuffer,
                                            DXGI_FORMAT* Format,
                                            UINT* Offset) override;
    void STDMETHODCALLTYPE IAGetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY* pTopology) override;
    void STDMETHODCALLTYPE VSGetShader(ID3D11VertexShader** ppVertexShader,
                                       ID3D11ClassInstance** ppClassInstances,
                                       UINT* pNumClassInstances) override;
    void STDMETHODCALLTYPE VSGetConstantBuffers(UINT StartSlot,
                                                UINT NumBuffers,
                                                ID3D11Buffer** ppConstantBuffers) override;
    void STDMETHODCALLTYPE PSGetShader(ID3D11PixelShader** ppPixelShader,
                                       ID3D11ClassInstance** ppClassInstances,
                                       UINT* pNumClassInstances) override;
    void STDMETHODCALLTYPE PSGetConstantBuffers(UINT StartSlot,
                                                UINT NumBuffers,
                                                ID3D11Buffer** ppConstantBuffers) override;
    void STDMETHODCALLTYPE PSGetShaderResources(UINT StartSlot,
                                                UINT NumViews,
                                                ID3D11ShaderResourceView** ppShaderResourceViews) override;
    void STDMETHODCALLTYPE PSGetSamplers(UINT StartSlot,
                                         UINT NumSamplers,
                                         ID3D11SamplerState** ppSamplers) override;
    void STDMETHODCALLTYPE RSGetState(ID3D11RasterizerState** ppRasterizerState) override;
    void STDMETHODCALLTYPE RSGetViewports(UINT* pNumViewports, D3D11_VIEWPORT* pViewports) override;
    void STDMETHODCALLTYPE OMGetRenderTargets(UINT NumViews,
                                              ID3D11RenderTargetView** ppRenderTargetViews,
                                              ID3D11DepthStencilView** ppDepthStencilView) override;
    void STDMETHODCALLTYPE OMGetDepthStencilState(ID3D11DepthStencilState** ppDepthStencilState,
                                                  UINT* pStencilRef) override;
    void STDMETHODCALLTYPE OMGetBlendState(ID3D11BlendState** ppBlendState,
                                           FLOAT BlendFactor[4],
                                           UINT* pSampleMask) override;

    void STDMETHODCALLTYPE ClearRenderTargetView(ID3D11RenderTargetView* pRenderTargetView,
                                                 const FLOAT ColorRGBA[4]) override;
    void STDMETHODCALLTYPE ClearDepthStencilView(ID3D11DepthStencilView* pDepthStencilView,
                                                 UINT ClearFlags,
                                                 FLOAT Depth,
                                                 UINT8 Stencil) override;
    void STDMETHODCALLTYPE Draw(UINT VertexCount, UINT StartVertexLocation) override;
    void STDMETHODCALLTYPE DrawIndexed(UINT IndexCount,
                                       UINT StartIndexLocation,
                                       INT BaseVertexLocation) override;
    HRESULT STDMETHODCALLTYPE Map(ID3D11Resource* pResource,
                                  UINT Subresource,
                                  D3D11_MAP MapType,
                                  UINT MapFlags,
                                  D3D11_MAPPED_SUBRESOURCE* pMappedResource) override;
    void STDMETHODCALLTYPE Unmap(ID3D11Resource* pResource, UINT Subresource) override;
    void STDMETHODCALLTYPE UpdateSubresource(ID3D11Resource* pDstResource,
                                             UINT DstSubresource,
                                             const D3D11_BOX* pDstBox,
                                             const void* pSrcData,
                                             UINT SrcRowPitch,
                                             UINT SrcDepthPitch) override;
    void STDMETHODCALLTYPE CopyResource(ID3D11Resource* pDstResource, ID3D11Resource* pSrcResource) override;
    void STDMETHODCALLTYPE GenerateMips(ID3D11ShaderResourceView* pShaderResourceView) override;
    void STDMETHODCALLTYPE Flush() override;
    // In D3D11, ClearState unbinds everything and restores the defaults, which are the values the
    // fields below start with.
    void STDMETHODCALLTYPE ClearState() override;

private:
    // These are the binding tables owned by one shader stage, sized by the D3D11 common-shader
    // limits: 14 constant buffers, 128 shader-resource views and 16 samplers.
    struct StageState {
        std::array<Ref<Buffer>, D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT> constantBuffers;
        std::array<Ref<ShaderResourceView>, D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT> views;
        std::array<Ref<SamplerState>, D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT> samplers;
    };
    // One vertex input slot: the buffer, the byte stride between vertices and the byte offset of
    // the first vertex. Stride and offset stay zero for a slot that was never set.
    struct VertexBufferBinding {
        Ref<Buffer> buffer;
        UINT stride = 0;
        UINT offset = 0;
    };

    bool prepareDraw();
    // Attaches colour views and a depth view to the thread's draw framebuffer.
    bool bindTargets(ID3D11RenderTargetView* const* colour, UINT count, DepthStencilView* depth);
    // The parameter is INT, not UINT, because the base vertex from DrawIndexed may be negative.
    // With a base of -4, index 10 reads vertex 6.
    void bindVertexInput(INT baseVertex);
    // Any Stage other than Vertex maps to ps_. The result is a reference, so writes through it
    // change the stored stage state directly.
    StageState& stage(Stage which) { return which == Stage::Vertex ? vs_ : ps_; }

    // This is a plain pointer rather than a Ref, unlike every other object the class holds.
    Device* device_;
    Ref<InputLayout> inputLayout_;
    // There are 32 slots, the D3D11 input-assembler limit, and each slot carries its own stride
    // and offset.
    std::array<VertexBufferBinding, D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT> vertexBuffers_;
    Ref<Buffer> indexBuffer_;
    // The format stays DXGI_FORMAT_UNKNOWN until an index buffer is set with a format.
    // indexOffset_ counts bytes.
    DXGI_FORMAT indexFormat_ = DXGI_FORMAT_UNKNOWN;
    UINT indexOffset_ = 0;
    // The topology is undefined until IASetPrimitiveTopology sets it, as in D3D11.
    D3D11_PRIMITIVE_TOPOLOGY topology_ = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    Ref<VertexShader> vertexShader_;
    Ref<PixelShader> pixelShader_;
    StageState vs_;
    StageState ps_;
    Ref<RasterizerState> rasterizer_;
    // The storage is fixed at 16, the D3D11 per-pipeline maximum. Only the first viewportCount_
    // entries count.
    std::array<D3D11_VIEWPORT, 16> viewports_{};
    UINT viewportCount_ = 0;
    // The scissors use the same layout as the viewports: scissorCount_ says how many of the 16
    // entries are valid.
    std::array<D3D11_RECT, 16> scissors_{};
    UINT scissorCount_ = 0;
    // There are 8 slots, the D3D11 limit for render targets bound at once.
    std::array<Ref<RenderTargetView>, D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT> renderTargets_;
    Ref<DepthStencilView> depthStencil_;
    Ref<DepthStencilState> depthState_;
    // The reference value is kept apart from depthState_, so changing the state object alone does
    // not touch it.
    UINT stencilRef_ = 0;
    Ref<BlendState> blendState_;
    // Starting every blend-factor channel at 1 means a blend that uses the factor scales nothing
    // until OMSetBlendState says otherwise.
    FLOAT blendFactor_[4] = {1, 1, 1, 1};
    // An all-ones mask lets every sample be written.
    UINT sampleMask_ = 0xffffffff;
};

} // namespace orvix::gfx
