/*
 * Figures of the OpenGL lens warp on this machine's OpenGL (Mesa llvmpipe in CI):
 * - one warped eye at 2560 x 1440 (the warp program over the host's eye texture) against a
 *   plain textured copy of the same size, drawn and finished alternately in one run: milliseconds
 *   per eye and their ratio;
 * - drawImageLR with the two-window output on a simulated headset and simulated panel displays:
 *   wall time and CPU time per call of the host's thread (the library's own work, the driver's
 *   command work and, on a software renderer, presenting the two windows), beside the CPU time
 *   of the whole process, and beside the host-thread CPU time of just presenting two windows of
 *   the same size.
 */
#include "orvix.h"
#include "orvix_render.h"

#include "headset_simulator.h"
#include "offscreen_context.h"
#include "private_x_server.h"
#include "render/gl/gl_program.h"
#include "render/gl/gl_quad.h"
#include "render/warp/shader_texts.h"
#include "window.h"

#include <GL/glx.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace pw = platform::window;
namespace render = orvix::render;

constexpr int kWidth = 2560;
constexpr int kHeight = 1440;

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

/* A 2560 x 1440 eye image with some structure, sampled linearly as host render targets are. */
GLuint
eyeImage(uint8_t tint) {
    std::vector<uint8_t> texels(static_cast<size_t>(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* t = &texels[(static_cast<size_t>(y) * kWidth + x) * 3];
            const bool line = x % 160 < 4 || y % 160 < 4;
            t[0] = line ? 255 : static_cast<uint8_t>(x * 255 / kWidth);
            t[1] = line ? 255 : static_cast<uint8_t>(y * 255 / kHeight);
            t[2] = tint;
        }
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, kWidth, kHeight, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

/* Warp against plain copy into a 2560 x 1440 texture of the host's context. */
void
warpAgainstCopy(int rounds) {
    const GLuint source = eyeImage(90);
    const GLuint target = render::createTexture(kWidth, kHeight);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, 0);
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    const GLuint quad = render::createQuadBuffer();

    const GLuint warp = render::buildProgram(render::kShiftVertexProgram,
                                             {render::kWarpHead, render::kWarpFunction, render::kWarpTail});
    glUseProgram(warp);
    glUniform1i(glGetUniformLocation(warp, "renderedTexture"), 0);
    glUniform1f(glGetUniformLocation(warp, "eye"), -1.0f);
    glUniform1f(glGetUniformLocation(warp, "shift"), -0.05f);
    const GLuint plain = render::buildProgram(render::kPlainVertexProgram, {render::kPlainFragmentProgram});
    glUseProgram(plain);
    glUniform1i(glGetUniformLocation(plain, "drawTex"), 0);

    glViewport(0, 0, kWidth, kHeight);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    const auto drawOnce = [&](GLuint program) {
        const double start = nowMs(CLOCK_MONOTONIC);
        glUseProgram(program);
        glClear(GL_COLOR_BUFFER_BIT);
        render::drawQuad(quad);
        glFinish();
        return nowMs(CLOCK_MONOTONIC) - start;
    };
    for (int i = 0; i < 5; ++i) {
        drawOnce(warp);
        drawOnce(plain);
    }
    std::vector<double> warpMs;
    std::vector<double> plainMs;
    for (int i = 0; i < rounds; ++i) {
        warpMs.push_back(drawOnce(warp));
        plainMs.push_back(drawOnce(plain));
    }
    const double w = median(warpMs);
    const double p = median(plainMs);
    std::printf("one eye at %d x %d, drawn and finished, median of %d rounds (alternating)\n", kWidth,
                kHeight, rounds);
    std::printf("  %-34s %8.2f ms\n", "plain textured copy (baseline)", p);
    std::printf("  %-34s %8.2f ms\n", "lens warp", w);
    std::printf("  %-34s %8.2f   (goal at most 1.5)\n", "ratio warp / copy", w / p);

    glDeleteProgram(warp);
    glDeleteProgram(plain);
    glDeleteBuffers(1, &quad);
    glDeleteVertexArrays(1, &vao);
    glDeleteFramebuffers(1, &framebuffer);
    const GLuint textures[2] = {source, target};
    glDeleteTextures(2, textures);
}

/* Host-thread CPU time of presenting two panel-sized windows, nothing drawn. */
double
presentOnlyCpuMs(pw::NativeDisplay display, pw::NativeContext share, int frames) {
    auto left = pw::PanelWindow::open(display, "bench left", {1280, 0, kWidth, kHeight});
    auto right = pw::PanelWindow::open(display, "bench right", {3840, 0, kWidth, kHeight});
    if (!left || !right || !left->createContext(share) || !right->createContext(share)) {
        return NAN;
    }
    const pw::ContextBinding host = pw::currentBinding();
    std::vector<double> cpu;
    for (int i = 0; i < frames + 3; ++i) {
        const double start = nowMs(CLOCK_THREAD_CPUTIME_ID);
        for (auto* w : {left.get(), right.get()}) {
            w->makeCurrent();
            glClear(GL_COLOR_BUFFER_BIT);
            w->swapBuffers();
        }
        pw::restoreBinding(host);
        if (i >= 3) {
            cpu.push_back(nowMs(CLOCK_THREAD_CPUTIME_ID) - start);
        }
    }
    return median(cpu);
}

std::string
panelDisplay(const char* device, const char* name, unsigned serial, int x) {
    return std::string("{\"device\": \"") + device +
           "\", \"target\": 2, \"rect\": {\"x\": " + std::to_string(x) +
           ", \"y\": 0, \"width\": 1440, \"height\": 2560}, \"mode\": {\"width\": 1440, \"height\": 2560, "
           "\"bpp\": "
           "32, \"hz\": 60, \"orientation\": 0}, \"modes\": [{\"width\": 1440, \"height\": 2560, \"hz\": "
           "60}], "
           "\"edid\": {\"manufacturer\": \"QRV\", \"product\": 4097, \"serial\": " +
           std::to_string(serial) + ", \"width_mm\": 68, \"height_mm\": 121, \"name\": \"" + name + "\"}}";
}

/* drawImageLR through the two-window output of a simulated headset. */
void
drawImageLRCost(pw::OffscreenContext& host, const std::string& dir, int frames) {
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
    GLXContext context = host.context();
    attachDevice(0, 2, &context);
    if (status != 0 || pw::findWindowsByTitle(host.display(), "Kyv right").size() != 1) {
        std::fprintf(stderr, "bench: the panel windows did not open (initRender status %d)\n", status);
        std::exit(1);
    }
    GLuint left = eyeImage(60);
    GLuint right = eyeImage(160);
    for (int i = 0; i < 5; ++i) {
        drawImageLR(0, &left, &right);
    }
    std::vector<double> wall;
    std::vector<double> thread;
    std::vector<double> process;
    for (int i = 0; i < frames; ++i) {
        const double w0 = nowMs(CLOCK_MONOTONIC);
        const double t0 = nowMs(CLOCK_THREAD_CPUTIME_ID);
        const double p0 = nowMs(CLOCK_PROCESS_CPUTIME_ID);
        drawImageLR(0, &left, &right);
        thread.push_back(nowMs(CLOCK_THREAD_CPUTIME_ID) - t0);
        process.push_back(nowMs(CLOCK_PROCESS_CPUTIME_ID) - p0);
        wall.push_back(nowMs(CLOCK_MONOTONIC) - w0);
    }
    shutdownHmd(0);
    const double present = presentOnlyCpuMs(host.display(), host.context(), frames);
    std::printf("\ndrawImageLR, two 2560 x 1440 panel windows, median of %d calls\n", frames);
    std::printf("  %-46s %8.2f ms\n", "wall time per call", median(wall));
    std::printf("  %-46s %8.2f ms\n", "CPU time of the host's thread per call", median(thread));
    std::printf("  %-46s %8.2f ms\n", "  of which presenting two windows (baseline)", present);
    std::printf("  %-46s %8.2f ms\n", "  the rest: library and driver command work",
                median(thread) - present);
    std::printf("  %-46s %8.2f ms\n", "CPU time of all threads per call (incl. GPU)", median(process));
    const GLuint textures[2] = {left, right};
    glDeleteTextures(2, textures);
    sim.stop();
}

} // namespace

int
main() {
    char pattern[] = "/tmp/orvix-warp-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = pattern;
    std::ofstream(dir + "/displays.json")
        << "{\"outputs\": [{\"device\": \"DESK\", \"target\": 1, \"rect\": {\"x\": 0, \"y\": 0, \"width\": "
           "1280, "
           "\"height\": 1024}, \"mode\": {\"width\": 1280, \"height\": 1024, \"bpp\": 32, \"hz\": 60, "
           "\"orientation\": 0}}, "
        << panelDisplay("PANEL-L", "QUORVELIX 1QL", 4242, 1280) << ", "
        << panelDisplay("PANEL-R", "QUORVELIX 1QR", 4243, 3840) << "]}";
    setenv("ORVIX_DISPLAYS", (dir + "/displays.json").c_str(), 1);
    setenv("TETHRA_PORTS", ("3=" + dir + "/hmd").c_str(), 1);

    PrivateXServer server;
    auto host = pw::OffscreenContext::create(nullptr, true);
    if (!host || !host->makeCurrent()) {
        return 1;
    }
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        std::fprintf(stderr, "bench: glewInit failed\n");
        return 1;
    }
    std::printf("renderer: %s\n\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    warpAgainstCopy(21);
    drawImageLRCost(*host, dir, 21);
    host.reset();
    std::filesystem::remove_all(dir);
    return 0;
}
