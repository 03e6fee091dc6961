/*
 * The Direct3D-style rendering part of the demo host. It creates its own
 * device, as a Direct3D 11 program does, and hands the runtime the device and
 * its two eye textures; the runtime's eye windows show the result.
 */
#include "d3d11_render_phase.h"

#include "d3d11_scene.h"
#include "direct_mode_figures.h"
#include "eye_view.h"
#include "png_file.h"
#include "window.h"

#include "orvix.h"

#include <orvix_gfx.h>

#include <X11/Xlib.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace demo {

namespace {

namespace pw = platform::window;
using Clock = std::chrono::steady_clock;

constexpr int kEyeWidth = 2560;
constexpr int kEyeHeight = 1440;
constexpr float kHeadPosition[3] = {0.0f, 1.6f, 0.0f}; // standing in the middle of the room
const char kEyeWindowTitle[] = "KyvHMD";

double
msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

template <typename T>
void
release(T*& object) {
    if (object) {
        object->Release();
        object = nullptr;
    }
}

/* The runtime's left-handed projection of an eye as a column-major matrix for column vectors.
 * The runtime stores it row by row for column vectors, so this is its transpose. */
Mat4
projectionOf(bool rightEye) {
    float rows[16] = {};
    getDXProjectionMatrix(rows, 0, rightEye);
    Mat4 m{};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            m[col * 4 + row] = rows[row * 4 + col];
    return m;
}

/* The room's world is right-handed with -z ahead; the left-handed projection looks along +z. */
Mat4
leftHandedView(const Mat4& rightHandedView) {
    Mat4 m = rightHandedView;
    for (int col = 0; col < 4; ++col)
        m[col * 4 + 2] = -m[col * 4 + 2];
    return m;
}

/* The desktop rectangle liborvixgfx reports for the output of a panel display's name. */
std::optional<RECT>
outputRectangle(const char* name) {
    IDXGIFactory1* factory = nullptr;
    if (FAILED(CreateDXGIFactory1(__uuidof(IDXGIFactory1), reinterpret_cast<void**>(&factory))))
        return std::nullopt;
    std::optional<RECT> found;
    IDXGIAdapter* adapter = nullptr;
    for (UINT a = 0; !found && SUCCEEDED(factory->EnumAdapters(a, &adapter)); ++a) {
        IDXGIOutput* output = nullptr;
        for (UINT o = 0; !found && SUCCEEDED(adapter->EnumOutputs(o, &output)); ++o) {
            DXGI_OUTPUT_DESC desc{};
            if (SUCCEEDED(output->GetDesc(&desc))) {
                int i = 0;
                while (i < 31 && name[i] != 0 && desc.DeviceName[i] == static_cast<unsigned char>(name[i]))
                    ++i;
                if (name[i] == 0 && desc.DeviceName[i] == 0)
                    found = desc.DesktopCoordinates;
            }
            release(output);
        }
        release(adapter);
    }
    factory->Release();
    return found;
}

/* Of the eye windows, the one whose top-left corner is nearest the panel output's, so the
 * left and right PNGs come from the left and right panels. */
std::optional<pw::NativeWindow>
eyeWindow(Display* display, const std::vector<pw::NativeWindow>& windows, const char* panel) {
    const std::optional<RECT> rect = outputRectangle(panel);
    std::optional<pw::NativeWindow> best;
    long bestDistance = LONG_MAX;
    for (pw::NativeWindow window : windows) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, window, &attributes))
            continue;
        const long dx = rect ? attributes.x - rect->left : 0;
        const long dy = rect ? attributes.y - rect->top : 0;
        if (dx * dx + dy * dy < bestDistance) {
            bestDistance = dx * dx + dy * dy;
            best = window;
        }
    }
    return best;
}

bool
writeEyeWindows(Display* display, const std::string& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    char left[32] = {};
    char right[32] = {};
    getHMDMonitors(0, left, right);
    XSync(display, False);
    const auto windows = pw::findWindowsByTitle(display, kEyeWindowTitle);
    bool ok = true;
    for (const auto& [panel, file] :
         {std::pair{left, "d3d11-left.png"}, std::pair{right, "d3d11-right.png"}}) {
        const std::string path = dir + "/" + file;
        const std::optional<pw::NativeWindow> window = eyeWindow(display, windows, panel);
        const pw::Image image = window ? pw::captureWindow(display, *window) : pw::Image{};
        if (image.width == 0 || !writePng(path, image.width, image.height, image.rgb)) {
            std::fprintf(stderr, "orvix-demo: no eye window of panel %s to write to %s\n", panel,
                         path.c_str());
            ok = false;
            continue;
        }
        std::printf("  eye window of %s: %d x %d written to %s\n", panel, image.width, image.height,
                    path.c_str());
    }
    return ok;
}

/* Draws the frames; false when the scene cannot be built. */
bool
drawFrames(ID3D11Device* device, int frames) {
    std::string error;
    std::unique_ptr<D3D11Scene> scene = D3D11Scene::create(device, kEyeWidth, kEyeHeight, error);
    if (!scene) {
        std::fprintf(stderr, "orvix-demo: the Direct3D scene cannot be built: %s\n", error.c_str());
        return false;
    }
    float ipdLeft = 0.0f;
    float ipdRight = 0.0f;
    getHMDIPDinM(0, &ipdLeft, &ipdRight);
    const Mat4 projections[2] = {projectionOf(false), projectionOf(true)};
    const float eyeOffsets[2] = {-ipdLeft, ipdRight};

    double sceneMs = 0.0;
    double drawMs = 0.0;
    const auto start = Clock::now();
    for (int frame = 0; frame < frames; ++frame) {
        const auto frameStart = Clock::now();
        float q[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        getHMDQuaternion(0, &q[0], &q[1], &q[2], &q[3]);
        for (int eye = 0; eye < 2; ++eye) {
            const Mat4 view = eyeView(q, kHeadPosition, eyeOffsets[eye]);
            // The eye sits where the view's inverse takes the origin: -R^T t.
            const float eyePosition[3] = {-(view[0] * view[12] + view[1] * view[13] + view[2] * view[14]),
                                          -(view[4] * view[12] + view[5] * view[13] + view[6] * view[14]),
                                          -(view[8] * view[12] + view[9] * view[13] + view[10] * view[14])};
            scene->render(eye, multiply(projections[eye], leftHandedView(view)), eyePosition);
        }
        const auto drawStart = Clock::now();
        sceneMs += std::chrono::duration<double, std::milli>(drawStart - frameStart).count();
        drawImageLR(0, scene->texture(0), scene->texture(1));
        drawMs += msSince(drawStart);
    }
    const double total = msSince(start);
    const double count = frames > 0 ? frames : 1;
    std::printf("  %d frames drawn in %.0f ms: %.1f ms per frame (scene %.1f ms, drawImageLR %.1f ms)\n",
                frames, total, total / count, sceneMs / count, drawMs / count);
    return true;
}

} // namespace

int
renderFramesD3D11(const RenderOptions& options) {
    std::printf(
        "\nrendering (Direct3D 11 host): the room per eye with the predicted orientation, drawImageLR "
        "each frame\n");
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "orvix-demo: no X display\n");
        return 1;
    }
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    D3D_FEATURE_LEVEL level{};
    const HRESULT created = D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                              D3D11_SDK_VERSION, &device, &level, &context);
    if (FAILED(created)) {
        std::fprintf(stderr, "orvix-demo: D3D11CreateDevice failed (0x%08x)\n",
                     static_cast<unsigned>(created));
        XCloseDisplay(display);
        return 1;
    }
    std::printf("  D3D11CreateDevice: feature level 0x%x\n", static_cast<unsigned>(level));

    int status = -1;
    initRender(0, &status);
    std::printf("  initRender: status %d\n", status);
    // Mode 3 presents through the presenter, which paces itself by the vertical-blank waiter that
    // an attach in mode 2 makes.
    setTimeWarp(options.timeWarp == 3 ? 2 : options.timeWarp);
    attachDevice(0, 0, device);
    if (options.timeWarp == 3)
        setTimeWarp(3);
    XSync(display, False);
    const size_t windows = pw::findWindowsByTitle(display, kEyeWindowTitle).size();
    if (options.directMode)
        std::printf("  attachDevice (Direct3D 11, direct mode): eye outputs %s\n",
                    isRenderer(0) ? "made" : "missing");
    else
        std::printf("  attachDevice (Direct3D 11): %zu eye window(s)\n", windows);

    int result = 0;
    if (status != 0 || (options.directMode ? !isRenderer(0) : windows != 2)) {
        std::fprintf(stderr, "orvix-demo: the Direct3D output has no eye windows\n");
        result = 1;
    } else {
        // The attach switched the orientation stream on; the poses of the frames depend on it.
        setHMDIMU(0, true);
        bool ok = drawFrames(device, options.frames);
        if (ok && !options.directMode && !options.pngDir.empty())
            ok = writeEyeWindows(display, options.pngDir);
        if (!ok)
            result = 1;
    }
    // The output holds the device's objects until its render thread ends: shut it down first.
    shutdownHmd(0);
    setTimeWarp(0);
    if (options.directMode && result == 0) {
        printDirectModeFigures();
        if (!options.pngDir.empty() && !nameDirectModePngs(options.pngDir))
            result = 1;
    }
    release(context);
    release(device);
    XCloseDisplay(display);
    return result;
}

} // namespace demo
