/*
 * HLSL in, pixels out: effect-style sources compiled with D3DCompile, drawn
 * through an input layout, constant buffers, a texture and a sampler, and the
 * pixels compared with what Direct3D would show. Compile errors come back as
 * the error blob's text.
 */
#include "gfx_test_support.h"

#include <array>
#include <cstring>
#include <string>

using namespace gfxtest;

namespace {

// Multiplies the position as a row vector by world, view and projection in that order; the cbuffer
// takes register b0, matching slot 0 in draw, and its three 64-byte matrices fill the 192-byte
// buffer. Setting w to 1 covers the input layout supplying only x, y and z.
const char* const kVertexSource = R"(
cbuffer MatrixBuffer
{
    matrix worldMatrix;
    matrix viewMatrix;
    matrix projectionMatrix;
};
struct VertexInputType { float4 position : POSITION; float2 tex : TEXCOORD0; };
struct PixelInputType { float4 position : SV_POSITION; float2 uv : TEXCOORD0; };
PixelInputType TextureVertexShader(VertexInputType input)
{
    PixelInputType output;
    input.position.w = 1.0f;
    output.position = mul(input.position, worldMatrix);
    output.position = mul(output.position, viewMatrix);
    output.position = mul(output.position, projectionMatrix);
    output.uv = input.tex;
    return output;
}
)";

// Written as the effect files are: an immutable sampler state, a global outside any
// cbuffer, a cbuffer with an initialiser at register b1, and a technique block.
const char* const kPixelSource = R"(
Texture2D texture2d;
float2 R:TARGETSIZE;
SamplerState linearSampler : IMMUTABLE {Filter = MIN_MAG_MIP_LINEAR;AddressU = Wrap;AddressV = Wrap;};
cbuffer cbPerObj : register( b1 ){float4 prm=float4(1.0f,1.0f,1.0f,1.0f); };
struct PixelInputType{float4 position : SV_POSITION;float2 uv : TEXCOORD0;};
float4 PTint(PixelInputType input) : SV_TARGET
{
    return texture2d.Sample(linearSampler, input.uv) * prm;
}
technique10 Tint{pass P0{SetPixelShader(CompileShader(ps_4_0,PTint()));}}
)";

// 20 bytes: position at offset 0 and uv at offset 12, matching the input layout's POSITION and
// appended TEXCOORD elements and the stride used in draw.
struct Vertex {
    float x, y, z, u, v;
};

// Direct3D row-vector matrices, uploaded transposed as hosts do.
using Matrix = std::array<float, 16>;
constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Swaps rows and columns: element (r, c) goes to index c * 4 + r, so the translation at indices 12
// and 13 lands at 3 and 7. HLSL reads cbuffer matrices column-major by default, so uploading the
// transpose lets mul(row vector, matrix) see the host's row-major layout.
Matrix
transposed(const Matrix& m) {
    Matrix t{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            t[c * 4 + r] = m[r * 4 + c];
        }
    }
    return t;
}

// SetUp builds every resource once per test; draw rebinds all of them and issues one indexed draw,
// so a test may swap one member, such as rasterizer_, between draws.
class HlslRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        gpu_ = makeGpu();
        ASSERT_TRUE(gpu_.device);
        std::string errors;
        // The same errors string is reused; each compile overwrites it, so each assert prints the
        // messages of the compile just checked.
        vsCode_ = compile(kVertexSource, "TextureVertexShader", "vs_5_0", &errors);
        ASSERT_TRUE(vsCode_) << errors;
        psCode_ = compile(kPixelSource, "PTint", "ps_5_0", &errors);
        ASSERT_TRUE(psCode_) << errors;
        ID3D11Device* d = gpu_.device.get();
        ASSERT_EQ(
            d->CreateVertexShader(vsCode_->GetBufferPointer(), vsCode_->GetBufferSize(), nullptr, vs_.out()),
            S_OK);
        ASSERT_EQ(
            d->CreatePixelShader(psCode_->GetBufferPointer(), psCode_->GetBufferSize(), nullptr, ps_.out()),
            S_OK);
        const D3D11_INPUT_ELEMENT_DESC layout[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT,
             D3D11_INPUT_PER_VERTEX_DATA, 0}};
        // Validated against the vertex program's input signature, so semantic names and formats
        // must match VertexInputType.
        ASSERT_EQ(d->CreateInputLayout(layout, 2, vsCode_->GetBufferPointer(), vsCode_->GetBufferSize(),
                                       layout_.out()),
                  S_OK);
        // The corner order of the eye quads: (left, bottom), (right, top), (right, bottom), ...
        const Vertex quad[] = {{-1, -1, 0, 0, 1}, {1, 1, 0, 1, 0},  {1, -1, 0, 1, 1},
                               {1, 1, 0, 1, 0},   {-1, 1, 0, 0, 0}, {-1, -1, 0, 0, 1}};
        // The uvs put v = 1 at the bottom (y = -1) and v = 0 at the top, so the image's first row,
        // red and green, appears at the top of the quad.
        D3D11_BUFFER_DESC vb{sizeof quad, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
        D3D11_SUBRESOURCE_DATA vbData{quad, 0, 0};
        ASSERT_EQ(d->CreateBuffer(&vb, &vbData, vertices_.out()), S_OK);
        // 32-bit indices, matching DXGI_FORMAT_R32_UINT in draw; the six vertices are drawn in
        // order as two triangles.
        const uint32_t indices[] = {0, 1, 2, 3, 4, 5};
        D3D11_BUFFER_DESC ib{sizeof indices, D3D11_USAGE_DEFAULT, D3D11_BIND_INDEX_BUFFER, 0, 0, 0};
        D3D11_SUBRESOURCE_DATA ibData{indices, 0, 0};
        ASSERT_EQ(d->CreateBuffer(&ib, &ibData, indices_.out()), S_OK);
        // 192 bytes for three 4 x 4 float matrices; dynamic with CPU write access because upload
        // maps it with discard before each draw.
        D3D11_BUFFER_DESC cb{192, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0,
                             0};
        ASSERT_EQ(d->CreateBuffer(&cb, nullptr, matrices_.out()), S_OK);
        // Only the first 16 bytes, the float4 prm at register b1, are read; the buffer is created
        // without data, so prm always holds the tint that draw writes here.
        D3D11_BUFFER_DESC pb{256, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0,
                             0};
        ASSERT_EQ(d->CreateBuffer(&pb, nullptr, tint_.out()), S_OK);

        // 2 x 2 image, rows top first: red, green / blue, white.
        const uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        D3D11_TEXTURE2D_DESC td{
            2, 2, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE,
            0, 0};
        // Row pitch 8: two pixels of four bytes each.
        D3D11_SUBRESOURCE_DATA tdData{pixels, 8, 0};
        ASSERT_EQ(d->CreateTexture2D(&td, &tdData, image_.out()), S_OK);
        ASSERT_EQ(d->CreateShaderResourceView(image_.get(), nullptr, imageView_.out()), S_OK);
        D3D11_SAMPLER_DESC sd{};
        // Point filtering with clamping makes each of the four texels fill a solid block of
        // pixels, so tests can compare exact bytes; this is the sampler draw binds at slot 0.
        sd.Filter = D3D11_FILTER_MIN_MAG_MIP_POINT;
        sd.AddressU = sd.AddressV = sd.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
        sd.MaxLOD = D3D11_FLOAT32_MAX;
        ASSERT_EQ(d->CreateSamplerState(&sd, sampler_.out()), S_OK);
        D3D11_RASTERIZER_DESC rd{};
        rd.FillMode = D3D11_FILL_SOLID;
        rd.CullMode = D3D11_CULL_NONE; // the quad's second triangle winds the other way
        rd.DepthClipEnable = TRUE;
        ASSERT_EQ(d->CreateRasterizerState(&rd, rasterizer_.out()), S_OK);
        // 8 x 8 RGBA8, the size pixel() assumes.
        target_ = makeTarget(d, 8, 8);
    }

    // Write-discard replaces the buffer's contents; size must not exceed the buffer, 192 bytes for
    // matrices_ and 256 for tint_.
    void upload(ID3D11Buffer* buffer, const void* data, size_t size) {
        D3D11_MAPPED_SUBRESOURCE mapped{};
        ASSERT_EQ(gpu_.context->Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), S_OK);
        std::memcpy(mapped.pData, data, size);
        gpu_.context->Unmap(buffer, 0);
    }

    // Draws the quad with a world matrix and tint into the viewport.
    void draw(const Matrix& world, const std::array<float, 4>& tint, const D3D11_VIEWPORT& port) {
        ID3D11DeviceContext* c = gpu_.context.get();
        // World first, then view and projection as identity, in the order the vertex source
        // declares them; three transposed matrices make exactly 192 bytes.
        Matrix m[3] = {transposed(world), transposed(kIdentity), transposed(kIdentity)};
        upload(matrices_.get(), m, sizeof m);
        upload(tint_.get(), tint.data(), sizeof(float) * 4);
        ID3D11RenderTargetView* rtv = target_.view.get();
        // No depth view is bound, so there is no depth test and a later draw overwrites earlier
        // pixels.
        c->OMSetRenderTargets(1, &rtv, nullptr);
        c->RSSetViewports(1, &port);
        c->RSSetState(rasterizer_.get());
        ID3D11Buffer* vb = vertices_.get();
        const UINT stride = sizeof(Vertex);
        const UINT offset = 0;
        c->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
        c->IASetIndexBuffer(indices_.get(), DXGI_FORMAT_R32_UINT, 0);
        c->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        c->IASetInputLayout(layout_.get());
        c->VSSetShader(vs_.get(), nullptr, 0);
        ID3D11Buffer* cb = matrices_.get();
        c->VSSetConstantBuffers(0, 1, &cb);
        c->PSSetShader(ps_.get(), nullptr, 0);
        ID3D11Buffer* pb = tint_.get();
        // Slot 1 matches register(b1) of cbPerObj.
        c->PSSetConstantBuffers(1, 1, &pb);
        ID3D11ShaderResourceView* srv = imageView_.get();
        c->PSSetShaderResources(0, 1, &srv);
        ID3D11SamplerState* s = sampler_.get();
        c->PSSetSamplers(0, 1, &s);
        // Six indices from the start of both buffers: the two triangles of the quad.
        c->DrawIndexed(6, 0, 0);
    }

    // Assumes rows of 8 pixels packed at 32 bytes; for example (4, 3) starts at byte (3 * 8 + 4) *
    // 4 = 112.
    std::array<uint8_t, 4> pixel(const std::vector<uint8_t>& image, int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * 8 + static_cast<size_t>(x)) * 4;
        return {image[i], image[i + 1], image[i + 2], image[i + 3]};
    }

    Gpu gpu_;
    Com<ID3DBlob> vsCode_, psCode_;
    Com<ID3D11VertexShader> vs_;
    Com<ID3D11PixelShader> ps_;
    Com<ID3D11InputLayout> layout_;
    Com<ID3D11Buffer> vertices_, indices_, matrices_, tint_;
    Com<ID3D11Texture2D> image_;
    Com<ID3D11ShaderResourceView> imageView_;
    Com<ID3D11SamplerState> sampler_;
    Com<ID3D11RasterizerState> rasterizer_;
    Target target_;
};

using Rgba = std::array<uint8_t, 4>;
// kClear is the clear colour the tests use, 10, 20 and 30 over 255, which UNORM storage returns as
// these exact bytes.
constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kClear{10, 20, 30, 255};

TEST_F(HlslRoundTrip, QuadLandsWhereDirect3DPutsItWithTheImageUpright) {
    const float clear[4] = {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1};
    gpu_.context->ClearRenderTargetView(target_.view.get(), clear);
    // Half size, moved right and up: the top right quarter of the target.
    Matrix world = kIdentity;
    // Scale 0.5 on x and y, then translation 0.5 in row 3: corner (-1, -1) maps to (0, 0) and (1,
    // 1) stays (1, 1) in clip space, covering pixels 4 to 7 across and rows 0 to 3 down the 8 x 8
    // target.
    world[0] = world[5] = 0.5f;
    world[12] = world[13] = 0.5f;
    draw(world, {1, 1, 1, 1}, viewport(8, 8));
    const auto image = readBack(gpu_.device.get(), gpu_.context.get(), target_.texture.get());
    // Each texel covers 2 x 2 pixels of the 4 x 4 quad, so the quad's four corner pixels show the
    // four texels in image order.
    EXPECT_EQ(pixel(image, 4, 0), kRed);
    EXPECT_EQ(pixel(image, 7, 0), kGreen);
    EXPECT_EQ(pixel(image, 4, 3), kBlue);
    EXPECT_EQ(pixel(image, 7, 3), kWhite);
    // Pixels just left of, below and diagonally outside the quad keep the clear colour.
    EXPECT_EQ(pixel(image, 0, 0), kClear);
    EXPECT_EQ(pixel(image, 4, 4), kClear);
    EXPECT_EQ(pixel(image, 3, 3), kClear);
}

// Each draw keeps the constant buffer contents it was given: mapping with discard for the
// next draw must not change what an earlier draw reads.
TEST_F(HlslRoundTrip, MapDiscardBetweenDrawsKeepsEachDrawsConstants) {
    const float clear[4] = {0, 0, 0, 1};
    gpu_.context->ClearRenderTargetView(target_.view.get(), clear);
    // Identity world, so the quad fills each viewport: 4 pixels wide and 8 tall, each texel 2 wide
    // and 4 tall. The left viewport is drawn with a red tint, the right with blue, each after its
    // own discard upload.
    draw(kIdentity, {1, 0, 0, 1}, D3D11_VIEWPORT{0, 0, 4, 8, 0, 1});
    draw(kIdentity, {0, 0, 1, 1}, D3D11_VIEWPORT{4, 0, 4, 8, 0, 1});
    const auto image = readBack(gpu_.device.get(), gpu_.context.get(), target_.texture.get());
    // Left half: the image tinted red (red and white stay red, green and blue go black).
    EXPECT_EQ(pixel(image, 0, 0), (Rgba{255, 0, 0, 255}));
    // (3, 0) is the green texel times red; (3, 7) is the white texel.
    EXPECT_EQ(pixel(image, 3, 0), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(pixel(image, 3, 7), (Rgba{255, 0, 0, 255}));
    // Right half: tinted blue.
    EXPECT_EQ(pixel(image, 4, 0), (Rgba{0, 0, 0, 255}));
    // (4, 0) is the red texel times blue, so black; (4, 7) and (7, 7) are the blue and white
    // texels.
    EXPECT_EQ(pixel(image, 4, 7), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixel(image, 7, 7), (Rgba{0, 0, 255, 255}));
}

// The quad's first triangle (left bottom, right top, right bottom) is clockwise on screen, a front
// face in Direct3D; the second is counter-clockwise. Without a state set, back faces are culled.
TEST_F(HlslRoundTrip, CullingFollowsDirect3DWinding) {
    // Each case gives the cull mode, whether to draw with no rasterizer state bound, and whether
    // the lower-right and upper-left triangles should appear.
    const struct {
        D3D11_CULL_MODE cull;
        bool defaultState;
        bool lowerRightDrawn;
        bool upperLeftDrawn;
    } cases[] = {{D3D11_CULL_BACK, false, true, false},
                 {D3D11_CULL_FRONT, false, false, true},
                 {D3D11_CULL_NONE, false, true, true},
                 {D3D11_CULL_BACK, true, true, false}};
    for (const auto& c : cases) {
        // std::to_string prints the enum's numeric value, so a failure names the cull mode by
        // number.
        SCOPED_TRACE(c.defaultState ? "default state" : std::to_string(c.cull));
        const float clear[4] = {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1};
        // Clearing on each pass keeps one case's pixels from showing in the next.
        gpu_.context->ClearRenderTargetView(target_.view.get(), clear);
        D3D11_RASTERIZER_DESC rd{};
        rd.FillMode = D3D11_FILL_SOLID;
        rd.CullMode = c.cull;
        rd.DepthClipEnable = TRUE;
        // reset leaves rasterizer_ null, so RSSetState in draw binds no state and Direct3D's
        // default, which culls back faces, applies; out() releases the previous case's state
        // before the next is created.
        if (c.defaultState)
            rasterizer_.reset();
        else
            ASSERT_EQ(gpu_.device->CreateRasterizerState(&rd, rasterizer_.out()), S_OK);
        draw(kIdentity, {1, 1, 1, 1}, viewport(8, 8));
        const auto image = readBack(gpu_.device.get(), gpu_.context.get(), target_.texture.get());
        // With the quad filling the target, pixel centre (7.5, 6.5) lies below the diagonal from
        // bottom left to top right, in the first triangle, and (0.5, 1.5) above it, in the second.
        EXPECT_EQ(pixel(image, 7, 6) != kClear, c.lowerRightDrawn);
        EXPECT_EQ(pixel(image, 0, 1) != kClear, c.upperLeftDrawn);
    }
}

// One source that must fail to compile, with its entry, target and a fragment its error text must
// contain.
struct BadSource {
    const char* name;
    const char* source;
    const char* entry;
    const char* target;
    const char* expected; // part of the error text
};

TEST(D3DCompileErrors, ComeBackAsTheErrorBlobText) {
    const BadSource cases[] = {
        {"undeclared name", "float4 main() : SV_TARGET\n{\n    return undefinedThing;\n}\n", "main", "ps_5_0",
         "test.hlsl:3"},
        {"missing entry point", "float4 main() : SV_TARGET { return 1; }", "other", "ps_5_0", "other"},
        {"syntax", "float4 main( : SV_TARGET { return 1; }", "main", "ps_5_0", "test.hlsl:1"},
        {"unsupported target", "float4 main() : SV_TARGET { return 1; }", "main", "cs_5_0", "cs_5_0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Com<ID3DBlob> code;
        Com<ID3DBlob> errors;
        // Flags 0, unlike compile(), and both blobs requested, so the test sees the raw result:
        // failure, no code and an error blob.
        const HRESULT hr = D3DCompile(c.source, std::strlen(c.source), "test.hlsl", nullptr, nullptr, c.entry,
                                      c.target, 0, 0, code.out(), errors.out());
        EXPECT_EQ(hr, E_FAIL);
        EXPECT_FALSE(code);
        ASSERT_TRUE(errors);
        const auto* text = static_cast<const char*>(errors->GetBufferPointer());
        // The last byte must be the terminator so that building the std::string below stays inside
        // the blob.
        EXPECT_EQ(text[errors->GetBufferSize() - 1], '\0');
        EXPECT_NE(std::string(text).find(c.expected), std::string::npos) << text;
    }
}

TEST(D3DCompileErrors, CodeOfTheWrongStageOrFromElsewhereIsRefused) {
    Gpu gpu = makeGpu();
    // Valid pixel bytecode, passed to CreateVertexShader, must be refused as the wrong stage.
    Com<ID3DBlob> ps = compile("float4 main() : SV_TARGET { return 1; }", "main", "ps_5_0");
    ASSERT_TRUE(ps);
    Com<ID3D11VertexShader> vs;
    EXPECT_EQ(gpu.device->CreateVertexShader(ps->GetBufferPointer(), ps->GetBufferSize(), nullptr, vs.out()),
              E_INVALIDARG);
    // Eight bytes, terminator included, that begin like bytecode but are not a full program.
    const char dxbc[] = "DXBC\x01\x02\x03";
    Com<ID3D11PixelShader> pixel;
    EXPECT_EQ(gpu.device->CreatePixelShader(dxbc, sizeof dxbc, nullptr, pixel.out()), E_INVALIDARG);
}

} // namespace

namespace {

// SV_POSITION in a pixel program counts pixels from the top left, as in Direct3D.
TEST(PixelPosition, CountsFromTheTopLeft) {
    Gpu gpu = makeGpu();
    // FullScreen makes one triangle from SV_VertexID alone: ids 0, 1, 2 give uv (0, 0), (2, 0),
    // (0, 2) and clip positions (-1, 1), (3, 1), (-1, -3), which cover the whole viewport. On
    // screen these run clockwise, so the default back-face culling keeps the triangle, and no
    // vertex buffer or input layout is needed.
    const char* source =
        "float4 FullScreen(uint id : SV_VertexID) : SV_POSITION { float2 uv = float2((id << 1) & "
        "2, id & 2); return float4(uv * float2(2, -2) + float2(-1, 1), 0, 1); }\n"
        "float4 Where(float4 p : SV_POSITION) : SV_TARGET { return float4(p.xy / 8.0, 0, 1); }\n";
    std::string errors;
    Com<ID3DBlob> vsCode = compile(source, "FullScreen", "vs_5_0", &errors);
    // The second compile overwrites errors, so the text printed below is the pixel compile's.
    Com<ID3DBlob> psCode = compile(source, "Where", "ps_5_0", &errors);
    ASSERT_TRUE(vsCode && psCode) << errors;
    Com<ID3D11VertexShader> vs;
    Com<ID3D11PixelShader> ps;
    ASSERT_EQ(gpu.device->CreateVertexShader(vsCode->GetBufferPointer(), vsCode->GetBufferSize(), nullptr,
                                             vs.out()),
              S_OK);
    ASSERT_EQ(
        gpu.device->CreatePixelShader(psCode->GetBufferPointer(), psCode->GetBufferSize(), nullptr, ps.out()),
        S_OK);
    Target target = makeTarget(gpu.device.get(), 8, 8);
    ID3D11DeviceContext* c = gpu.context.get();
    ID3D11RenderTargetView* rtv = target.view.get();
    c->OMSetRenderTargets(1, &rtv, nullptr);
    const D3D11_VIEWPORT port = viewport(8, 8);
    c->RSSetViewports(1, &port);
    c->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    c->VSSetShader(vs.get(), nullptr, 0);
    c->PSSetShader(ps.get(), nullptr, 0);
    c->Draw(3, 0);
    const auto image = readBack(gpu.device.get(), c, target.texture.get());
    const size_t at = (6 * 8 + 1) * 4; // x 1, y 6: the centre (1.5, 6.5)
    // 1.5 / 8 * 255 is about 47.8 and 6.5 / 8 * 255 about 207.2; the tolerance covers UNORM
    // rounding.
    EXPECT_NEAR(image[at], 1.5 / 8 * 255, 1.5);
    EXPECT_NEAR(image[at + 1], 6.5 / 8 * 255, 1.5);
}

} // namespace

namespace {

// Direct3D packs b into the rest of the first 16-byte row (bytes 4 to 15), as std140 cannot:
// the program must still read the host's bytes where Direct3D would.
TEST(Constants, ReadWhereDirect3DPacksThem) {
    Gpu gpu = makeGpu();
    // a takes bytes 0 to 3 and b takes bytes 4 to 15 of the single 16-byte row.
    const char* source =
        "cbuffer Packed : register(b0) { float a; float3 b; };\n"
        "float4 FullScreen(uint id : SV_VertexID) : SV_POSITION { float2 uv = float2((id << 1) & "
        "2, id & 2); return float4(uv * float2(2, -2) + float2(-1, 1), 0, 1); }\n"
        "float4 Show() : SV_TARGET { return float4(b, a); }\n";
    std::string errors;
    Com<ID3DBlob> vsCode = compile(source, "FullScreen", "vs_5_0", &errors);
    Com<ID3DBlob> psCode = compile(source, "Show", "ps_5_0", &errors);
    ASSERT_TRUE(vsCode && psCode) << errors;
    Com<ID3D11VertexShader> vs;
    Com<ID3D11PixelShader> ps;
    ASSERT_EQ(gpu.device->CreateVertexShader(vsCode->GetBufferPointer(), vsCode->GetBufferSize(), nullptr,
                                             vs.out()),
              S_OK);
    ASSERT_EQ(
        gpu.device->CreatePixelShader(psCode->GetBufferPointer(), psCode->GetBufferSize(), nullptr, ps.out()),
        S_OK);
    // a = 0.25 and b = (0.5, 0.75, 1.0), so the output float4(b, a) should come back as about
    // 127.5, 191, 255 and 64.
    const float values[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    // 16 bytes with default usage: filled at creation and later replaced with UpdateSubresource,
    // never mapped.
    D3D11_BUFFER_DESC cb{16, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
    D3D11_SUBRESOURCE_DATA data{values, 0, 0};
    Com<ID3D11Buffer> constants;
    ASSERT_EQ(gpu.device->CreateBuffer(&cb, &data, constants.out()), S_OK);
    Target target = makeTarget(gpu.device.get(), 2, 2);
    ID3D11DeviceContext* c = gpu.context.get();
    ID3D11RenderTargetView* rtv = target.view.get();
    c->OMSetRenderTargets(1, &rtv, nullptr);
    const D3D11_VIEWPORT port = viewport(2, 2);
    c->RSSetViewports(1, &port);
    c->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    c->VSSetShader(vs.get(), nullptr, 0);
    c->PSSetShader(ps.get(), nullptr, 0);
    ID3D11Buffer* b = constants.get();
    c->PSSetConstantBuffers(0, 1, &b);
    c->Draw(3, 0);
    // Bytes 0 to 3 are pixel (0, 0) in R, G, B, A order.
    auto image = readBack(gpu.device.get(), c, target.texture.get());
    EXPECT_NEAR(image[0], 0.5 * 255, 1);
    EXPECT_NEAR(image[1], 0.75 * 255, 1);
    EXPECT_NEAR(image[2], 255, 1);
    EXPECT_NEAR(image[3], 0.25 * 255, 1);

    // Updated contents reach the next draw.
    const float next[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    // Replaces all 16 bytes: a = 1 and b = 0, so pixel (0, 0) becomes black with alpha 255; the
    // buffer stays bound from the first draw.
    c->UpdateSubresource(constants.get(), 0, nullptr, next, 0, 0);
    c->Draw(3, 0);
    image = readBack(gpu.device.get(), c, target.texture.get());
    EXPECT_EQ(image[0], 0);
    EXPECT_EQ(image[3], 255);
}

} // namespace

namespace {

// A global outside any cbuffer lives in the pixel program's constant buffer b0, apart from the
// vertex program's own b0.
TEST(Constants, GlobalsAreThePixelProgramsBufferZero) {
    Gpu gpu = makeGpu();
    // The vertex program reads offset from its own b0; a zero offset leaves the full-screen
    // triangle covering the target.
    const char* vsSource =
        "cbuffer Place : register(b0) { float2 offset; float2 unused; };\n"
        "float4 FullScreen(uint id : SV_VertexID) : SV_POSITION { float2 uv = float2((id << 1) & "
        "2, id & 2); return float4(uv * float2(2, -2) + float2(-1, 1) + offset, 0, 1); }\n";
    // tint is declared outside any cbuffer, so it goes into the pixel program's b0.
    const char* psSource = "float4 tint;\nfloat4 Show() : SV_TARGET { return tint; }\n";
    std::string errors;
    Com<ID3DBlob> vsCode = compile(vsSource, "FullScreen", "vs_5_0", &errors);
    Com<ID3DBlob> psCode = compile(psSource, "Show", "ps_5_0", &errors);
    ASSERT_TRUE(vsCode && psCode) << errors;
    Com<ID3D11VertexShader> vs;
    Com<ID3D11PixelShader> ps;
    ASSERT_EQ(gpu.device->CreateVertexShader(vsCode->GetBufferPointer(), vsCode->GetBufferSize(), nullptr,
                                             vs.out()),
              S_OK);
    ASSERT_EQ(
        gpu.device->CreatePixelShader(psCode->GetBufferPointer(), psCode->GetBufferSize(), nullptr, ps.out()),
        S_OK);
    const float place[4] = {0, 0, 0, 0};
    const float tint[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    // One 16-byte description serves both buffers: offset and unused are two float2, and tint is
    // one float4.
    D3D11_BUFFER_DESC cb{16, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
    D3D11_SUBRESOURCE_DATA placeData{place, 0, 0};
    D3D11_SUBRESOURCE_DATA tintData{tint, 0, 0};
    Com<ID3D11Buffer> placeBuffer, tintBuffer;
    ASSERT_EQ(gpu.device->CreateBuffer(&cb, &placeData, placeBuffer.out()), S_OK);
    ASSERT_EQ(gpu.device->CreateBuffer(&cb, &tintData, tintBuffer.out()), S_OK);
    Target target = makeTarget(gpu.device.get(), 2, 2);
    ID3D11DeviceContext* c = gpu.context.get();
    ID3D11RenderTargetView* rtv = target.view.get();
    c->OMSetRenderTargets(1, &rtv, nullptr);
    const D3D11_VIEWPORT port = viewport(2, 2);
    c->RSSetViewports(1, &port);
    c->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    c->VSSetShader(vs.get(), nullptr, 0);
    c->PSSetShader(ps.get(), nullptr, 0);
    ID3D11Buffer* vb0 = placeBuffer.get();
    ID3D11Buffer* pb0 = tintBuffer.get();
    // The same slot number holds a different buffer on each stage; the draw passes only if each
    // stage reads its own.
    c->VSSetConstantBuffers(0, 1, &vb0);
    c->PSSetConstantBuffers(0, 1, &pb0);
    c->Draw(3, 0);
    const auto image = readBack(gpu.device.get(), c, target.texture.get());
    // Bytes 12 to 15 are pixel (1, 1) when each row is two 4-byte pixels; it should be opaque
    // green.
    EXPECT_EQ((std::array<uint8_t, 4>{image[12], image[13], image[14], image[15]}),
              (std::array<uint8_t, 4>{0, 255, 0, 255}));
}

} // namespace
