/*
 * The plain textured copy through liborvixgfx.
 */
#include "gfx_textured_copy.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace orvix_bench {

namespace {

// The same single-triangle trick as the raw copy, with y flipped: uv (0,0) lands at (-1,1), the
// top left, where Direct3D's texture origin is. One source serves both entry points, FullScreen
// and Copy.
const char* const kHlsl = R"(
Texture2D image : register(t0);
SamplerState linearSampler : register(s0);
struct VsOut { float4 position : SV_POSITION; float2 uv : TEXCOORD0; };
VsOut FullScreen(uint id : SV_VertexID)
{
    VsOut o;
    o.uv = float2((id << 1) & 2, id & 2);
    o.position = float4(o.uv * float2(2, -2) + float2(-1, 1), 0, 1);
    return o;
}
float4 Copy(VsOut i) : SV_TARGET { return image.Sample(linearSampler, i.uv); }
)";

} // namespace

// Prints the HRESULT as eight hex digits and exits with 1.
void
checkHr(HRESULT hr, const char* what) {
    if (FAILED(hr)) {
        std::fprintf(stderr, "bench: %s failed (0x%08x)\n", what, static_cast<unsigned>(hr));
        std::exit(1);
    }
}

std::vector<uint8_t>
eyeImageRgba(unsigned width, unsigned height, uint8_t tint) {
    std::vector<uint8_t> texels(static_cast<size_t>(width) * height * 4);
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            uint8_t* t = &texels[(static_cast<size_t>(y) * width + x) * 4];
            const bool line = x % 160 < 4 || y % 160 < 4;
            t[0] = line ? 255 : static_cast<uint8_t>(x * 255 / width);
            t[1] = line ? 255 : static_cast<uint8_t>(y * 255 / height);
            t[2] = tint;
            t[3] = 255;
        }
    }
    return texels;
}

GfxTexturedCopy::GfxTexturedCopy(ID3D11Device* device) {
    ID3DBlob* errors = nullptr;
    ID3DBlob* vs = nullptr;
    ID3DBlob* ps = nullptr;
    // One HLSL text compiled twice: entry FullScreen with vs_5_0, and entry Copy with ps_5_0.
    checkHr(D3DCompile(kHlsl, std::strlen(kHlsl), "copy", nullptr, nullptr, "FullScreen", "vs_5_0", 0, 0, &vs,
                       &errors),
            "D3DCompile vs");
    checkHr(
        D3DCompile(kHlsl, std::strlen(kHlsl), "copy", nullptr, nullptr, "Copy", "ps_5_0", 0, 0, &ps, &errors),
        "D3DCompile ps");
    checkHr(device->CreateVertexShader(vs->GetBufferPointer(), vs->GetBufferSize(), nullptr, &vs_), "vs");
    checkHr(device->CreatePixelShader(ps->GetBufferPointer(), ps->GetBufferSize(), nullptr, &ps_), "ps");
    // The layout has no elements because the vertex program reads only SV_VertexID. It is
    // validated against the vertex bytecode, so it must be made before that blob is released.
    checkHr(device->CreateInputLayout(nullptr, 0, vs->GetBufferPointer(), vs->GetBufferSize(), &layout_),
            "layout");
    vs->Release();
    ps->Release();
    D3D11_SAMPLER_DESC sd{};
    // Linear filtering with wrap addressing. MaxLOD at its maximum leaves every mip level usable.
    sd.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    sd.AddressU = sd.AddressV = sd.AddressW = D3D11_TEXTURE_ADDRESS_WRAP;
    sd.MaxAnisotropy = 1;
    sd.ComparisonFunc = D3D11_COMPARISON_ALWAYS;
    sd.MaxLOD = D3D11_FLOAT32_MAX;
    checkHr(device->CreateSamplerState(&sd, &sampler_), "sampler");
    D3D11_RASTERIZER_DESC rd{};
    rd.FillMode = D3D11_FILL_SOLID;
    // No culling, so the triangle's winding cannot drop it.
    rd.CullMode = D3D11_CULL_NONE;
    rd.DepthClipEnable = TRUE;
    checkHr(device->CreateRasterizerState(&rd, &rasterizer_), "rasterizer");
}

GfxTexturedCopy::~GfxTexturedCopy() {
    // Released in reverse order of creation.
    for (IUnknown* object : std::initializer_list<IUnknown*>{rasterizer_, sampler_, layout_, ps_, vs_})
        object->Release();
}

// Every binding is made again on each call, as a host would do per frame; it returns without
// waiting for the drawing.
void
GfxTexturedCopy::issue(ID3D11DeviceContext* context,
                       ID3D11ShaderResourceView* source,
                       ID3D11RenderTargetView* target,
                       unsigned width,
                       unsigned height) {
    const float black[4] = {0, 0, 0, 1};
    context->ClearRenderTargetView(target, black);
    context->OMSetRenderTargets(1, &target, nullptr);
    // Covers the whole width x height target with depth range 0 to 1.
    const D3D11_VIEWPORT port{0, 0, static_cast<float>(width), static_cast<float>(height), 0, 1};
    context->RSSetViewports(1, &port);
    context->RSSetState(rasterizer_);
    context->IASetInputLayout(layout_);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    context->VSSetShader(vs_, nullptr, 0);
    context->PSSetShader(ps_, nullptr, 0);
    context->PSSetShaderResources(0, 1, &source);
    context->PSSetSamplers(0, 1, &sampler_);
    context->Draw(3, 0);
}

} // namespace orvix_bench
