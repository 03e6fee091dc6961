/*
 * The overlay's device objects: the HLSL programs, the input layout, blending,
 * rasterizer, depth and sampler states, the colour constants and a dynamic
 * vertex buffer refilled (map with discard) for every string.
 */
#pragma once

#include "textoverlay/com_release.h"
#include "textoverlay/glyph_atlas.h"
#include "textoverlay/text_layout.h"

#include <orvix_gfx.h>

#include <cstdint>
#include <vector>

namespace orvix::text {

class TextPipeline {
public:
    /* Compiles the programs and makes the states; the device's result on failure. */
    HRESULT create(ID3D11Device* device);

    /* Binds the overlay's pipeline and draws the quads in colour (0xAABBGGRR) onto the
     * bound target, mapping pixels through viewport. */
    HRESULT draw(ID3D11Device* device,
                 ID3D11DeviceContext* context,
                 const std::vector<GlyphQuad>& quads,
                 const D3D11_VIEWPORT& viewport,
                 uint32_t colour,
                 const GlyphAtlas& atlas);

private:
    HRESULT reserveVertices(ID3D11Device* device, size_t glyphs);

    Owned<ID3D11VertexShader> vertexProgram_;
    Owned<ID3D11PixelShader> pixelProgram_;
    Owned<ID3D11InputLayout> inputLayout_;
    Owned<ID3D11BlendState> blend_;
    Owned<ID3D11RasterizerState> rasterizer_;
    Owned<ID3D11DepthStencilState> depthStencil_;
    Owned<ID3D11SamplerState> sampler_;
    Owned<ID3D11Buffer> colour_;
    Owned<ID3D11Buffer> vertices_;
    size_t vertexCapacity_ = 0; // in glyphs
    std::vector<unsigned> order_;
};

} // namespace orvix::text
