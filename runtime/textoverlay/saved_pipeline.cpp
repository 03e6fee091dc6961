/*
 * Taking and binding again the pipeline state the overlay replaces.
 */
#include "textoverlay/saved_pipeline.h"

namespace orvix::text {

// Each Get adds a reference, and that reference is kept in an Owned member through out(). Only
// slot 0 is taken for vertex buffers, constant buffers, shader resources and samplers. No class
// instances are requested.
SavedPipeline::SavedPipeline(ID3D11DeviceContext* context) {
    context->IAGetInputLayout(out(inputLayout_));
    context->IAGetVertexBuffers(0, 1, out(vertexBuffer_), &stride_, &offset_);
    context->IAGetPrimitiveTopology(&topology_);
    context->VSGetShader(out(vertexProgram_), nullptr, nullptr);
    context->VSGetConstantBuffers(0, 1, out(vertexConstants_));
    context->PSGetShader(out(pixelProgram_), nullptr, nullptr);
    context->PSGetConstantBuffers(0, 1, out(pixelConstants_));
    context->PSGetShaderResources(0, 1, out(pixelResource_));
    context->PSGetSamplers(0, 1, out(sampler_));
    context->RSGetState(out(rasterizer_));
    // The blend factor and sample mask are taken with the blend state, so restore binds the same
    // values.
    context->OMGetBlendState(out(blend_), blendFactor_, &sampleMask_);
    context->OMGetDepthStencilState(out(depthStencil_), &stencilRef_);
}

void
SavedPipeline::restore(ID3D11DeviceContext* context) const {
    context->IASetInputLayout(inputLayout_.get());
    // The Set calls take arrays of raw pointers, so each Owned is unwrapped into a local. A saved
    // null binds as null, which clears what the overlay bound.
    ID3D11Buffer* vertexBuffer = vertexBuffer_.get();
    context->IASetVertexBuffers(0, 1, &vertexBuffer, &stride_, &offset_);
    context->IASetPrimitiveTopology(topology_);
    context->VSSetShader(vertexProgram_.get(), nullptr, 0);
    ID3D11Buffer* vertexConstants = vertexConstants_.get();
    context->VSSetConstantBuffers(0, 1, &vertexConstants);
    context->PSSetShader(pixelProgram_.get(), nullptr, 0);
    ID3D11Buffer* pixelConstants = pixelConstants_.get();
    context->PSSetConstantBuffers(0, 1, &pixelConstants);
    ID3D11ShaderResourceView* pixelResource = pixelResource_.get();
    context->PSSetShaderResources(0, 1, &pixelResource);
    ID3D11SamplerState* sampler = sampler_.get();
    context->PSSetSamplers(0, 1, &sampler);
    context->RSSetState(rasterizer_.get());
    // The blend state is rebound with the saved factor and mask rather than defaults.
    context->OMSetBlendState(blend_.get(), blendFactor_, sampleMask_);
    context->OMSetDepthStencilState(depthStencil_.get(), stencilRef_);
}

} // namespace orvix::text
