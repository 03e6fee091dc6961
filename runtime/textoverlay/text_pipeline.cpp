/*
 * The overlay's programs, states and per-string draw.
 */
#include "textoverlay/text_pipeline.h"

#include "api/log.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace orvix::text {
namespace {

// Both entry points compile from this one source. The vertex stage passes clip-space positions
// through unchanged. The pixel stage uses the atlas's red channel as coverage and scales the
// constant colour's alpha by it, so glyph edges fade out.
constexpr char kProgramText[] = R"(
cbuffer TextColour : register(b0) { float4 colour; };
Texture2D atlas : register(t0);
SamplerState atlasSampler : register(s0);

struct VertexIn { float2 position : POSITION; float2 uv : TEXCOORD0; };
struct PixelIn { float4 position : SV_POSITION; float2 uv : TEXCOORD0; };

PixelIn TextVertex(VertexIn input) {
    PixelIn output;
    output.position = float4(input.position, 0.0, 1.0);
    output.uv = input.uv;
    return output;
}

float4 TextPixel(PixelIn input) : SV_TARGET {
    float coverage = atlas.Sample(atlasSampler, input.uv).r;
    return float4(colour.rgb, colour.a * coverage);
}
)";

// The field order matches the input layout built in create: POSITION at byte 0, TEXCOORD right
// after at byte 8, for a 16-byte stride.
struct Vertex {
    float x, y; // clip space
    float u, v;
};
// Each glyph is two separate triangles with no index buffer, so glyph n starts at vertex n * 6.
constexpr size_t kVerticesPerGlyph = 6;

HRESULT
compileProgram(const char* entry, const char* target, Owned<ID3DBlob>& code) {
    Owned<ID3DBlob> errors;
    // The length drops the string's closing NUL. On failure, the error blob's text goes to the
    // log, or "no message" when there is no blob.
    const HRESULT hr = D3DCompile(kProgramText, sizeof kProgramText - 1, "text_overlay", nullptr, nullptr,
                                  entry, target, D3DCOMPILE_ENABLE_STRICTNESS, 0, out(code), out(errors));
    if (FAILED(hr))
        log().printf(LogLevel::error, "orvix: text overlay: program %s does not compile: %s", entry,
                     errors ? static_cast<const char*>(errors->GetBufferPointer()) : "no message");
    return hr;
}

} // namespace

// Both programs compile before any device object is made. The vertex bytecode is kept because
// CreateInputLayout checks the elements against its signature. A failure returns the device's
// HRESULT, and members made before it stay set.
HRESULT
TextPipeline::create(ID3D11Device* device) {
    Owned<ID3DBlob> vertexCode, pixelCode;
    HRESULT hr = compileProgram("TextVertex", "vs_4_0", vertexCode);
    if (SUCCEEDED(hr))
        hr = compileProgram("TextPixel", "ps_4_0", pixelCode);
    if (FAILED(hr))
        return hr;
    if (FAILED(hr = device->CreateVertexShader(vertexCode->GetBufferPointer(), vertexCode->GetBufferSize(),
                                               nullptr, out(vertexProgram_))) ||
        FAILED(hr = device->CreatePixelShader(pixelCode->GetBufferPointer(), pixelCode->GetBufferSize(),
                                              nullptr, out(pixelProgram_))))
        return hr;

    // The count of 2 passed to CreateInputLayout must match this array.
    const D3D11_INPUT_ELEMENT_DESC elements[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT,
         D3D11_INPUT_PER_VERTEX_DATA, 0}};
    if (FAILED(hr = device->CreateInputLayout(elements, 2, vertexCode->GetBufferPointer(),
                                              vertexCode->GetBufferSize(), out(inputLayout_))))
        return hr;

    // Straight alpha over what is there; the target's alpha keeps its coverage too.
    D3D11_BLEND_DESC blend{};
    blend.RenderTarget[0].BlendEnable = TRUE;
    blend.RenderTarget[0].SrcBlend = D3D11_BLEND_SRC_ALPHA;
    blend.RenderTarget[0].DestBlend = D3D11_BLEND_INV_SRC_ALPHA;
    blend.RenderTarget[0].BlendOp = D3D11_BLEND_OP_ADD;
    // For alpha the source counts in full, so the result is a + d(1 - a). For example, text alpha
    // 0.4 over a target alpha of 0.5 gives 0.4 + 0.5 * 0.6 = 0.7.
    blend.RenderTarget[0].SrcBlendAlpha = D3D11_BLEND_ONE;
    blend.RenderTarget[0].DestBlendAlpha = D3D11_BLEND_INV_SRC_ALPHA;
    blend.RenderTarget[0].BlendOpAlpha = D3D11_BLEND_OP_ADD;
    blend.RenderTarget[0].RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
    if (FAILED(hr = device->CreateBlendState(&blend, out(blend_))))
        return hr;

    D3D11_RASTERIZER_DESC rasterizer{};
    rasterizer.FillMode = D3D11_FILL_SOLID;
    // With no culling, the winding of the corners written in draw does not matter.
    rasterizer.CullMode = D3D11_CULL_NONE;
    rasterizer.DepthClipEnable = TRUE;
    if (FAILED(hr = device->CreateRasterizerState(&rasterizer, out(rasterizer_))))
        return hr;

    // Text lies over everything: no depth test, no depth or stencil writes.
    D3D11_DEPTH_STENCIL_DESC depth{};
    depth.DepthEnable = FALSE;
    depth.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ZERO;
    depth.DepthFunc = D3D11_COMPARISON_ALWAYS;
    depth.StencilEnable = FALSE;
    if (FAILED(hr = device->CreateDepthStencilState(&depth, out(depthStencil_))))
        return hr;

    D3D11_SAMPLER_DESC sampler{};
    // Linear filtering with clamped addressing. MaxLOD 0 keeps sampling on the top level.
    sampler.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    sampler.AddressU = sampler.AddressV = sampler.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    sampler.MaxAnisotropy = 1;
    sampler.ComparisonFunc = D3D11_COMPARISON_ALWAYS;
    sampler.MaxLOD = 0;
    if (FAILED(hr = device->CreateSamplerState(&sampler, out(sampler_))))
        return hr;

    D3D11_BUFFER_DESC constants{};
    // 16 bytes hold exactly the one float4 of cbuffer TextColour.
    constants.ByteWidth = 16;
    constants.Usage = D3D11_USAGE_DYNAMIC;
    constants.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
    constants.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    if (FAILED(hr = device->CreateBuffer(&constants, nullptr, out(colour_))))
        return hr;
    // The initial room is 64 glyphs: 64 * 6 * 16 = 6144 bytes.
    return reserveVertices(device, 64);
}

HRESULT
TextPipeline::reserveVertices(ID3D11Device* device, size_t glyphs) {
    // Capacity never shrinks. Zero glyphs with zero capacity returns here without creating a
    // buffer.
    if (glyphs <= vertexCapacity_)
        return S_OK;
    // Capacity doubles from at least 64 until it covers the need. For example, 64 with 200 glyphs
    // needed goes to 128, then 256, giving 256 * 6 * 16 = 24576 bytes.
    size_t capacity = std::max<size_t>(vertexCapacity_, 64);
    while (capacity < glyphs)
        capacity *= 2;
    const size_t bytes = capacity * kVerticesPerGlyph * sizeof(Vertex);
    // ByteWidth is a UINT, so larger sizes fail before the device is asked.
    if (bytes > 0xFFFFFFFFu)
        return E_OUTOFMEMORY;
    D3D11_BUFFER_DESC desc{};
    desc.ByteWidth = static_cast<UINT>(bytes);
    desc.Usage = D3D11_USAGE_DYNAMIC;
    desc.BindFlags = D3D11_BIND_VERTEX_BUFFER;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    Owned<ID3D11Buffer> buffer;
    if (const HRESULT hr = device->CreateBuffer(&desc, nullptr, out(buffer)); FAILED(hr))
        return hr;
    // The old buffer and capacity are replaced only after the new buffer exists, so a failed
    // CreateBuffer leaves both as they were.
    vertices_ = std::move(buffer);
    vertexCapacity_ = capacity;
    return S_OK;
}

HRESULT
TextPipeline::draw(ID3D11Device* device,
                   ID3D11DeviceContext* context,
                   const std::vector<GlyphQuad>& quads,
                   const D3D11_VIEWPORT& viewport,
                   uint32_t colour,
                   const GlyphAtlas& atlas) {
    if (HRESULT hr = reserveVertices(device, quads.size()); FAILED(hr))
        return hr;

    // One draw per atlas page: the quads in page order.
    order_.resize(quads.size());
    // order_ holds quad indices. Stable sorting by page groups each page's quads together while
    // keeping their layout order inside a group.
    std::iota(order_.begin(), order_.end(), 0u);
    std::stable_sort(order_.begin(), order_.end(),
                     [&](unsigned a, unsigned b) { return quads[a].page < quads[b].page; });

    D3D11_MAPPED_SUBRESOURCE mapped{};
    // WRITE_DISCARD replaces the whole buffer's contents on every call.
    if (HRESULT hr = context->Map(vertices_.get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped); FAILED(hr))
        return hr;
    auto* vertex = static_cast<Vertex*>(mapped.pData);
    // Pixels map to clip space as (x - left) * 2/W - 1, with y flipped because pixels run
    // downward. For example, in an 800×600 viewport at the origin, (200, 150) becomes (-0.5, 0.5).
    const float sx = 2.0f / viewport.Width, sy = 2.0f / viewport.Height;
    for (unsigned i : order_) {
        const GlyphQuad& q = quads[i];
        const float x0 = (q.x0 - viewport.TopLeftX) * sx - 1.0f, x1 = (q.x1 - viewport.TopLeftX) * sx - 1.0f;
        const float y0 = 1.0f - (q.y0 - viewport.TopLeftY) * sy, y1 = 1.0f - (q.y1 - viewport.TopLeftY) * sy;
        // The triangles are top-left, top-right, bottom-left and then top-right, bottom-right,
        // bottom-left.
        const Vertex corners[kVerticesPerGlyph] = {{x0, y0, q.u0, q.v0}, {x1, y0, q.u1, q.v0},
                                                   {x0, y1, q.u0, q.v1}, {x1, y0, q.u1, q.v0},
                                                   {x1, y1, q.u1, q.v1}, {x0, y1, q.u0, q.v1}};
        // std::copy returns the slot after the last vertex written, so vertices land in the order
        // given by order_.
        vertex = std::copy(std::begin(corners), std::end(corners), vertex);
    }
    context->Unmap(vertices_.get(), 0);

    // If this Map fails, the vertex buffer is already filled but nothing is drawn.
    if (HRESULT hr = context->Map(colour_.get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped); FAILED(hr))
        return hr;
    float rgba[4];
    for (int channel = 0; channel < 4; ++channel)
        rgba[channel] = static_cast<float>((colour >> (8 * channel)) & 0xFFu) / 255.0f;
    std::memcpy(mapped.pData, rgba, sizeof rgba);
    context->Unmap(colour_.get(), 0);

    // Every binding the programs need is set on each call. Nothing here saves or restores the
    // context's earlier bindings.
    context->IASetInputLayout(inputLayout_.get());
    ID3D11Buffer* buffer = vertices_.get();
    const UINT stride = sizeof(Vertex), offset = 0;
    context->IASetVertexBuffers(0, 1, &buffer, &stride, &offset);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    context->VSSetShader(vertexProgram_.get(), nullptr, 0);
    context->PSSetShader(pixelProgram_.get(), nullptr, 0);
    ID3D11Buffer* constants = colour_.get();
    context->PSSetConstantBuffers(0, 1, &constants);
    ID3D11SamplerState* sampler = sampler_.get();
    context->PSSetSamplers(0, 1, &sampler);
    context->RSSetState(rasterizer_.get());
    // The blend state uses no BLEND_FACTOR term, so these zeros have no effect. The all-ones mask
    // keeps every sample.
    const FLOAT blendFactor[4] = {0, 0, 0, 0};
    context->OMSetBlendState(blend_.get(), blendFactor, 0xFFFFFFFFu);
    context->OMSetDepthStencilState(depthStencil_.get(), 0);

    // Each run of equal pages in order_ becomes one Draw starting at vertex first * 6. For
    // example, pages [0, 1, 0] sort to order [0, 2, 1], giving Draw(12, 0) with page 0 and then
    // Draw(6, 12) with page 1. With no quads, nothing is drawn.
    for (size_t first = 0; first < order_.size();) {
        const unsigned page = quads[order_[first]].page;
        size_t last = first;
        while (last < order_.size() && quads[order_[last]].page == page)
            ++last;
        // The page's view is bound to t0 for the run's draw only and is replaced by the next run's
        // page.
        ID3D11ShaderResourceView* view = atlas.pageView(page);
        context->PSSetShaderResources(0, 1, &view);
        context->Draw(static_cast<UINT>((last - first) * kVerticesPerGlyph),
                      static_cast<UINT>(first * kVerticesPerGlyph));
        first = last;
    }
    return S_OK;
}

} // namespace orvix::text
