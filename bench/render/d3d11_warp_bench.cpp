/*
 * Figures of the Direct3D output on this machine's OpenGL (Mesa llvmpipe in CI), all against
 * baselines measured in the same run:
 * - one eye at 2560 x 1440 drawn by the output's eye quad through liborvixgfx (the HLSL lens
 *   warp over the host's texture, and the same after the time-warp re-projection), against a
 *   plain textured copy through liborvixgfx and against the OpenGL output's lens warp in a
 *   context of the benchmark's own, drawn and finished in alternating blocks: milliseconds per
 *   eye and the ratios; beside it the same warp program run over the whole quad (the eye quad
 *   with warpInLensOnly off);
 * - drawImageLR with the Direct3D output on a simulated headset and simulated panel displays:
 *   wall time and CPU time of the host's thread per call, beside the host-thread CPU time of
 *   presenting two swap chains of the same size through liborvixgfx, and the CPU time of the
 *   whole process (which on a software renderer includes the rasteriser's threads).
 */
#include "orvix.h"

#include <orvix_gfx.h>

#include "headset_simulator.h"
#include "offscreen_context.h"
#include "private_x_server.h"
#include "window.h"

#include "../bench_smoke.h"
#include "gfx_textured_copy.h"
#include "render/d3d11/eye_camera.h"
#include "render/d3d11/eye_quad.h"
#include "render/gl/gl_program.h"
#include "render/gl/gl_quad.h"
#include "render/gl/warp_coverage_buffer.h"
#include "render/gl/warp_programs.h"
#include "render/warp/shader_texts.h"
#include "render/warp/warp_parameters.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace pw = platform::window;
namespace render = orvix::render;
namespace d3d = orvix::render::d3d11;
using orvix_bench::checkHr;

constexpr unsigned kWidth = 2560;
constexpr unsigned kHeight = 1440;

double
nowMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double
median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/* A device of the benchmark's own, as a Direct3D host makes it. */
struct Device {
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;

    Device() {
        checkHr(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                  D3D11_SDK_VERSION, &device, nullptr, &context),
                "D3D11CreateDevice");
    }
    ~Device() {
        context->ClearState();
        context->Release();
        device->Release();
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
};

/* A 2560 x 1440 texture: with the eye image when tint is given, else a render target. */
struct Texture {
    ID3D11Texture2D* texture = nullptr;
    ID3D11ShaderResourceView* view = nullptr;
    ID3D11RenderTargetView* target = nullptr;

    Texture(ID3D11Device* device, DXGI_FORMAT format, int tint) {
        D3D11_TEXTURE2D_DESC desc{kWidth,
                                  kHeight,
                                  1,
                                  1,
                                  format,
                                  {1, 0},
                                  D3D11_USAGE_DEFAULT,
                                  D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET,
                                  0,
                                  0};
        const auto texels =
            orvix_bench::eyeImageRgba(kWidth, kHeight, static_cast<uint8_t>(tint < 0 ? 0 : tint));
        const D3D11_SUBRESOURCE_DATA data{texels.data(), kWidth * 4, 0};
        checkHr(device->CreateTexture2D(&desc, tint >= 0 ? &data : nullptr, &texture), "texture");
        checkHr(device->CreateShaderResourceView(texture, nullptr, &view), "texture view");
        checkHr(device->CreateRenderTargetView(texture, nullptr, &target), "target view");
    }
    ~Texture() {
        target->Release();
        view->Release();
        texture->Release();
    }
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
};

/* The Direct3D output's drawing of one eye with its eye quad: the primary warp over quad 0
 * with the eye camera and the orthographic matrix, optionally after the re-projection pass
 * into the off-screen target, as the eye renderer draws a frame (without presenting); or with
 * the warp program run over the whole quad rather than inside the lens only. */
class D3D11EyeWarp {
public:
    D3D11EyeWarp(Device& d, ID3D11Texture2D* hostTexture)
        : d_(d), target_(d.device, DXGI_FORMAT_R8G8B8A8_UNORM, -1),
          offscreen_(d.device, DXGI_FORMAT_B8G8R8A8_UNORM, -1) {
        if (!quad_.buildGeometry(d.device, d.context, 1) || !quad_.buildPrograms(d.device)) {
            std::fprintf(stderr, "bench: the eye quad cannot be built\n");
            std::exit(1);
        }
        quad_.setTexture(d.device, hostTexture);
        render::WarpParameters prm;
        render::setWarpParameters(prm, false, 3, render::kAspectEye, 0);
        const float values[4] = {prm.x, prm.y, prm.z, prm.w};
        std::copy(values, values + 4, quad_.warpParameters);
        D3D11_RASTERIZER_DESC rd{};
        rd.FillMode = D3D11_FILL_SOLID;
        rd.CullMode = D3D11_CULL_NONE;
        rd.DepthClipEnable = TRUE;
        checkHr(d.device->CreateRasterizerState(&rd, &rasterizer_), "rasterizer");
        d3d::EyeCamera camera;
        camera.setPosition(0.0f, 0.0f, -2.5f);
        camera.render();
        view_ = camera.viewMatrix();
        // A small turn of the head since the render pose, as time warp re-projects by.
        turned_ = d3d::turnedHeadView(0.0f, 0.0174524f, 0.0f, 0.9998477f);
    }
    ~D3D11EyeWarp() { rasterizer_->Release(); }
    D3D11EyeWarp(const D3D11EyeWarp&) = delete;
    D3D11EyeWarp& operator=(const D3D11EyeWarp&) = delete;

    void issue(bool timeWarp, bool lensOnly = true) {
        ID3D11DeviceContext* c = d_.context;
        quad_.warpInLensOnly = lensOnly;
        const float black[4] = {0, 0, 0, 1};
        const D3D11_VIEWPORT port{0, 0, kWidth, kHeight, 0, 1};
        c->RSSetState(rasterizer_);
        c->RSSetViewports(1, &port);
        if (timeWarp) {
            c->OMSetRenderTargets(1, &offscreen_.target, nullptr);
            c->ClearRenderTargetView(offscreen_.target, black);
            quad_.draw(c, world_.data(), turned_.data(), perspective_.data(), d3d::QuadIndices::reprojection,
                       0, d3d::PixelProgram::passThrough);
        }
        c->OMSetRenderTargets(1, &target_.target, nullptr);
        c->ClearRenderTargetView(target_.target, black);
        quad_.draw(c, world_.data(), view_.data(), orthographic_.data(), d3d::QuadIndices::plain, 0,
                   d3d::PixelProgram::primaryWarp, timeWarp ? offscreen_.view : nullptr);
    }

private:
    Device& d_;
    Texture target_;
    Texture offscreen_;
    d3d::EyeQuad quad_;
    ID3D11RasterizerState* rasterizer_ = nullptr;
    d3d::Matrix4 world_ = d3d::identityMatrix();
    d3d::Matrix4 view_{};
    d3d::Matrix4 turned_{};
    d3d::Matrix4 orthographic_ = d3d::orthographicLeftHanded(3.2f, 1.8f, 0.1f, 1000.0f);
    d3d::Matrix4 perspective_ =
        d3d::perspectiveLeftHanded(3.14159265f / 4.0f, static_cast<float>(kWidth) / kHeight, 0.1f, 1000.0f);
};

/* The output's primary warp program (the same HLSL through D3DCompile) over one full-screen
 * triangle with a clamping sampler, as the OpenGL output samples: what the layer itself costs
 * against the OpenGL warp over the whole quad, apart from the eye quad's wrapping sampler. */
class D3D11WarpProgramClamped {
public:
    D3D11WarpProgramClamped(Device& d, ID3D11ShaderResourceView* source)
        : d_(d), source_(source), target_(d.device, DXGI_FORMAT_R8G8B8A8_UNORM, -1) {
        static const char* const kVertex = R"(
struct VsOut { float4 position : SV_POSITION; float2 uv : TEXCOORD0; };
VsOut FullScreen(uint id : SV_VertexID)
{
    VsOut o;
    o.uv = float2((id << 1) & 2, id & 2);
    o.position = float4(o.uv * float2(2, -2) + float2(-1, 1), 0, 1);
    return o;
}
)";
        const char* pixel = render::kHlslPrimaryDistortion;
        ID3DBlob* vs = nullptr;
        ID3DBlob* ps = nullptr;
        ID3DBlob* errors = nullptr;
        checkHr(D3DCompile(kVertex, std::strlen(kVertex), "vs", nullptr, nullptr, "FullScreen", "vs_5_0", 0,
                           0, &vs, &errors),
                "D3DCompile vs");
        checkHr(D3DCompile(pixel, std::strlen(pixel), "ps", nullptr, nullptr, "PDistort", "ps_5_0", 0, 0, &ps,
                           &errors),
                "D3DCompile ps");
        checkHr(d.device->CreateVertexShader(vs->GetBufferPointer(), vs->GetBufferSize(), nullptr, &vs_),
                "vs");
        checkHr(d.device->CreatePixelShader(ps->GetBufferPointer(), ps->GetBufferSize(), nullptr, &ps_),
                "ps");
        checkHr(
            d.device->CreateInputLayout(nullptr, 0, vs->GetBufferPointer(), vs->GetBufferSize(), &layout_),
            "layout");
        vs->Release();
        ps->Release();
        render::WarpParameters prm;
        render::setWarpParameters(prm, false, 3, render::kAspectEye, 0);
        const float values[4] = {prm.x, prm.y, prm.z, prm.w};
        const D3D11_BUFFER_DESC bd{16, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
        const D3D11_SUBRESOURCE_DATA data{values, 0, 0};
        checkHr(d.device->CreateBuffer(&bd, &data, &parameters_), "parameters");
        D3D11_SAMPLER_DESC sd{};
        sd.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
        sd.AddressU = sd.AddressV = sd.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
        sd.MaxAnisotropy = 1;
        sd.ComparisonFunc = D3D11_COMPARISON_ALWAYS;
        sd.MaxLOD = D3D11_FLOAT32_MAX;
        checkHr(d.device->CreateSamplerState(&sd, &sampler_), "sampler");
        D3D11_RASTERIZER_DESC rd{};
        rd.FillMode = D3D11_FILL_SOLID;
        rd.CullMode = D3D11_CULL_NONE;
        rd.DepthClipEnable = TRUE;
        checkHr(d.device->CreateRasterizerState(&rd, &rasterizer_), "rasterizer");
    }
    ~D3D11WarpProgramClamped() {
        for (IUnknown* object :
             std::initializer_list<IUnknown*>{rasterizer_, sampler_, parameters_, layout_, ps_, vs_})
            object->Release();
    }
    D3D11WarpProgramClamped(const D3D11WarpProgramClamped&) = delete;
    D3D11WarpProgramClamped& operator=(const D3D11WarpProgramClamped&) = delete;

    void issue() {
        ID3D11DeviceContext* c = d_.context;
        const float black[4] = {0, 0, 0, 1};
        const D3D11_VIEWPORT port{0, 0, kWidth, kHeight, 0, 1};
        c->OMSetRenderTargets(1, &target_.target, nullptr);
        c->ClearRenderTargetView(target_.target, black);
        c->RSSetViewports(1, &port);
        c->RSSetState(rasterizer_);
        c->IASetInputLayout(layout_);
        c->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        c->VSSetShader(vs_, nullptr, 0);
        c->PSSetShader(ps_, nullptr, 0);
        c->PSSetShaderResources(0, 1, &source_);
        c->PSSetSamplers(0, 1, &sampler_);
        c->PSSetConstantBuffers(1, 1, &parameters_);
        c->Draw(3, 0);
    }

private:
    Device& d_;
    ID3D11ShaderResourceView* source_;
    Texture target_;
    ID3D11VertexShader* vs_ = nullptr;
    ID3D11PixelShader* ps_ = nullptr;
    ID3D11InputLayout* layout_ = nullptr;
    ID3D11Buffer* parameters_ = nullptr;
    ID3D11SamplerState* sampler_ = nullptr;
    ID3D11RasterizerState* rasterizer_ = nullptr;
};

/* The OpenGL output's lens warp of one eye as it draws it (the warp program over the part of
 * the eye it can show anything but black in, the rest cleared), or over the whole quad, in a
 * context of its own. */
class GLEyeWarp {
public:
    GLEyeWarp() : context_(pw::OffscreenContext::create(nullptr, true)) {
        if (!context_ || !context_->makeCurrent()) {
            std::fprintf(stderr, "bench: no OpenGL context of its own\n");
            std::exit(1);
        }
        glewExperimental = GL_TRUE;
        if (glewInit() != GLEW_OK) {
            std::fprintf(stderr, "bench: glewInit failed\n");
            std::exit(1);
        }
        while (glGetError() != GL_NO_ERROR) {
        }
        const auto texels = orvix_bench::eyeImageRgba(kWidth, kHeight, 90);
        source_ = render::createTexture(kWidth, kHeight);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        target_ = render::createTexture(kWidth, kHeight);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target_, 0);
        glGenVertexArrays(1, &vao_);
        glBindVertexArray(vao_);
        quad_ = render::createQuadBuffer();
        programs_ = render::buildWarpPrograms();
    }
    ~GLEyeWarp() {
        context_->makeCurrent();
        coverage_.release();
        render::deleteWarpPrograms(programs_);
        glDeleteBuffers(1, &quad_);
        glDeleteVertexArrays(1, &vao_);
        glDeleteFramebuffers(1, &framebuffer_);
        const GLuint textures[2] = {source_, target_};
        glDeleteTextures(2, textures);
    }
    GLEyeWarp(const GLEyeWarp&) = delete;
    GLEyeWarp& operator=(const GLEyeWarp&) = delete;

    /* As the output draws it, or over the whole quad as the Direct3D output draws its warp. */
    void issue(bool wholeQuad) {
        constexpr float kEye = -1.0f;
        constexpr float kShift = -0.0519f; // the left eye's shift at a mean IPD of 0 raw
        context_->makeCurrent();
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glBindVertexArray(vao_);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glUseProgram(programs_.warp);
        glUniform1i(programs_.textureLoc, 0);
        glUniform1f(programs_.eyeLoc, kEye);
        glUniform1f(programs_.shiftLoc, kShift);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, source_);
        glClear(GL_COLOR_BUFFER_BIT);
        if (wholeQuad)
            render::drawQuad(quad_);
        else
            coverage_.draw(kEye, kShift, kWidth, kHeight);
    }

private:
    std::unique_ptr<pw::OffscreenContext> context_;
    GLuint source_ = 0;
    GLuint target_ = 0;
    GLuint framebuffer_ = 0;
    GLuint vao_ = 0;
    GLuint quad_ = 0;
    render::WarpPrograms programs_{};
    render::WarpCoverageBuffer coverage_;
};

/* Runs a block of draws, each finished; the first of a block pays the switch between
 * contexts and is not counted. */
void
block(const std::function<void()>& issue, int draws, std::vector<double>& ms) {
    for (int i = 0; i < draws + 1; ++i) {
        const double start = nowMs(CLOCK_MONOTONIC);
        issue();
        glFinish();
        if (i > 0)
            ms.push_back(nowMs(CLOCK_MONOTONIC) - start);
    }
}

void
warpedEye(Device& d, int rounds, int perBlock) {
    Texture host(d.device, DXGI_FORMAT_R8G8B8A8_UNORM, 90);
    Texture copyTarget(d.device, DXGI_FORMAT_R8G8B8A8_UNORM, -1);
    orvix_bench::GfxTexturedCopy copy(d.device);
    D3D11EyeWarp d3dWarp(d, host.texture);
    D3D11WarpProgramClamped clamped(d, host.view);
    GLEyeWarp glWarp;

    struct Case {
        const char* name;
        std::function<void()> issue;
        std::vector<double> ms;
    };
    Case cases[] = {
        {"plain textured copy, liborvixgfx (baseline)",
         [&] { copy.issue(d.context, host.view, copyTarget.target, kWidth, kHeight); },
         {}},
        {"OpenGL output's lens warp (baseline)", [&] { glWarp.issue(false); }, {}},
        {"OpenGL lens warp over the whole quad", [&] { glWarp.issue(true); }, {}},
        {"Direct3D output's lens warp", [&] { d3dWarp.issue(false); }, {}},
        {"Direct3D output's re-projection and lens warp", [&] { d3dWarp.issue(true); }, {}},
        {"Direct3D lens warp over the whole quad", [&] { d3dWarp.issue(false, false); }, {}},
        {"its warp program, whole quad, clamping sampler", [&] { clamped.issue(); }, {}},
    };
    std::vector<double> warmup;
    for (Case& c : cases)
        block(c.issue, 2, warmup);
    for (int r = 0; r < rounds; ++r)
        for (Case& c : cases)
            block(c.issue, perBlock, c.ms);
    const double copyMs = median(cases[0].ms);
    const double glMs = median(cases[1].ms);
    std::printf("one eye at %u x %u from a linearly filtered eye image, drawn and finished, median of %zu\n",
                kWidth, kHeight, cases[0].ms.size());
    for (const Case& c : cases) {
        const double ms = median(c.ms);
        std::printf("  %-48s %8.2f ms   %.2f x copy   %.2f x OpenGL warp\n", c.name, ms, ms / copyMs,
                    ms / glMs);
    }
    std::printf("  goals: the Direct3D lens warp at most 1.5 x copy and at most 1.2 x OpenGL warp\n");
}

/* Host-thread CPU time of presenting two swap chains of 2560 x 1440 on two windows, nothing
 * drawn but a clear. */
double
presentOnlyCpuMs(Device& d, int frames) {
    Display* display = XOpenDisplay(nullptr);
    auto left = pw::PanelWindow::open(display, "bench left", {1280, 0, 1440, 2560});
    auto right = pw::PanelWindow::open(display, "bench right", {3840, 0, 1440, 2560});
    IDXGIFactory1* factory = nullptr;
    checkHr(CreateDXGIFactory1(__uuidof(IDXGIFactory1), reinterpret_cast<void**>(&factory)), "factory");
    IDXGISwapChain* chains[2] = {};
    ID3D11RenderTargetView* targets[2] = {};
    const pw::PanelWindow* windows[2] = {left.get(), right.get()};
    for (int i = 0; i < 2; ++i) {
        DXGI_SWAP_CHAIN_DESC desc{};
        desc.BufferDesc.Width = kWidth;
        desc.BufferDesc.Height = kHeight;
        desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        desc.BufferDesc.RefreshRate = {0, 1};
        desc.SampleDesc = {1, 0};
        desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
        desc.BufferCount = 1;
        desc.OutputWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(windows[i]->id()));
        desc.Windowed = TRUE;
        checkHr(factory->CreateSwapChain(d.device, &desc, &chains[i]), "swap chain");
        ID3D11Texture2D* buffer = nullptr;
        checkHr(chains[i]->GetBuffer(0, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(&buffer)),
                "buffer");
        checkHr(d.device->CreateRenderTargetView(buffer, nullptr, &targets[i]), "back-buffer view");
        buffer->Release();
    }
    std::vector<double> cpu;
    const float black[4] = {0, 0, 0, 1};
    for (int f = 0; f < frames + 3; ++f) {
        const double start = nowMs(CLOCK_THREAD_CPUTIME_ID);
        for (int i = 0; i < 2; ++i) {
            d.context->OMSetRenderTargets(1, &targets[i], nullptr);
            d.context->ClearRenderTargetView(targets[i], black);
            chains[i]->Present(0, 0);
        }
        if (f >= 3)
            cpu.push_back(nowMs(CLOCK_THREAD_CPUTIME_ID) - start);
    }
    d.context->ClearState();
    for (int i = 0; i < 2; ++i) {
        targets[i]->Release();
        chains[i]->Release();
    }
    factory->Release();
    left.reset();
    right.reset();
    XCloseDisplay(display);
    return median(cpu);
}

/* drawImageLR through the Direct3D output of a simulated headset. */
void
drawImageLRCost(Device& d, const std::string& dir, int frames) {
    hmdsim::Simulator sim;
    sim.openPty();
    sim.linkTo(dir + "/hmd");
    sim.start();
    if (initHMDDevices() != 0) {
        std::fprintf(stderr, "bench: the simulated headset did not register: %s\n", getHMDLastError());
        std::exit(1);
    }
    int status = -1;
    initRender(0, &status);
    attachDevice(0, 0, d.device);
    Display* display = XOpenDisplay(nullptr);
    const size_t windows = display ? pw::findWindowsByTitle(display, "KyvHMD").size() : 0;
    if (display)
        XCloseDisplay(display);
    if (status != 0 || windows != 2) {
        std::fprintf(stderr, "bench: the eye windows did not open (initRender status %d, %zu windows)\n",
                     status, windows);
        std::exit(1);
    }
    Texture left(d.device, DXGI_FORMAT_R8G8B8A8_UNORM, 60);
    Texture right(d.device, DXGI_FORMAT_R8G8B8A8_UNORM, 160);
    for (int i = 0; i < 5; ++i)
        drawImageLR(0, left.texture, right.texture);
    std::vector<double> wall;
    std::vector<double> thread;
    std::vector<double> process;
    for (int i = 0; i < frames; ++i) {
        const double w0 = nowMs(CLOCK_MONOTONIC);
        const double t0 = nowMs(CLOCK_THREAD_CPUTIME_ID);
        const double p0 = nowMs(CLOCK_PROCESS_CPUTIME_ID);
        drawImageLR(0, left.texture, right.texture);
        thread.push_back(nowMs(CLOCK_THREAD_CPUTIME_ID) - t0);
        process.push_back(nowMs(CLOCK_PROCESS_CPUTIME_ID) - p0);
        wall.push_back(nowMs(CLOCK_MONOTONIC) - w0);
    }
    shutdownHmd(0);
    sim.stop();
    const double present = presentOnlyCpuMs(d, frames);
    std::printf("\ndrawImageLR, Direct3D output, two 2560 x 1440 eye windows, median of %d calls\n", frames);
    std::printf("  %-48s %8.2f ms\n", "wall time per call", median(wall));
    std::printf("  %-48s %8.2f ms\n", "CPU time of the host's thread per call", median(thread));
    std::printf("  %-48s %8.2f ms\n", "  of which presenting two swap chains (baseline)", present);
    std::printf("  %-48s %8.2f ms\n", "  the rest: library, layer and driver command work",
                median(thread) - present);
    std::printf("  %-48s %8.2f ms\n", "CPU time of all threads per call (incl. GPU)", median(process));
}

} // namespace

int
main() {
    char pattern[] = "/tmp/orvix-d3d11-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = pattern;
    // The demo's display set: a desktop display and the two panels side by side.
    setenv("ORVIX_DISPLAYS", ORVIX_DEMO_DISPLAYS, 1);
    setenv("TETHRA_PORTS", ("3=" + dir + "/hmd").c_str(), 1);

    PrivateXServer server;
    {
        Device device;
        warpedEye(device, orvix_bench::smokeCount(15), orvix_bench::smokeCount(4));
        drawImageLRCost(device, dir, orvix_bench::smokeCount(21));
    }
    std::filesystem::remove_all(dir);
    return 0;
}
