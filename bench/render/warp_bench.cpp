/*
 * Figures of the OpenGL lens warp on this machine's OpenGL (Mesa llvmpipe in CI):
 * - one warped eye at 2560 x 1440 (the warp program over the host's eye texture, as the outputs
 *   draw it) against a plain textured copy of the same size, drawn and finished alternately in one
 *   run: milliseconds per eye and their ratio, for an eye image filtered nearest (as the outputs'
 *   own textures are) and linearly (as hosts' render targets usually are);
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

#include "../bench_smoke.h"
#include "render/gl/gl_program.h"
#include "render/gl/gl_quad.h"
#include "render/gl/warp_coverage_buffer.h"
#include "render/gl/warp_programs.h"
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

/* A 2560 x 1440 eye image with some structure, filtered as given. */
GLuint
eyeImage(uint8_t tint, GLint filter) {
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
    const GLuint texture = render::createTexture(kWidth, kHeight);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    return texture;
}

/* One eye warped as the outputs draw it (the warp program over the part of the eye it can show
 * anything but black in, the rest cleared), beside a plain textured copy and beside the warp
 * program over the whole quad, into a 2560 x 1440 texture of the host's context, in
 * alternating rounds. */
void
warpAgainstCopy(int rounds, GLint filter, const char* filterName) {
    const GLuint source = eyeImage(90, filter);
    const GLuint target = render::createTexture(kWidth, kHeight);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, 0);
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    const GLuint quad = render::createQuadBuffer();
    render::WarpCoverageBuffer coverage;
    constexpr float kEye = -1.0f;
    constexpr float kShift = -0.0519f; // the left eye's shift at a mean IPD of 0 raw

    render::WarpPrograms programs = render::buildWarpPrograms();
    const GLuint warp = programs.warp;
    glUseProgram(warp);
    glUniform1i(programs.textureLoc, 0);
    glUniform1f(programs.eyeLoc, kEye);
    glUniform1f(programs.shiftLoc, kShift);
    const GLuint plain = render::buildProgram(render::kPlainVertexProgram, {render::kPlainFragmentProgram});
    glUseProgram(plain);
    glUniform1i(glGetUniformLocation(plain, "drawTex"), 0);

    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    const auto timed = [](GLuint program, const auto& draw) {
        const double start = nowMs(CLOCK_MONOTONIC);
        glUseProgram(program);
        glClear(GL_COLOR_BUFFER_BIT);
        draw();
        glFinish();
        return nowMs(CLOCK_MONOTONIC) - start;
    };
    const auto copy = [&] { return timed(plain, [&] { render::drawQuad(quad); }); };
    const auto warpOutput = [&] {
        return timed(warp, [&] { coverage.draw(kEye, kShift, kWidth, kHeight); });
    };
    const auto warpWhole = [&] { return timed(warp, [&] { render::drawQuad(quad); }); };
    for (int i = 0; i < 5; ++i) {
        copy();
        warpOutput();
        warpWhole();
    }
    std::vector<double> copyMs;
    std::vector<double> warpMs;
    std::vector<double> wholeMs;
    for (int i = 0; i < rounds; ++i) {
        copyMs.push_back(copy());
        warpMs.push_back(warpOutput());
        wholeMs.push_back(warpWhole());
    }
    const double c = median(copyMs);
    const double w = median(warpMs);
    const double q = median(wholeMs);
    std::printf("one eye at %d x %d from a %s-filtered eye image, drawn and finished, median of %d rounds\n",
                kWidth, kHeight, filterName, rounds);
    std::printf("  %-44s %8.2f ms\n", "plain textured copy (baseline)", c);
    std::printf("  %-44s %8.2f ms   ratio %.2f (goal at most 1.5)\n", "lens warp as the outputs draw it", w,
                w / c);
    std::printf("  %-44s %8.2f ms   ratio %.2f\n", "lens warp over the whole quad", q, q / c);

    coverage.release();
    render::deleteWarpPrograms(programs);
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
    GLuint left = eyeImage(60, GL_LINEAR);
    GLuint right = eyeImage(160, GL_LINEAR);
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
    // The demo's display set: a desktop display and the two panels side by side, turned to landscape.
    setenv("ORVIX_DISPLAYS", ORVIX_DEMO_DISPLAYS, 1);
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
    const int rounds = orvix_bench::smokeCount(21);
    warpAgainstCopy(rounds, GL_NEAREST, "nearest");
    std::printf("\n");
    warpAgainstCopy(rounds, GL_LINEAR, "linearly");
    drawImageLRCost(*host, dir, rounds);
    host.reset();
    std::filesystem::remove_all(dir);
    return 0;
}
