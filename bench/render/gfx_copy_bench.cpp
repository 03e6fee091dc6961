/*
 * The cost of liborvixgfx's layer on this machine's OpenGL (Mesa llvmpipe in CI): a plain
 * textured copy of a 2560 x 1440 image into a 2560 x 1440 target, drawn through the
 * Direct3D-shaped interface (HLSL programs from D3DCompile, views, states, a sampler) and the
 * same copy drawn with raw OpenGL in a context of the benchmark's own, in alternating blocks of
 * one run:
 * - milliseconds per copy, drawn and finished, and their ratio;
 * - host-thread CPU time per copy without waiting for the GPU (what the layer adds to a call).
 */
#include <orvix_gfx.h>

#include "gfx_textured_copy.h"
#include "offscreen_context.h"
#include "private_x_server.h"

#include "../bench_smoke.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr UINT kWidth = 2560;
constexpr UINT kHeight = 1440;

// Milliseconds on the given clock. CLOCK_MONOTONIC gives wall time and CLOCK_THREAD_CPUTIME_ID
// gives CPU time of the calling thread only.
double
nowMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Upper median of a copy; it expects at least one value.
double
median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Both paths upload identical bytes: the 2560 x 1440 RGBA image with tint 90.
std::vector<uint8_t>
eyeImage() {
    return orvix_bench::eyeImageRgba(kWidth, kHeight, 90);
}

/* The copy through the Direct3D-shaped interface, on a device of its own. */
class LayerCopy {
public:
    LayerCopy() {
        // D3D11CreateDevice goes through liborvixgfx; checkHr exits the benchmark on any failing
        // HRESULT.
        orvix_bench::checkHr(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                               D3D11_SDK_VERSION, &device_, nullptr, &context_),
                             "D3D11CreateDevice");
        copy_ = std::make_unique<orvix_bench::GfxTexturedCopy>(device_);
        const auto texels = eyeImage();
        D3D11_TEXTURE2D_DESC desc{kWidth,
                                  kHeight,
                                  1,
                                  1,
                                  DXGI_FORMAT_R8G8B8A8_UNORM,
                                  {1, 0},
                                  D3D11_USAGE_DEFAULT,
                                  D3D11_BIND_SHADER_RESOURCE,
                                  0,
                                  0};
        // Row pitch in bytes: 2560 texels times 4 bytes gives 10240.
        D3D11_SUBRESOURCE_DATA data{texels.data(), kWidth * 4, 0};
        orvix_bench::checkHr(device_->CreateTexture2D(&desc, &data, &source_), "source");
        orvix_bench::checkHr(device_->CreateShaderResourceView(source_, nullptr, &sourceView_),
                             "source view");
        // The source's description is reused with a render-target binding added, so the target has
        // the same size and format.
        desc.BindFlags = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET;
        orvix_bench::checkHr(device_->CreateTexture2D(&desc, nullptr, &target_), "target");
        orvix_bench::checkHr(device_->CreateRenderTargetView(target_, nullptr, &targetView_), "target view");
    }
    ~LayerCopy() {
        // ClearState unbinds the views from the context first. The copy's shaders and states are
        // released next, and the device is released last, after everything made from it.
        context_->ClearState();
        copy_.reset();
        for (IUnknown* object :
             std::initializer_list<IUnknown*>{targetView_, target_, sourceView_, source_, context_}) {
            object->Release();
        }
        device_->Release();
    }
    LayerCopy(const LayerCopy&) = delete;
    LayerCopy& operator=(const LayerCopy&) = delete;

    /* Issues one copy, as a host does each frame: clear, bind everything, draw. */
    void issue() { copy_->issue(context_, sourceView_, targetView_, kWidth, kHeight); }

private:
    ID3D11Device* device_ = nullptr;
    ID3D11DeviceContext* context_ = nullptr;
    std::unique_ptr<orvix_bench::GfxTexturedCopy> copy_;
    ID3D11Texture2D* source_ = nullptr;
    ID3D11ShaderResourceView* sourceView_ = nullptr;
    ID3D11Texture2D* target_ = nullptr;
    ID3D11RenderTargetView* targetView_ = nullptr;
};

/* The same copy in raw OpenGL 3.3. */
class RawCopy {
public:
    // A context of its own, made current here. Missing context, makeCurrent or glewInit failure
    // all exit with 1.
    RawCopy() : context_(platform::window::OffscreenContext::create()) {
        if (!context_ || !context_->makeCurrent() || glewInit() != GLEW_OK) {
            std::fprintf(stderr, "bench: no OpenGL context of its own\n");
            std::exit(1);
        }
        // Drains every pending error flag left by context creation and glewInit.
        while (glGetError() != GL_NO_ERROR) {
        }
        const auto texels = eyeImage();
        // Texture 0 is the source, filtered linearly like the layer's sampler. Texture 1 is the
        // empty target attached to the framebuffer.
        glGenTextures(2, textures_);
        glBindTexture(GL_TEXTURE_2D, textures_[0]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, textures_[1]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures_[1], 0);
        // An empty vertex array: a core context needs one bound to draw, and the vertices come
        // only from gl_VertexID.
        glGenVertexArrays(1, &vao_);
        // Vertex IDs 0, 1 and 2 give uv (0,0), (2,0) and (0,2), and so positions (-1,-1), (3,-1)
        // and (-1,3). This is one triangle covering the whole viewport.
        const char* vs = "#version 330 core\nout vec2 uv;\nvoid main() { uv = vec2((gl_VertexID << 1) & 2, "
                         "gl_VertexID & 2); gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0); }\n";
        const char* fs = "#version 330 core\nin vec2 uv;\nout vec4 colour;\nuniform sampler2D image;\n"
                         "void main() { colour = texture(image, uv); }\n";
        program_ = glCreateProgram();
        for (auto [type, text] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
            const GLuint shader = glCreateShader(type);
            glShaderSource(shader, 1, &text, nullptr);
            glCompileShader(shader);
            glAttachShader(program_, shader);
            // The shader is only flagged for deletion here. GL keeps it while it stays attached to
            // the program.
            glDeleteShader(shader);
        }
        glLinkProgram(program_);
    }
    void issue() {
        // Made current on every call, because the layer's copy runs on this same thread between
        // raw copies.
        context_->makeCurrent();
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program_);
        // The sampler uniform "image" is never set, so it keeps its default of 0 and reads texture
        // unit 0.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textures_[0]);
        glBindVertexArray(vao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }

private:
    std::unique_ptr<platform::window::OffscreenContext> context_;
    GLuint textures_[2] = {};
    GLuint framebuffer_ = 0;
    GLuint vao_ = 0;
    GLuint program_ = 0;
};

struct Timing {
    std::vector<double> wallMs;
    std::vector<double> cpuMs;
};

/* Runs a block of copies; the first of a block pays the switch between the two contexts and
 * is not counted. */
template <typename Copy>
void
block(Copy& copy, int copies, Timing& timing) {
    // Runs copies + 1 issues and records all but the first. A perBlock of 4 makes 5 issues and 4
    // samples.
    for (int i = 0; i < copies + 1; ++i) {
        const double wall = nowMs(CLOCK_MONOTONIC);
        const double cpu = nowMs(CLOCK_THREAD_CPUTIME_ID);
        copy.issue();
        // Read before glFinish, so the CPU sample covers only issuing the copy and excludes the
        // wait for the drawing.
        const double issued = nowMs(CLOCK_THREAD_CPUTIME_ID);
        // Blocks until the current context's commands complete, so the wall sample covers drawing
        // as well as issuing.
        glFinish();
        if (i > 0) {
            timing.cpuMs.push_back(issued - cpu);
            timing.wallMs.push_back(nowMs(CLOCK_MONOTONIC) - wall);
        }
    }
}

} // namespace

int
main() {
    // Constructed first because it sets DISPLAY when none is set, before either context opens.
    // Destruction runs in reverse order, so the server goes last.
    PrivateXServer server;
    LayerCopy layer;
    RawCopy raw;
    // By default, 15 rounds of 4 copies give 60 samples per path.
    const int rounds = orvix_bench::smokeCount(15);
    const int perBlock = orvix_bench::smokeCount(4);
    Timing layerTiming;
    Timing rawTiming;
    Timing warmup;
    // Warm-up blocks whose samples go into a Timing that is never read.
    block(layer, 2, warmup);
    block(raw, 2, warmup);
    // The two paths alternate block by block, so drift over the run affects both paths alike.
    for (int r = 0; r < rounds; ++r) {
        block(layer, perBlock, layerTiming);
        block(raw, perBlock, rawTiming);
    }
    const double layerMs = median(layerTiming.wallMs);
    const double rawMs = median(rawTiming.wallMs);
    std::printf("plain textured copy %u x %u into %u x %u, drawn and finished, median of %zu\n", kWidth,
                kHeight, kWidth, kHeight, layerTiming.wallMs.size());
    std::printf("  %-44s %8.2f ms\n", "raw OpenGL (baseline)", rawMs);
    // A ratio above 1 means the layer's copy took longer than raw OpenGL.
    std::printf("  %-44s %8.2f ms   ratio %.2f\n", "through liborvixgfx", layerMs, layerMs / rawMs);
    const double layerCpu = median(layerTiming.cpuMs);
    const double rawCpu = median(rawTiming.cpuMs);
    std::printf("host-thread CPU per copy, issued without waiting\n");
    std::printf("  %-44s %8.3f ms\n", "raw OpenGL (baseline)", rawCpu);
    std::printf("  %-44s %8.3f ms   ratio %.2f\n", "through liborvixgfx", layerCpu, layerCpu / rawCpu);
    return 0;
}
