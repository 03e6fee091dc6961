/*
 * Formats: every supported texture format keeps its bytes through upload and
 * read-back, and views of another byte order read the channels as Direct3D
 * does. States and descriptors: what is accepted and what is refused.
 */
#include "gfx_test_support.h"

#include <array>
#include <cstring>
#include <functional>

using namespace gfxtest;

namespace {

// Makes a 2 x 2 texture with one level, one array slice and one sample, in default usage. When
// pixels is null it is created without initial data. pitch is the row pitch of that data, and a
// creation failure is recorded through EXPECT_EQ.
Com<ID3D11Texture2D>
texture(ID3D11Device* device,
        DXGI_FORMAT format,
        const void* pixels,
        UINT pitch,
        UINT bind = D3D11_BIND_SHADER_RESOURCE) {
    // Fields in order: Width, Height, MipLevels, ArraySize, Format, SampleDesc, Usage, BindFlags,
    // CPUAccessFlags, MiscFlags.
    D3D11_TEXTURE2D_DESC desc{2, 2, 1, 1, format, {1, 0}, D3D11_USAGE_DEFAULT, bind, 0, 0};
    // The slice pitch is unused for a 2D texture, so it is 0.
    D3D11_SUBRESOURCE_DATA data{pixels, pitch, 0};
    Com<ID3D11Texture2D> out;
    EXPECT_EQ(device->CreateTexture2D(&desc, pixels ? &data : nullptr, out.out()), S_OK);
    return out;
}

// Each format is uploaded as 2 x 2 pixels and read back. The row pitch must come back exactly two
// pixels wide, and every byte must match.
TEST(Formats, EveryTextureFormatKeepsItsBytes) {
    Gpu gpu = makeGpu();
    const struct {
        DXGI_FORMAT format;
        UINT bytesPerPixel;
    } formats[] = {
        {DXGI_FORMAT_R32G32B32A32_FLOAT, 16}, {DXGI_FORMAT_R16G16B16A16_FLOAT, 8},
        {DXGI_FORMAT_R32G32_FLOAT, 8},        {DXGI_FORMAT_R10G10B10A2_UNORM, 4},
        {DXGI_FORMAT_R8G8B8A8_UNORM, 4},      {DXGI_FORMAT_R8G8B8A8_TYPELESS, 4},
        {DXGI_FORMAT_R32_FLOAT, 4},           {DXGI_FORMAT_R8_UNORM, 1},
        {DXGI_FORMAT_B8G8R8A8_UNORM, 4},      {DXGI_FORMAT_B8G8R8X8_UNORM, 4},
        {DXGI_FORMAT_B8G8R8A8_TYPELESS, 4},
    };
    for (const auto& f : formats) {
        SCOPED_TRACE(f.format);
        // Bytes that are finite values in every format (no NaN patterns in the float formats).
        std::vector<uint8_t> pixels(4 * f.bytesPerPixel);
        for (size_t i = 0; i < pixels.size(); ++i) {
            // Every byte stays below 0x40: i = 0 gives 11, i = 1 gives 48, and i = 2 gives 85 & 63
            // = 21. In a little-endian float the top byte holds the sign and the high exponent
            // bits. Below 0x40 the sign and the top exponent bit are both 0, so neither 32-bit nor
            // 16-bit floats can reach the all-ones exponent of NaN and infinity.
            pixels[i] = static_cast<uint8_t>((i * 37 + 11) & 0x3f);
        }
        // The row pitch is two pixels of the format, with no padding.
        Com<ID3D11Texture2D> t = texture(gpu.device.get(), f.format, pixels.data(), 2 * f.bytesPerPixel);
        ASSERT_TRUE(t);
        UINT pitch = 0;
        const auto back = readBack(gpu.device.get(), gpu.context.get(), t.get(), &pitch);
        // Read-back rows come back tightly packed, with no padding.
        ASSERT_EQ(pitch, 2 * f.bytesPerPixel);
        EXPECT_EQ(back, pixels);
    }
}

// Draws a 2 x 2 texture view onto a 2 x 2 target with point sampling and reads it back.
std::vector<uint8_t>
sampled(Gpu& gpu, ID3D11ShaderResourceView* view) {
    // The vertex shader builds one triangle from SV_VertexID alone. Ids 0, 1 and 2 give uv (0,0),
    // (2,0) and (0,2) and positions (-1,1), (3,1) and (-1,-3), which covers the whole viewport. uv
    // (0,0) lands at the top left, so target pixel (0,0) samples texel (0,0).
    static const char* const kSource = R"(
Texture2D image : register(t0);
SamplerState pointSampler : register(s0);
struct VsOut { float4 position : SV_POSITION; float2 uv : TEXCOORD0; };
VsOut FullScreen(uint id : SV_VertexID)
{
    VsOut o;
    o.uv = float2((id << 1) & 2, id & 2);
    o.position = float4(o.uv * float2(2, -2) + float2(-1, 1), 0, 1);
    return o;
}
float4 Show(VsOut i) : SV_TARGET { return image.Sample(pointSampler, i.uv); }
)";
    std::string errors;
    Com<ID3DBlob> vsCode = compile(kSource, "FullScreen", "vs_5_0", &errors);
    Com<ID3DBlob> psCode = compile(kSource, "Show", "ps_5_0", &errors);
    // Compile errors are reported but do not stop the function. errors collects the messages from
    // both compiles.
    EXPECT_TRUE(vsCode && psCode) << errors;
    Com<ID3D11VertexShader> vs;
    Com<ID3D11PixelShader> ps;
    Com<ID3D11InputLayout> layout;
    Com<ID3D11SamplerState> sampler;
    EXPECT_EQ(gpu.device->CreateVertexShader(vsCode->GetBufferPointer(), vsCode->GetBufferSize(), nullptr,
                                             vs.out()),
              S_OK);
    EXPECT_EQ(
        gpu.device->CreatePixelShader(psCode->GetBufferPointer(), psCode->GetBufferSize(), nullptr, ps.out()),
        S_OK);
    // The input layout has no elements, because the vertex shader reads only SV_VertexID.
    EXPECT_EQ(gpu.device->CreateInputLayout(nullptr, 0, vsCode->GetBufferPointer(), vsCode->GetBufferSize(),
                                            layout.out()),
              S_OK);
    D3D11_SAMPLER_DESC sd{};
    // Point filtering with clamping makes each target pixel take exactly one texel, with no
    // blending between neighbours.
    sd.Filter = D3D11_FILTER_MIN_MAG_MIP_POINT;
    sd.AddressU = sd.AddressV = sd.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    sd.MaxLOD = D3D11_FLOAT32_MAX;
    EXPECT_EQ(gpu.device->CreateSamplerState(&sd, sampler.out()), S_OK);
    // A 2 x 2 target matches the 2 x 2 view, so pixels and texels correspond one to one.
    Target target = makeTarget(gpu.device.get(), 2, 2);
    ID3D11DeviceContext* c = gpu.context.get();
    ID3D11RenderTargetView* rtv = target.view.get();
    c->OMSetRenderTargets(1, &rtv, nullptr);
    const D3D11_VIEWPORT port = viewport(2, 2);
    c->RSSetViewports(1, &port);
    // A null rasterizer state selects the default state.
    c->RSSetState(nullptr);
    c->IASetInputLayout(layout.get());
    c->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    c->VSSetShader(vs.get(), nullptr, 0);
    c->PSSetShader(ps.get(), nullptr, 0);
    // Binds the view to t0, the register the shader declares for image.
    c->PSSetShaderResources(0, 1, &view);
    ID3D11SamplerState* s = sampler.get();
    c->PSSetSamplers(0, 1, &s);
    c->Draw(3, 0);
    // Callers read the first four bytes as the RGBA of pixel (0,0).
    return readBack(gpu.device.get(), c, target.texture.get());
}

// The forced-format case: a view's format decides how the texture's bytes are read.
TEST(Formats, ViewsReadTheBytesAsTheirOwnFormat) {
    Gpu gpu = makeGpu();
    // Four pixels, with first pixel bytes 10, 20, 30 and 40, read with an 8-byte row pitch.
    const uint8_t bytes[16] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160};
    // A view format of UNKNOWN uses the texture's own format. Reading RGBA-ordered bytes through a
    // BGRA view gives R from byte 2 (30) and B from byte 0 (10). A BGRX view reads alpha as 255.
    // Typeless storage is read through a typed view.
    const struct {
        DXGI_FORMAT stored;
        DXGI_FORMAT view;
        std::array<uint8_t, 4> firstPixelRgba;
    } cases[] = {
        {DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_UNKNOWN, {10, 20, 30, 40}},
        {DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_B8G8R8A8_UNORM, {30, 20, 10, 40}},
        {DXGI_FORMAT_B8G8R8A8_UNORM, DXGI_FORMAT_UNKNOWN, {30, 20, 10, 40}},
        {DXGI_FORMAT_B8G8R8A8_UNORM, DXGI_FORMAT_R8G8B8A8_UNORM, {10, 20, 30, 40}},
        {DXGI_FORMAT_B8G8R8A8_UNORM, DXGI_FORMAT_B8G8R8X8_UNORM, {30, 20, 10, 255}},
        {DXGI_FORMAT_B8G8R8X8_UNORM, DXGI_FORMAT_UNKNOWN, {30, 20, 10, 255}},
        {DXGI_FORMAT_R8G8B8A8_TYPELESS, DXGI_FORMAT_R8G8B8A8_UNORM, {10, 20, 30, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " as " << c.view);
        // The row pitch is 8 bytes, two 4-byte pixels.
        Com<ID3D11Texture2D> t = texture(gpu.device.get(), c.stored, bytes, 8);
        D3D11_SHADER_RESOURCE_VIEW_DESC vd{};
        vd.Format = c.view;
        vd.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
        vd.Texture2D.MipLevels = 1;
        Com<ID3D11ShaderResourceView> view;
        ASSERT_EQ(gpu.device->CreateShaderResourceView(t.get(), &vd, view.out()), S_OK);
        const auto image = sampled(gpu, view.get());
        // Only the first pixel is compared, and that is enough to show the channel order.
        EXPECT_EQ((std::array<uint8_t, 4>{image[0], image[1], image[2], image[3]}), c.firstPixelRgba);
    }
    // A view of another size of pixel cannot read the texture.
    Com<ID3D11Texture2D> t = texture(gpu.device.get(), DXGI_FORMAT_R8G8B8A8_UNORM, bytes, 8);
    D3D11_SHADER_RESOURCE_VIEW_DESC vd{};
    vd.Format = DXGI_FORMAT_R16G16B16A16_FLOAT;
    vd.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    vd.Texture2D.MipLevels = 1;
    Com<ID3D11ShaderResourceView> view;
    EXPECT_EQ(gpu.device->CreateShaderResourceView(t.get(), &vd, view.out()), E_INVALIDARG);
}

// MipLevels 0 asks for the full chain. 8 x 8 gives levels of 8, 4, 2 and 1, four in all.
TEST(Formats, GenerateMipsFillsTheChainFromLevelZero) {
    Gpu gpu = makeGpu();
    D3D11_TEXTURE2D_DESC desc{8,
                              8,
                              0,
                              1,
                              DXGI_FORMAT_R8G8B8A8_UNORM,
                              {1, 0},
                              D3D11_USAGE_DEFAULT,
                              D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET,
                              0,
                              D3D11_RESOURCE_MISC_GENERATE_MIPS};
    Com<ID3D11Texture2D> t;
    ASSERT_EQ(gpu.device->CreateTexture2D(&desc, nullptr, t.out()), S_OK);
    // GetDesc rewrites desc with the resolved level count, so the staging copy made from desc has
    // the same chain.
    t->GetDesc(&desc);
    EXPECT_EQ(desc.MipLevels, 4u);
    Com<ID3D11RenderTargetView> rtv;
    Com<ID3D11ShaderResourceView> srv;
    ASSERT_EQ(gpu.device->CreateRenderTargetView(t.get(), nullptr, rtv.out()), S_OK);
    ASSERT_EQ(gpu.device->CreateShaderResourceView(t.get(), nullptr, srv.out()), S_OK);
    const float colour[4] = {0, 1, 0, 1};
    // A render-target view with a null description covers only level 0, so the clear reaches level
    // 0 alone. GenerateMips then fills levels 1 to 3 from it.
    gpu.context->ClearRenderTargetView(rtv.get(), colour);
    gpu.context->GenerateMips(srv.get());
    // Read the last level through a staging copy of the whole chain.
    desc.Usage = D3D11_USAGE_STAGING;
    desc.BindFlags = 0;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    desc.MiscFlags = 0;
    Com<ID3D11Texture2D> staging;
    ASSERT_EQ(gpu.device->CreateTexture2D(&desc, nullptr, staging.out()), S_OK);
    gpu.context->CopyResource(staging.get(), t.get());
    D3D11_MAPPED_SUBRESOURCE mapped{};
    // With a single array slice, subresource 3 is mip level 3, the 1 x 1 level.
    ASSERT_EQ(gpu.context->Map(staging.get(), 3, D3D11_MAP_READ, 0, &mapped), S_OK);
    const auto* p = static_cast<const uint8_t*>(mapped.pData);
    // Green 1.0 in UNORM is stored as 255.
    EXPECT_EQ((std::array<uint8_t, 4>{p[0], p[1], p[2], p[3]}), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    gpu.context->Unmap(staging.get(), 3);
}

/* ------------------------------------------------------------ Descriptors */

D3D11_RASTERIZER_DESC
rasterizer(D3D11_FILL_MODE fill, D3D11_CULL_MODE cull) {
    // Depth clipping is on, and every other field is left at zero.
    D3D11_RASTERIZER_DESC d{};
    d.FillMode = fill;
    d.CullMode = cull;
    d.DepthClipEnable = TRUE;
    return d;
}

D3D11_DEPTH_STENCIL_DESC
depthStencil(D3D11_COMPARISON_FUNC func, D3D11_STENCIL_OP failOp) {
    // Front faces take the given stencil-fail op, increment on depth failure and keep on pass.
    // Back faces decrement on depth failure. Both compare ALWAYS, so the stencil test itself never
    // fails.
    D3D11_DEPTH_STENCIL_DESC d{};
    d.DepthEnable = TRUE;
    d.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    d.DepthFunc = func;
    d.StencilEnable = TRUE;
    d.StencilReadMask = d.StencilWriteMask = 0xff;
    // Field order is StencilFailOp, StencilDepthFailOp, StencilPassOp, StencilFunc.
    d.FrontFace = {failOp, D3D11_STENCIL_OP_INCR, D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_ALWAYS};
    d.BackFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_DECR, D3D11_STENCIL_OP_KEEP,
                  D3D11_COMPARISON_ALWAYS};
    return d;
}

D3D11_SAMPLER_DESC
sampler(D3D11_TEXTURE_ADDRESS_MODE address, float minLod, float maxLod) {
    // Linear filtering with an anisotropy of 1. Only the address mode and the LOD range vary
    // between cases.
    D3D11_SAMPLER_DESC d{};
    d.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    d.AddressU = d.AddressV = d.AddressW = address;
    d.MaxAnisotropy = 1;
    d.ComparisonFunc = D3D11_COMPARISON_ALWAYS;
    d.MinLOD = minLod;
    d.MaxLOD = maxLod;
    return d;
}

// Each row builds one descriptor, calls the matching Create method, and compares the HRESULT with
// the expected one.
TEST(States, DescriptorsAreCheckedAtCreation) {
    Gpu gpu = makeGpu();
    ID3D11Device* d = gpu.device.get();
    D3D11_BLEND_DESC blend{};
    // Order is enable, SrcBlend, DestBlend, BlendOp, SrcBlendAlpha, DestBlendAlpha, BlendOpAlpha,
    // write mask. The colour blends as src * a + dst * (1 - a).
    blend.RenderTarget[0] = {TRUE,
                             D3D11_BLEND_SRC_ALPHA,
                             D3D11_BLEND_INV_SRC_ALPHA,
                             D3D11_BLEND_OP_ADD,
                             D3D11_BLEND_ONE,
                             D3D11_BLEND_ZERO,
                             D3D11_BLEND_OP_ADD,
                             D3D11_COLOR_WRITE_ENABLE_ALL};
    D3D11_BLEND_DESC badBlend = blend;
    // D3D11_BLEND values begin at 1, so 0 names no blend factor.
    badBlend.RenderTarget[0].SrcBlend = static_cast<D3D11_BLEND>(0);

    const struct {
        const char* what;
        std::function<HRESULT()> create;
        HRESULT expected;
    } cases[] = {
        {"rasterizer: solid, no culling",
         [&] {
             auto r = rasterizer(D3D11_FILL_SOLID, D3D11_CULL_NONE);
             Com<ID3D11RasterizerState> s;
             return d->CreateRasterizerState(&r, s.out());
         },
         S_OK},
        {"rasterizer: fill mode 0",
         [&] {
             // The fill modes are WIREFRAME and SOLID, so 0 is neither and is refused.
             auto r = rasterizer(static_cast<D3D11_FILL_MODE>(0), D3D11_CULL_NONE);
             Com<ID3D11RasterizerState> s;
             return d->CreateRasterizerState(&r, s.out());
         },
         E_INVALIDARG},
        {"rasterizer: cull mode 0",
         [&] {
             // Cull modes begin at 1, so 0 names no cull mode.
             auto r = rasterizer(D3D11_FILL_SOLID, static_cast<D3D11_CULL_MODE>(0));
             Com<ID3D11RasterizerState> s;
             return d->CreateRasterizerState(&r, s.out());
         },
         E_INVALIDARG},
        {"depth-stencil: the eye output's state",
         [&] {
             auto r = depthStencil(D3D11_COMPARISON_LESS, D3D11_STENCIL_OP_KEEP);
             Com<ID3D11DepthStencilState> s;
             return d->CreateDepthStencilState(&r, s.out());
         },
         S_OK},
        {"depth-stencil: comparison 0",
         [&] {
             // Comparison functions begin at 1, so 0 names none.
             auto r = depthStencil(static_cast<D3D11_COMPARISON_FUNC>(0), D3D11_STENCIL_OP_KEEP);
             Com<ID3D11DepthStencilState> s;
             return d->CreateDepthStencilState(&r, s.out());
         },
         E_INVALIDARG},
        {"depth-stencil: stencil operation 9",
         [&] {
             // Stencil ops run from 1 to 8, so 9 is past the last one.
             auto r = depthStencil(D3D11_COMPARISON_LESS, static_cast<D3D11_STENCIL_OP>(9));
             Com<ID3D11DepthStencilState> s;
             return d->CreateDepthStencilState(&r, s.out());
         },
         E_INVALIDARG},
        {"sampler: wrap, LOD 0 to max",
         [&] {
             auto r = sampler(D3D11_TEXTURE_ADDRESS_WRAP, 0, D3D11_FLOAT32_MAX);
             Com<ID3D11SamplerState> s;
             return d->CreateSamplerState(&r, s.out());
         },
         S_OK},
        {"sampler: address mode 0",
         [&] {
             // Address modes begin at 1, so 0 names none.
             auto r = sampler(static_cast<D3D11_TEXTURE_ADDRESS_MODE>(0), 0, 1);
             Com<ID3D11SamplerState> s;
             return d->CreateSamplerState(&r, s.out());
         },
         E_INVALIDARG},
        {"sampler: minimum LOD above maximum",
         [&] {
             // MinLOD 2 above MaxLOD 1 gives an empty LOD range, which is refused.
             auto r = sampler(D3D11_TEXTURE_ADDRESS_CLAMP, 2, 1);
             Com<ID3D11SamplerState> s;
             return d->CreateSamplerState(&r, s.out());
         },
         E_INVALIDARG},
        {"blend: alpha blending",
         [&] {
             Com<ID3D11BlendState> s;
             return d->CreateBlendState(&blend, s.out());
         },
         S_OK},
        {"blend: source factor 0",
         [&] {
             Com<ID3D11BlendState> s;
             return d->CreateBlendState(&badBlend, s.out());
         },
         E_INVALIDARG},
        {"buffer: constant buffer of 20 bytes",
         [&] {
             // A constant buffer's size must be a multiple of 16 bytes, and 20 is not.
             D3D11_BUFFER_DESC b{
                 20, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
             Com<ID3D11Buffer> s;
             return d->CreateBuffer(&b, nullptr, s.out());
         },
         E_INVALIDARG},
        {"buffer: dynamic without CPU write",
         [&] {
             // Dynamic usage requires CPU write access, so a CPU access flag of 0 is refused.
             D3D11_BUFFER_DESC b{256, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
             Com<ID3D11Buffer> s;
             return d->CreateBuffer(&b, nullptr, s.out());
         },
         E_INVALIDARG},
        {"texture: the placeholder's full chain with generate-mips",
         [&] {
             // MipLevels 0 on 512 x 512 asks for the full chain of ten levels, from 512 down to 1.
             D3D11_TEXTURE2D_DESC t{512,
                                    512,
                                    0,
                                    1,
                                    DXGI_FORMAT_R8G8B8A8_UNORM,
                                    {1, 0},
                                    D3D11_USAGE_DEFAULT,
                                    D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET,
                                    0,
                                    D3D11_RESOURCE_MISC_GENERATE_MIPS};
             Com<ID3D11Texture2D> s;
             return d->CreateTexture2D(&t, nullptr, s.out());
         },
         S_OK},
        {"texture: width 0",
         [&] {
             D3D11_TEXTURE2D_DESC t{0,
                                    16,
                                    1,
                                    1,
                                    DXGI_FORMAT_R8G8B8A8_UNORM,
                                    {1, 0},
                                    D3D11_USAGE_DEFAULT,
                                    D3D11_BIND_SHADER_RESOURCE,
                                    0,
                                    0};
             Com<ID3D11Texture2D> s;
             return d->CreateTexture2D(&t, nullptr, s.out());
         },
         E_INVALIDARG},
        {"texture: more levels than the size has",
         [&] {
             // A 4 x 4 texture has only three levels (4, 2, 1), so asking for four is refused.
             D3D11_TEXTURE2D_DESC t{4,
                                    4,
                                    4,
                                    1,
                                    DXGI_FORMAT_R8G8B8A8_UNORM,
                                    {1, 0},
                                    D3D11_USAGE_DEFAULT,
                                    D3D11_BIND_SHADER_RESOURCE,
                                    0,
                                    0};
             Com<ID3D11Texture2D> s;
             return d->CreateTexture2D(&t, nullptr, s.out());
         },
         E_INVALIDARG},
        {"texture: unknown format",
         [&] {
             // 999 is not a DXGI format.
             D3D11_TEXTURE2D_DESC t{4,
                                    4,
                                    1,
                                    1,
                                    static_cast<DXGI_FORMAT>(999),
                                    {1, 0},
                                    D3D11_USAGE_DEFAULT,
                                    D3D11_BIND_SHADER_RESOURCE,
                                    0,
                                    0};
             Com<ID3D11Texture2D> s;
             return d->CreateTexture2D(&t, nullptr, s.out());
         },
         E_INVALIDARG},
        {"texture: initial row pitch below one row",
         [&] {
             D3D11_TEXTURE2D_DESC t{4,
                                    4,
                                    1,
                                    1,
                                    DXGI_FORMAT_R8G8B8A8_UNORM,
                                    {1, 0},
                                    D3D11_USAGE_DEFAULT,
                                    D3D11_BIND_SHADER_RESOURCE,
                                    0,
                                    0};
             uint8_t px[64] = {};
             // A row of four RGBA8 pixels needs 16 bytes, so a pitch of 8 is below one row.
             D3D11_SUBRESOURCE_DATA data{px, 8, 0};
             Com<ID3D11Texture2D> s;
             return d->CreateTexture2D(&t, &data, s.out());
         },
         E_INVALIDARG},
        {"render target view: texture without render-target binding",
         [&] {
             // The helper's default binding is shader resource only, with no render-target bit.
             Com<ID3D11Texture2D> t = texture(d, DXGI_FORMAT_R8G8B8A8_UNORM, nullptr, 0);
             Com<ID3D11RenderTargetView> v;
             return d->CreateRenderTargetView(t.get(), nullptr, v.out());
         },
         E_INVALIDARG},
        {"depth-stencil view: D24S8 texture",
         [&] {
             D3D11_TEXTURE2D_DESC t{16,
                                    16,
                                    1,
                                    1,
                                    DXGI_FORMAT_D24_UNORM_S8_UINT,
                                    {1, 0},
                                    D3D11_USAGE_DEFAULT,
                                    D3D11_BIND_DEPTH_STENCIL,
                                    0,
                                    0};
             Com<ID3D11Texture2D> tex;
             // The result is not checked here; only the view's HRESULT decides this row.
             d->CreateTexture2D(&t, nullptr, tex.out());
             Com<ID3D11DepthStencilView> v;
             return d->CreateDepthStencilView(tex.get(), nullptr, v.out());
         },
         S_OK},
        {"depth-stencil view: colour texture",
         [&] {
             Com<ID3D11Texture2D> t = texture(d, DXGI_FORMAT_R8G8B8A8_UNORM, nullptr, 0,
                                              D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET);
             Com<ID3D11DepthStencilView> v;
             return d->CreateDepthStencilView(t.get(), nullptr, v.out());
         },
         E_INVALIDARG},
    };
    // Each lambda releases its object when it returns, so only the HRESULT outlives the call.
    for (const auto& c : cases) {
        EXPECT_EQ(c.create(), c.expected) << c.what;
    }
}

TEST(States, MapIsRefusedWhereDirect3DRefusesIt) {
    Gpu gpu = makeGpu();
    D3D11_BUFFER_DESC def{64, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
    Com<ID3D11Buffer> buffer;
    ASSERT_EQ(gpu.device->CreateBuffer(&def, nullptr, buffer.out()), S_OK);
    D3D11_MAPPED_SUBRESOURCE mapped{};
    // Default-usage resources cannot be mapped. The failed call leaves pData null.
    EXPECT_EQ(gpu.context->Map(buffer.get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), E_INVALIDARG);
    EXPECT_EQ(mapped.pData, nullptr);
    Com<ID3D11Texture2D> t = texture(gpu.device.get(), DXGI_FORMAT_R8G8B8A8_UNORM, nullptr, 0);
    // A default texture cannot be mapped for reading either.
    EXPECT_EQ(gpu.context->Map(t.get(), 0, D3D11_MAP_READ, 0, &mapped), E_INVALIDARG);
    // A dynamic buffer cannot be mapped twice without an Unmap.
    D3D11_BUFFER_DESC dyn{64, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    ASSERT_EQ(gpu.device->CreateBuffer(&dyn, nullptr, buffer.out()), S_OK);
    ASSERT_EQ(gpu.context->Map(buffer.get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), S_OK);
    // A second Map while the buffer is still mapped is refused. The Unmap that follows leaves the
    // buffer unmapped.
    EXPECT_EQ(gpu.context->Map(buffer.get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), E_INVALIDARG);
    gpu.context->Unmap(buffer.get(), 0);
}

} // namespace

namespace {

// Depth runs 0 (near) to 1 (far) as in Direct3D: with LESS, the nearer of two full-screen
// triangles wins whichever is drawn first, and one beyond 1 is clipped away.
TEST(States, DepthTestKeepsTheNearerDrawing) {
    Gpu gpu = makeGpu();
    // The constant buffer has colour at byte 0 and depth at byte 16, padded to 32 bytes. The
    // vertex shader writes depth into z with w = 1, so the clip-space z equals depth directly.
    const char* source =
        "cbuffer Draw : register(b0) { float4 colour; float depth; float3 unused; };\n"
        "float4 FullScreen(uint id : SV_VertexID) : SV_POSITION { float2 uv = float2((id << 1) & 2, "
        "id & 2); return float4(uv * float2(2, -2) + float2(-1, 1), depth, 1); }\n"
        "float4 Fill() : SV_TARGET { return colour; }\n";
    std::string errors;
    Com<ID3DBlob> vsCode = compile(source, "FullScreen", "vs_5_0", &errors);
    Com<ID3DBlob> psCode = compile(source, "Fill", "ps_5_0", &errors);
    ASSERT_TRUE(vsCode && psCode) << errors;
    ID3D11Device* d = gpu.device.get();
    ID3D11DeviceContext* c = gpu.context.get();
    Com<ID3D11VertexShader> vs;
    Com<ID3D11PixelShader> ps;
    ASSERT_EQ(d->CreateVertexShader(vsCode->GetBufferPointer(), vsCode->GetBufferSize(), nullptr, vs.out()),
              S_OK);
    ASSERT_EQ(d->CreatePixelShader(psCode->GetBufferPointer(), psCode->GetBufferSize(), nullptr, ps.out()),
              S_OK);
    // 32 bytes matches the cbuffer: eight floats, the last three of them padding.
    D3D11_BUFFER_DESC cb{32, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    Com<ID3D11Buffer> constants;
    ASSERT_EQ(d->CreateBuffer(&cb, nullptr, constants.out()), S_OK);
    D3D11_TEXTURE2D_DESC dd{
        4, 4, 1, 1, DXGI_FORMAT_D24_UNORM_S8_UINT, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_DEPTH_STENCIL,
        0, 0};
    Com<ID3D11Texture2D> depthTexture;
    Com<ID3D11DepthStencilView> depthView;
    ASSERT_EQ(d->CreateTexture2D(&dd, nullptr, depthTexture.out()), S_OK);
    ASSERT_EQ(d->CreateDepthStencilView(depthTexture.get(), nullptr, depthView.out()), S_OK);
    // The eye outputs' state: depth LESS, stencil incrementing and decrementing on depth failure.
    D3D11_DEPTH_STENCIL_DESC ds{};
    ds.DepthEnable = TRUE;
    ds.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    ds.DepthFunc = D3D11_COMPARISON_LESS;
    ds.StencilEnable = TRUE;
    ds.StencilReadMask = ds.StencilWriteMask = 0xff;
    ds.FrontFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_INCR, D3D11_STENCIL_OP_KEEP,
                    D3D11_COMPARISON_ALWAYS};
    ds.BackFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_DECR, D3D11_STENCIL_OP_KEEP,
                   D3D11_COMPARISON_ALWAYS};
    Com<ID3D11DepthStencilState> depthState;
    ASSERT_EQ(d->CreateDepthStencilState(&ds, depthState.out()), S_OK);
    Target target = makeTarget(d, 4, 4);

    // Writes the colour and depth into the constants with WRITE_DISCARD, which needs the buffer
    // unmapped between draws. It then sets every piece of state it uses and draws the full-screen
    // triangle, so each draw is complete on its own.
    const auto drawAt = [&](float depth, std::array<float, 4> colour) {
        D3D11_MAPPED_SUBRESOURCE mapped{};
        ASSERT_EQ(c->Map(constants.get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), S_OK);
        // Elements 0 to 3 are colour, 4 is depth, and 5 to 7 fill the unused field.
        const float values[8] = {colour[0], colour[1], colour[2], colour[3], depth, 0, 0, 0};
        std::memcpy(mapped.pData, values, sizeof values);
        c->Unmap(constants.get(), 0);
        ID3D11RenderTargetView* rtv = target.view.get();
        c->OMSetRenderTargets(1, &rtv, depthView.get());
        // The reference value is never used, since the comparison is ALWAYS and the ops are KEEP,
        // INCR and DECR.
        c->OMSetDepthStencilState(depthState.get(), 1);
        const D3D11_VIEWPORT port = viewport(4, 4);
        c->RSSetViewports(1, &port);
        c->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        c->VSSetShader(vs.get(), nullptr, 0);
        ID3D11Buffer* b = constants.get();
        c->VSSetConstantBuffers(0, 1, &b);
        c->PSSetShader(ps.get(), nullptr, 0);
        c->PSSetConstantBuffers(0, 1, &b);
        c->Draw(3, 0);
    };
    const struct {
        float firstDepth;
        float secondDepth;
        std::array<uint8_t, 4> expected; // first red, second green
    } cases[] = {
        {0.2f, 0.8f, {255, 0, 0, 255}},
        {0.8f, 0.2f, {0, 255, 0, 255}},
        {0.0f, 0.5f, {255, 0, 0, 255}}, // depth 0 is inside the view volume
        {0.5f, 1.5f, {255, 0, 0, 255}}, // beyond the far plane: clipped
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.firstDepth << " then " << k.secondDepth);
        const float black[4] = {0, 0, 0, 1};
        c->ClearRenderTargetView(target.view.get(), black);
        // Depth is cleared to 1.0 so that any first draw nearer than 1 passes LESS. For 0.0 then
        // 0.5, the second draw fails because 0.5 is not less than 0, and red stays. At 1.5, z
        // exceeds w and is clipped, so red stays again.
        c->ClearDepthStencilView(depthView.get(), D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
        drawAt(k.firstDepth, {1, 0, 0, 1});
        drawAt(k.secondDepth, {0, 1, 0, 1});
        const auto image = readBack(d, c, target.texture.get());
        // With 16-byte rows of 4-byte pixels, bytes 20 to 23 are pixel (1, 1), which lies inside
        // the 4 x 4 target.
        EXPECT_EQ((std::array<uint8_t, 4>{image[20], image[21], image[22], image[23]}), k.expected);
    }
}

} // namespace
