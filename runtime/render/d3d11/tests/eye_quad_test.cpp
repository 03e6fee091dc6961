/*
 * The eye quad on liborvixgfx: the warp programs' pixels against the formulas
 * worked out on the CPU, the view kept for a texture passed twice, the forced
 * view format, and a compile error reaching error.log and a message box.
 */
#include "message_box.h"
#include "render/d3d11/eye_camera.h"
#include "render/d3d11/eye_quad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace orvix::render::d3d11;

// One D3D11CreateDevice call fills both the device and its immediate context.
struct Gpu {
    ComRef<ID3D11Device> device;
    ComRef<ID3D11DeviceContext> context;
};

Gpu
makeGpu() {
    Gpu gpu;
    // EXPECT rather than ASSERT because the helper returns a value; on failure the device stays
    // empty and each caller stops on ASSERT_TRUE(gpu.device).
    EXPECT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                gpu.device.out(), nullptr, gpu.context.out()),
              S_OK);
    return gpu;
}

// One mip level, one array layer, RGBA8 UNORM, no multisampling and default usage; given pixels
// must be tightly packed rows of width * 4 bytes, width * height * 4 bytes in all.
ComRef<ID3D11Texture2D>
makeTexture(
    ID3D11Device* device, UINT width, UINT height, UINT bind, const std::vector<uint8_t>* pixels = nullptr) {
    D3D11_TEXTURE2D_DESC desc{};
    desc.Width = width;
    desc.Height = height;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc = {1, 0};
    desc.BindFlags = bind;
    D3D11_SUBRESOURCE_DATA data{};
    if (pixels) {
        data.pSysMem = pixels->data();
        data.SysMemPitch = width * 4;
    }
    ComRef<ID3D11Texture2D> texture;
    // Without pixels the contents start undefined, which the render targets here allow because
    // each is cleared before it is drawn to.
    EXPECT_EQ(device->CreateTexture2D(&desc, pixels ? &data : nullptr, texture.out()), S_OK);
    return texture;
}

// Copies the texture into a CPU-readable staging texture of the same size and format, then maps it
// to read its RGBA bytes.
std::vector<uint8_t>
readBack(ID3D11Device* device, ID3D11DeviceContext* context, ID3D11Texture2D* texture) {
    D3D11_TEXTURE2D_DESC desc{};
    texture->GetDesc(&desc);
    desc.Usage = D3D11_USAGE_STAGING;
    desc.BindFlags = 0;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    ComRef<ID3D11Texture2D> staging;
    EXPECT_EQ(device->CreateTexture2D(&desc, nullptr, staging.out()), S_OK);
    context->CopyResource(staging.get(), texture);
    D3D11_MAPPED_SUBRESOURCE mapped{};
    EXPECT_EQ(context->Map(staging.get(), 0, D3D11_MAP_READ, 0, &mapped), S_OK);
    std::vector<uint8_t> out(desc.Width * desc.Height * 4);
    // Copied row by row because the mapped RowPitch can be larger than width * 4; the result is
    // packed, e.g. 160 texels give 640 bytes per row.
    for (UINT row = 0; row < desc.Height; ++row)
        std::memcpy(out.data() + row * desc.Width * 4,
                    static_cast<const uint8_t*>(mapped.pData) + row * mapped.RowPitch, desc.Width * 4);
    context->Unmap(staging.get(), 0);
    return out;
}

// ---- The distortion on the CPU ---------------------------------------------------------------

struct Vec2 {
    double x, y;
};

struct Expected {
    bool transparent;
    Vec2 red, green, blue; // where each channel samples
};

// The warp modelled on the CPU for the target pixel uv: prm[0] and prm[1] are the centre, the sign
// of prm[2] picks the lens and prm[3] weights x in the squared radius. The offset is scaled by
// 0.85, divided by the keystone term, stretched by a radial polynomial, and red and blue are then
// pushed further along the same direction by their own factors.
Expected
distort(Vec2 uv, const float prm[4], bool primary) {
    const double keystone = primary ? 0.7 : 0.6;
    const double slope = primary ? 0.02 : 0.01;
    const Vec2 m{prm[0], prm[1]};
    Vec2 t0{(uv.x - m.x) * 0.85, (uv.y - m.y) * 0.85};
    // The sign of prm[2] flips the keystone's direction; e.g. primary, prm[2] > 0 and t0.x = 0.1
    // give w = 1 / (1 - 0.07), about 1.075.
    const double w = prm[2] > 0 ? 1.0 / (-keystone * t0.x + 1.0) : 1.0 / (keystone * t0.x + 1.0);
    t0 = {t0.x * w, t0.y * w};
    const double q = t0.x * t0.x * prm[3] + t0.y * t0.y;
    // E.g. q = 0.1 gives 1 + 0.084 - 0.003 + 0.00113, about 1.082, so points move outward by about
    // 8 percent.
    const double radial = 1.0 + 0.84 * q - 0.3 * q * q + 1.13 * q * q * q;
    const Vec2 t1{t0.x * radial, t0.y * radial};
    const Vec2 t{m.x + t1.x, m.y + t1.y};
    // py falls to 0 as |t0.y| reaches 0.5, and so does the nose-side blue spread, which is scaled
    // by p.
    const double py = 0.5 - std::fabs(t0.y);
    // The blue spread grows towards the nose; the red one with the distance from the centre.
    const bool leftLens = prm[2] > 0;
    const double p = leftLens ? py * (uv.x * 0.85 + 0.05) * 0.5 : py * (1.0 - uv.x * 0.85 - 0.1) * 0.5;
    const bool noseSide = leftLens ? t0.x < 0 : t0.x >= 0;
    double blueScale, redScale;
    if (noseSide) {
        blueScale = q * 0.54 * p;
        redScale = q * (-0.03 + slope * std::fabs(t0.x));
    } else {
        blueScale = q * 0.04;
        redScale = q * -0.03;
    }
    Expected e;
    // Only the green position decides transparency; red and blue may fall outside [0, 1] while the
    // pixel still counts as drawn.
    e.transparent = t.x < 0 || t.x > 1 || t.y < 0 || t.y > 1;
    e.green = t;
    e.red = {m.x + t1.x + t1.x * redScale, m.y + t1.y + t1.y * redScale};
    e.blue = {m.x + t1.x + t1.x * blueScale, m.y + t1.y + t1.y * blueScale};
    return e;
}

// ---- Fixture ---------------------------------------------------------------------------------

constexpr UINT kSource = 256;
// A 16:9 target matching the 3.2 x 1.8 quad, 14400 pixels.
constexpr UINT kWidth = 160;
constexpr UINT kHeight = 90;

// Each test gets a new device, mode 1 geometry and the default programs; a failing build stops the
// test in SetUp.
class EyeQuadTest : public ::testing::Test {
protected:
    void SetUp() override {
        gpu = makeGpu();
        ASSERT_TRUE(gpu.device);
        // Mode 1 so the plain index list draws quad 0, the flat quad from -1.6 to 1.6 by -0.9 to
        // 0.9.
        ASSERT_TRUE(quad.buildGeometry(gpu.device.get(), gpu.context.get(), 1));
        ASSERT_TRUE(quad.buildPrograms(gpu.device.get()));
    }

    Gpu gpu;
    EyeQuad quad;
};

TEST_F(EyeQuadTest, WarpProgramsMatchTheirFormulas) {
    // Red and blue follow the sampled x, green the sampled y: each channel tells where it sampled.
    std::vector<uint8_t> pixels(kSource * kSource * 4);
    // Texel (x, y) stores x in red and blue and y in green; with 256 texels each coordinate fits a
    // byte, so a value v means the sample sat at the centre of texel v.
    for (UINT y = 0; y < kSource; ++y)
        for (UINT x = 0; x < kSource; ++x) {
            uint8_t* p = &pixels[(y * kSource + x) * 4];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x);
            p[3] = 255;
        }
    ComRef<ID3D11Texture2D> source =
        makeTexture(gpu.device.get(), kSource, kSource, D3D11_BIND_SHADER_RESOURCE, &pixels);
    ComRef<ID3D11Texture2D> target =
        makeTexture(gpu.device.get(), kWidth, kHeight, D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE);
    ComRef<ID3D11RenderTargetView> targetView;
    ASSERT_EQ(gpu.device->CreateRenderTargetView(target.get(), nullptr, targetView.out()), S_OK);
    quad.setTexture(gpu.device.get(), source.get());
    // The output draws with culling off, as here.
    D3D11_RASTERIZER_DESC rasterizer{};
    rasterizer.FillMode = D3D11_FILL_SOLID;
    rasterizer.CullMode = D3D11_CULL_NONE;
    rasterizer.DepthClipEnable = TRUE;
    ComRef<ID3D11RasterizerState> rasterizerState;
    ASSERT_EQ(gpu.device->CreateRasterizerState(&rasterizer, rasterizerState.out()), S_OK);
    gpu.context->RSSetState(rasterizerState.get());

    // Quad 0 (3.2 x 1.8) scaled onto the whole target.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Passed as the projection, it maps the quad's corners (±1.6, ±0.9) onto clip space (±1, ±1),
    // so the quad covers the whole viewport.
    const float fit[16] = {1 / 1.6f, 0, 0, 0, 0, 1 / 0.9f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    struct Case {
        PixelProgram program;
        float prm[4];
    };
    const Case cases[] = {
        {PixelProgram::primaryWarp, {0.55f, 0.5f, 1.0f, 1.0f}},
        {PixelProgram::primaryWarp, {0.45f, 0.5f, -1.0f, 0.8f}},
        {PixelProgram::alternateWarp, {0.55f, 0.5f, 1.0f, 1.0f}},
        {PixelProgram::alternateWarp, {0.45f, 0.5f, -1.0f, 0.8f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "program " << static_cast<int>(c.program) << " prm.z " << c.prm[2]);
        // draw reads warpParameters on each call, so copying the case's values here selects them
        // for this draw.
        std::copy(c.prm, c.prm + 4, quad.warpParameters);
        ID3D11RenderTargetView* rtv = targetView.get();
        gpu.context->OMSetRenderTargets(1, &rtv, nullptr);
        const D3D11_VIEWPORT viewport{0, 0, kWidth, kHeight, 0, 1};
        gpu.context->RSSetViewports(1, &viewport);
        // The clear colour is non-zero in every channel, so a pixel the warp leaves transparent
        // (all zero) can be told from one not drawn at all.
        const float clear[4] = {0.2f, 0.2f, 0.2f, 0.2f};
        gpu.context->ClearRenderTargetView(rtv, clear);
        ASSERT_TRUE(quad.draw(gpu.context.get(), identity, identity, fit, QuadIndices::plain, 0, c.program));
        const std::vector<uint8_t> out = readBack(gpu.device.get(), gpu.context.get(), target.get());

        // Samples within two texels of the texture's border are not compared.
        const double edge = 2.0 / kSource;
        auto inside = [edge](double v) { return v > edge && v < 1 - edge; };
        // Turns a texture coordinate into the byte expected under the texel-centre encoding: 0.5
        // gives 0.5 * 256 - 0.5 = 127.5.
        auto channel = [](double coordinate) { return coordinate * kSource - 0.5; };
        int compared = 0, transparent = 0, wrong = 0;
        for (UINT y = 0; y < kHeight; ++y)
            for (UINT x = 0; x < kWidth; ++x) {
                // The pixel's centre in 0..1; pixel (0, 0) gives (0.003125, about 0.00556).
                const Vec2 uv{(x + 0.5) / kWidth, (y + 0.5) / kHeight};
                const Expected e = distort(uv, c.prm, c.program == PixelProgram::primaryWarp);
                const uint8_t* p = &out[(y * kWidth + x) * 4];
                if (e.transparent) {
                    // Away from the edge of the green position's range only.
                    const Vec2& g = e.green;
                    // Transparency is checked only where green lies more than 0.01 outside the
                    // range, so rounding near the border cannot flip which side a pixel is on.
                    if (g.x < -0.01 || g.x > 1.01 || g.y < -0.01 || g.y > 1.01) {
                        ++transparent;
                        // A transparent pixel must have all four channels zero, overwriting the
                        // clear colour.
                        wrong += p[0] + p[1] + p[2] + p[3] != 0;
                    }
                    continue;
                }
                if (!inside(e.red.x) || !inside(e.green.y) || !inside(e.blue.x) || !inside(e.green.x))
                    continue;
                ++compared;
                // A tolerance of 2.5 in byte units allows for filtering and float rounding; alpha
                // must be exactly 255 because every source texel has alpha 255.
                const bool close = std::fabs(p[0] - channel(e.red.x)) <= 2.5 &&
                                   std::fabs(p[1] - channel(e.green.y)) <= 2.5 &&
                                   std::fabs(p[2] - channel(e.blue.x)) <= 2.5 && p[3] == 255;
                // Every mismatch is counted, but only the first five are reported in detail.
                if (!close && wrong++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(p[0]) << " " << int(p[1])
                                  << " " << int(p[2]) << " " << int(p[3]) << ", expected " << channel(e.red.x)
                                  << " " << channel(e.green.y) << " " << channel(e.blue.x);
            }
        EXPECT_EQ(wrong, 0);
        // More than a third of the 14400 pixels (4800) must be compared, and each case must reach
        // the transparent region.
        EXPECT_GT(compared, static_cast<int>(kWidth * kHeight / 3));
        EXPECT_GT(transparent, 0);
    }
}

TEST_F(EyeQuadTest, WarpInTheLensOnlyLeavesTheSameFrame) {
    // Colours and alpha that change from texel to texel, so any sample taken or left out shows.
    constexpr UINT kImageWidth = 300, kImageHeight = 200, kFrameWidth = 640, kFrameHeight = 360;
    // A linear congruential generator with a fixed seed, taking the top byte of each state, so
    // every run sees the same texels.
    std::vector<uint8_t> pixels(kImageWidth * kImageHeight * 4);
    uint32_t noise = 12345;
    for (uint8_t& p : pixels) {
        noise = noise * 1664525u + 1013904223u;
        p = static_cast<uint8_t>(noise >> 24);
    }
    ComRef<ID3D11Texture2D> source =
        makeTexture(gpu.device.get(), kImageWidth, kImageHeight, D3D11_BIND_SHADER_RESOURCE, &pixels);
    quad.setTexture(gpu.device.get(), source.get());
    ComRef<ID3D11Texture2D> target = makeTexture(gpu.device.get(), kFrameWidth, kFrameHeight,
                                                 D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE);
    ComRef<ID3D11RenderTargetView> targetView;
    ASSERT_EQ(gpu.device->CreateRenderTargetView(target.get(), nullptr, targetView.out()), S_OK);

    // The eye window's depth buffer and states: a depth test that every pixel drawn twice would fail.
    D3D11_TEXTURE2D_DESC depthDesc{kFrameWidth,
                                   kFrameHeight,
                                   1,
                                   1,
                                   DXGI_FORMAT_D24_UNORM_S8_UINT,
                                   {1, 0},
                                   D3D11_USAGE_DEFAULT,
                                   D3D11_BIND_DEPTH_STENCIL,
                                   0,
                                   0};
    ComRef<ID3D11Texture2D> depth;
    ASSERT_EQ(gpu.device->CreateTexture2D(&depthDesc, nullptr, depth.out()), S_OK);
    ComRef<ID3D11DepthStencilView> depthView;
    ASSERT_EQ(gpu.device->CreateDepthStencilView(depth.get(), nullptr, depthView.out()), S_OK);
    D3D11_DEPTH_STENCIL_DESC depthState{};
    depthState.DepthEnable = TRUE;
    depthState.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    // With LESS and a clear to 1.0, a second write at the same depth is discarded, so a lens-only
    // draw that covered a pixel twice would leave a frame different from the single-pass one.
    depthState.DepthFunc = D3D11_COMPARISON_LESS;
    ComRef<ID3D11DepthStencilState> depthTest;
    ASSERT_EQ(gpu.device->CreateDepthStencilState(&depthState, depthTest.out()), S_OK);
    D3D11_RASTERIZER_DESC rasterizer{};
    rasterizer.FillMode = D3D11_FILL_SOLID;
    rasterizer.CullMode = D3D11_CULL_NONE;
    rasterizer.DepthClipEnable = TRUE;
    ComRef<ID3D11RasterizerState> rasterizerState;
    ASSERT_EQ(gpu.device->CreateRasterizerState(&rasterizer, rasterizerState.out()), S_OK);

    const Matrix4 identity = identityMatrix();
    // The output's orthographic matrix and eye camera at 2.5 in front of the quad.
    const Matrix4 orthographic = orthographicLeftHanded(3.2f, 1.8f, 0.1f, 1000.0f);
    // The eye camera's view matrix with the camera at (x, 0, -2.5), 2.5 in front of the quad.
    const auto cameraAt = [](float x) {
        EyeCamera camera;
        camera.setPosition(x, 0.0f, -2.5f);
        camera.render();
        return camera.viewMatrix();
    };
    // A 45-degree field of view at 16:9 for the case that turns the quad.
    const Matrix4 perspective = perspectiveLeftHanded(3.14159265f / 4.0f, 16.0f / 9.0f, 0.1f, 1000.0f);
    struct Case {
        const char* name;
        PixelProgram program;
        float prm[4];
        float cameraX;
        D3D11_VIEWPORT viewport;
        bool perspective; // and the quad turned, so its coordinates are not affine on screen
        bool split;       // whether the warp is expected to run in the lens only
    };
    const D3D11_VIEWPORT whole{0, 0, kFrameWidth, kFrameHeight, 0, 1};
    // split says whether lastDrawInLensOnly is expected to be true when warpInLensOnly is set;
    // only the perspective case expects false.
    const Case cases[] = {
        {"left lens", PixelProgram::primaryWarp, {0.55f, 0.5f, 1.0f, 3.16f}, 0.0f, whole, false, true},
        {"right lens", PixelProgram::primaryWarp, {0.45f, 0.5f, -1.0f, 0.8f}, 0.0f, whole, false, true},
        {"alternate", PixelProgram::alternateWarp, {0.55f, 0.5f, 1.0f, 1.0f}, 0.0f, whole, false, true},
        {"camera moved off the quad's middle",
         PixelProgram::primaryWarp,
         {0.5f, 0.5f, -1.0f, 1.0f},
         0.45f,
         whole,
         false,
         true},
        {"viewport inside the target",
         PixelProgram::primaryWarp,
         {0.55f, 0.5f, 1.0f, 1.0f},
         0.0f,
         {24, 16, 576, 320, 0, 1},
         false,
         true},
        {"perspective", PixelProgram::primaryWarp, {0.55f, 0.5f, 1.0f, 1.0f}, 0.0f, whole, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::copy(c.prm, c.prm + 4, quad.warpParameters);
        // frames[0] is drawn with warpInLensOnly false, frames[1] with it true; both must come out
        // byte for byte the same.
        std::vector<uint8_t> frames[2];
        for (int lensOnly = 0; lensOnly < 2; ++lensOnly) {
            ID3D11RenderTargetView* rtv = targetView.get();
            // Targets, states, viewport and both clears are set again before each pass, so the two
            // frames start from the same state.
            gpu.context->OMSetRenderTargets(1, &rtv, depthView.get());
            gpu.context->OMSetDepthStencilState(depthTest.get(), 0);
            gpu.context->RSSetState(rasterizerState.get());
            gpu.context->RSSetViewports(1, &c.viewport);
            const float clear[4] = {0.2f, 0.4f, 0.6f, 1.0f};
            gpu.context->ClearRenderTargetView(rtv, clear);
            gpu.context->ClearDepthStencilView(depthView.get(), D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f,
                                               0);
            quad.warpInLensOnly = lensOnly == 1;
            // A turn of 15 degrees about the vertical axis, the quad's centre kept in front.
            const Matrix4 view = c.perspective ? multiply(turnedHeadView(0.0f, 0.1305262f, 0.0f, 0.9914449f),
                                                          cameraAt(c.cameraX))
                                               : cameraAt(c.cameraX);
            ASSERT_TRUE(quad.draw(gpu.context.get(), identity.data(), view.data(),
                                  (c.perspective ? perspective : orthographic).data(), QuadIndices::plain, 0,
                                  c.program));
            // The draw reports which path it took: the lens-only one only when it was requested
            // and the case allows it.
            EXPECT_EQ(quad.lastDrawInLensOnly(), lensOnly == 1 && c.split);
            // The caller's rasterizer state is back.
            ComRef<ID3D11RasterizerState> after;
            gpu.context->RSGetState(after.out());
            // draw must put the caller's rasterizer state back; compared by pointer.
            EXPECT_EQ(after.get(), rasterizerState.get());
            frames[lensOnly] = readBack(gpu.device.get(), gpu.context.get(), target.get());
        }
        int differing = 0, transparent = 0;
        // Pixels are compared four bytes at a time; transparent ones are counted in frame 0 only.
        for (size_t i = 0; i < frames[0].size(); i += 4) {
            differing += std::memcmp(&frames[0][i], &frames[1][i], 4) != 0;
            transparent += frames[0][i] + frames[0][i + 1] + frames[0][i + 2] + frames[0][i + 3] == 0;
        }
        EXPECT_EQ(differing, 0);
        // The cases have a part beyond the lens to leave out.
        EXPECT_GT(transparent, static_cast<int>(kFrameWidth * kFrameHeight / 40));
    }
    quad.warpInLensOnly = true;
}

TEST_F(EyeQuadTest, ViewIsMadeOnlyWhenTheTextureChangesAndTakesTheForcedFormat) {
    ComRef<ID3D11Texture2D> first = makeTexture(gpu.device.get(), 8, 8, D3D11_BIND_SHADER_RESOURCE);
    ComRef<ID3D11Texture2D> second = makeTexture(gpu.device.get(), 8, 8, D3D11_BIND_SHADER_RESOURCE);
    // No view exists before a texture is set.
    EXPECT_EQ(quad.currentView(), nullptr);

    quad.setTexture(gpu.device.get(), first.get());
    ID3D11ShaderResourceView* made = quad.currentView();
    ASSERT_NE(made, nullptr);
    // Setting the same texture again keeps the view already made rather than making another.
    quad.setTexture(gpu.device.get(), first.get());
    EXPECT_EQ(quad.currentView(), made);
    D3D11_SHADER_RESOURCE_VIEW_DESC desc{};
    made->GetDesc(&desc);
    // Without a forced format the view takes the texture's own format.
    EXPECT_EQ(desc.Format, DXGI_FORMAT_R8G8B8A8_UNORM);

    // A forced format applies to the next view made.
    quad.fixedFormat = true;
    quad.viewFormat = DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
    quad.setTexture(gpu.device.get(), second.get());
    // A different texture gets a new view.
    ASSERT_NE(quad.currentView(), made);
    quad.currentView()->GetDesc(&desc);
    EXPECT_EQ(desc.Format, DXGI_FORMAT_R8G8B8A8_UNORM_SRGB);
}

TEST(EyeQuadPrograms, ACompileErrorIsWrittenToErrorLogAndShown) {
    Gpu gpu = makeGpu();
    ASSERT_TRUE(gpu.device);
    // mkdtemp turns the XXXXXX into a new directory; changing into it sends error.log, written
    // relative to the working directory, there.
    char folder[] = "/tmp/eye-quad-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder), 0);

    std::vector<std::string> boxes;
    // The lambda has no captures, so it converts to a plain function pointer; the vector reaches
    // it through the context pointer.
    platform::setMessageBoxHandler(
        [](const char* title, const char* text, void* context) {
            static_cast<std::vector<std::string>*>(context)->push_back(std::string(title) + ": " + text);
        },
        &boxes);
    struct Case {
        bool brokenVertex;
        const char* box;
    };
    // A broken vertex program gives the "vert" box and a broken alternate warp the "pix" box; each
    // case expects exactly one box.
    for (const Case c : {Case{true, "vert: Check error.log"}, Case{false, "pix: Check error.log"}}) {
        EyeQuadSources sources = defaultEyeQuadSources();
        (c.brokenVertex ? sources.vertex : sources.alternateWarp) = "float4 broken( : SV_TARGET {";
        boxes.clear();
        EyeQuad quad;
        // buildPrograms must fail rather than leave a partly built quad reporting success.
        EXPECT_FALSE(quad.buildPrograms(gpu.device.get(), sources));
        EXPECT_EQ(boxes, std::vector<std::string>{c.box});
        std::ifstream log("error.log");
        std::stringstream text;
        text << log.rdbuf();
        // Only that error.log has some text is checked, not what it says.
        EXPECT_FALSE(text.str().empty());
    }
    // The handler is cleared so later message boxes do not push into the vector once it is gone.
    platform::setMessageBoxHandler(nullptr, nullptr);
    EXPECT_EQ(chdir(previous), 0);
}

} // namespace
