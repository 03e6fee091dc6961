/*
 * The rendering part of the demo host. Its own OpenGL context has no window:
 * the runtime's panel windows show what it renders.
 */
#include "render_phase.h"

#include "direct_mode_figures.h"

#include "eye_view.h"
#include "offscreen_context.h"
#include "png_file.h"
#include "stereo_scene.h"
#include "window.h"

#include "orvix.h"

#include <GL/glew.h>

#include <GL/glx.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace demo {

namespace {

namespace pw = platform::window;
using Clock = std::chrono::steady_clock;

// Size in pixels of each eye's target. StereoScene allocates both colour textures and the one
// shared depth buffer at this size.
constexpr int kEyeWidth = 2560;
constexpr int kEyeHeight = 1440;
constexpr float kHeadPosition[3] = {0.0f, 1.6f, 0.0f}; // standing in the middle of the room

// Elapsed steady-clock time since start, in fractional milliseconds.
double
msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Copies the runtime's 16 floats for the eye (near 0.05, far 100) into a Mat4 and releases the
// runtime's buffer with free. If the runtime returns null, the matrix stays all zeros.
Mat4
projectionOf(bool rightEye) {
    Mat4 m{};
    if (float* p = getGLProjectionMatrixNearFar(rightEye, 0.05f, 100.0f)) {
        std::copy(p, p + 16, m.begin());
        std::free(p);
    }
    return m;
}

// Exactly one window must carry the title. Zero or several matches fail without capturing
// anything.
bool
writePanel(pw::NativeDisplay display, const char* title, const std::string& path) {
    const auto windows = pw::findWindowsByTitle(display, title);
    if (windows.size() != 1) {
        std::fprintf(stderr, "orvix-demo: no window \"%s\" to write to %s\n", title, path.c_str());
        return false;
    }
    const pw::Image image = pw::captureWindow(display, windows[0]);
    if (!writePng(path, image.width, image.height, image.rgb)) {
        return false;
    }
    std::printf("  %s: %d x %d written to %s\n", title, image.width, image.height, path.c_str());
    return true;
}

} // namespace

int
renderFrames(const RenderOptions& options) {
    std::printf("\nrendering: the room per eye with the predicted orientation, drawImageLR each frame\n");
    auto host = pw::OffscreenContext::create(nullptr, true);
    if (!host || !host->makeCurrent()) {
        std::fprintf(stderr, "orvix-demo: no OpenGL 3.3 context on the X display\n");
        return 1;
    }
    // glewExperimental must be set before glewInit for a core context's entry points to load. The
    // glGetError call after it discards the error flag glewInit can leave behind.
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        std::fprintf(stderr, "orvix-demo: glewInit failed\n");
        return 1;
    }
    glGetError();
    std::printf("  renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    int status = -1;
    initRender(0, &status);
    std::printf("  initRender: status %d\n", status);
    GLXContext context = host->context();
    // Mode 3 is set as mode 2 for the attach and raised to 3 only after attachDevice. Every other
    // mode is set once, before the attach.
    setTimeWarp(options.timeWarp == 3 ? 2 : options.timeWarp); // see the Direct3D host
    attachDevice(0, 2, &context);
    if (options.timeWarp == 3)
        setTimeWarp(3);
    // Flushes this connection and waits for the X server before the panel windows are looked up by
    // title.
    XSync(host->display(), False);
    const size_t windows = pw::findWindowsByTitle(host->display(), "Kyv left").size() +
                           pw::findWindowsByTitle(host->display(), "Kyv right").size();
    if (options.directMode)
        std::printf("  attachDevice (OpenGL, direct mode through the interop bridge): eye outputs %s\n",
                    isRenderer(0) ? "made" : "missing");
    else
        std::printf("  attachDevice (OpenGL): %zu panel window(s)\n", windows);
    // Direct mode is judged by isRenderer(0), the window mode by at least one panel window. A
    // nonzero initRender status fails either way.
    if (status != 0 || (options.directMode ? !isRenderer(0) : windows == 0)) {
        std::fprintf(stderr, "orvix-demo: the OpenGL output has no panel window\n");
        return 1;
    }

    float ipdLeft = 0.0f;
    float ipdRight = 0.0f;
    getHMDIPDinM(0, &ipdLeft, &ipdRight);
    // Both projections are fetched once and reused every frame. The left eye's offset is the
    // negated left IPD value, the right eye's the right value as given.
    const Mat4 projections[2] = {projectionOf(false), projectionOf(true)};
    const float eyeOffsets[2] = {-ipdLeft, ipdRight};
    // The IMU of headset 0 is switched on only around the frame loop and off again before the
    // panels are captured.
    setHMDIMU(0, true);
    {
        // The scene lives in this block so its GL objects are deleted while the context is current
        // and before shutdownHmd.
        StereoScene scene(kEyeWidth, kEyeHeight);
        double sceneMs = 0.0;
        double drawMs = 0.0;
        const auto start = Clock::now();
        for (int frame = 0; frame < options.frames; ++frame) {
            const auto frameStart = Clock::now();
            // Identity orientation, kept if the runtime leaves q untouched.
            float q[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            getHMDQuaternion(0, &q[0], &q[1], &q[2], &q[3]);
            for (int eye = 0; eye < 2; ++eye) {
                scene.render(eye, eyeView(q, kHeadPosition, eyeOffsets[eye]), projections[eye]);
            }
            const auto drawStart = Clock::now();
            // Scene time covers the quaternion read and both eyes' renders. Draw time covers
            // drawImageLR alone.
            sceneMs += std::chrono::duration<double, std::milli>(drawStart - frameStart).count();
            GLuint left = scene.texture(0);
            GLuint right = scene.texture(1);
            drawImageLR(0, &left, &right);
            drawMs += msSince(drawStart);
        }
        const double total = msSince(start);
        // With zero frames the divisor is 1, so the averages equal the totals instead of dividing
        // by zero.
        const double frames = options.frames > 0 ? options.frames : 1;
        std::printf("  %d frames drawn in %.0f ms: %.1f ms per frame (scene %.1f ms, drawImageLR %.1f ms)\n",
                    options.frames, total, total / frames, sceneMs / frames, drawMs / frames);
    }
    setHMDIMU(0, false);

    int result = 0;
    // A failure of create_directories is not reported here. The PNG writes that follow then fail
    // and report it themselves.
    if (!options.pngDir.empty() && !options.directMode) {
        std::error_code error;
        std::filesystem::create_directories(options.pngDir, error);
        XSync(host->display(), False);
        // A failed panel sets result to 1, but the other panel is still written.
        for (const auto& [title, file] :
             {std::pair{"Kyv left", "left.png"}, std::pair{"Kyv right", "right.png"}}) {
            if (!writePanel(host->display(), title, options.pngDir + "/" + file)) {
                result = 1;
            }
        }
    }
    // Shutdown and the time-warp reset run whatever the PNG step returned, so a failed write still
    // releases headset 0.
    shutdownHmd(0);
    setTimeWarp(0);
    if (options.directMode) {
        printDirectModeFigures();
        if (!options.pngDir.empty() && !nameDirectModePngs(options.pngDir))
            result = 1;
    }
    return result;
}

} // namespace demo
