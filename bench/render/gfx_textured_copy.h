/*
 * A plain textured copy through liborvixgfx, the baseline of the benchmarks
 * that measure drawing through the Direct3D-shaped interface: a full-screen
 * triangle sampling the source linearly into the target, with every binding
 * made again on each copy, as a host does each frame.
 */
#pragma once

#include <orvix_gfx.h>

#include <cstdint>
#include <vector>

namespace orvix_bench {

/* Ends the benchmark with what failed when hr is a failure. */
void checkHr(HRESULT hr, const char* what);

/* A width x height RGBA eye image with some structure (a grid over two gradients). */
std::vector<uint8_t> eyeImageRgba(unsigned width, unsigned height, uint8_t tint);

class GfxTexturedCopy {
public:
    /* Compiles its HLSL programs with D3DCompile and makes its states on device. */
    explicit GfxTexturedCopy(ID3D11Device* device);
    ~GfxTexturedCopy();
    GfxTexturedCopy(const GfxTexturedCopy&) = delete;
    GfxTexturedCopy& operator=(const GfxTexturedCopy&) = delete;

    /* Clears target and draws source over all of it; does not wait for the drawing. */
    void issue(ID3D11DeviceContext* context,
               ID3D11ShaderResourceView* source,
               ID3D11RenderTargetView* target,
               unsigned width,
               unsigned height);

private:
    ID3D11VertexShader* vs_ = nullptr;
    ID3D11PixelShader* ps_ = nullptr;
    ID3D11InputLayout* layout_ = nullptr;
    ID3D11SamplerState* sampler_ = nullptr;
    ID3D11RasterizerState* rasterizer_ = nullptr;
};

} // namespace orvix_bench
