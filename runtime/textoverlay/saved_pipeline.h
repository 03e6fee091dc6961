/*
 * The part of a context's pipeline the overlay's draw replaces, taken before
 * the draw and bound again after it.
 */
#pragma once

#include "textoverlay/com_release.h"

#include <orvix_gfx.h>

namespace orvix::text {

class SavedPipeline {
public:
    explicit SavedPipeline(ID3D11DeviceContext* context);
    void restore(ID3D11DeviceContext* context) const;

private:
    Owned<ID3D11InputLayout> inputLayout_;
    Owned<ID3D11Buffer> vertexBuffer_;
    UINT stride_ = 0, offset_ = 0;
    D3D11_PRIMITIVE_TOPOLOGY topology_{};
    Owned<ID3D11VertexShader> vertexProgram_;
    Owned<ID3D11Buffer> vertexConstants_;
    Owned<ID3D11PixelShader> pixelProgram_;
    Owned<ID3D11Buffer> pixelConstants_;
    Owned<ID3D11ShaderResourceView> pixelResource_;
    Owned<ID3D11SamplerState> sampler_;
    Owned<ID3D11RasterizerState> rasterizer_;
    Owned<ID3D11BlendState> blend_;
    FLOAT blendFactor_[4] = {};
    UINT sampleMask_ = 0xFFFFFFFFu;
    Owned<ID3D11DepthStencilState> depthStencil_;
    UINT stencilRef_ = 0;
};

} // namespace orvix::text
