/*
 * orvix-demo: a host of the headset runtime. Initialises the headsets, prints
 * each one's identity, IPD and per-eye projection matrices, then switches the
 * IMU stream of headset 0 on and prints its predicted orientation and the
 * sample rate it sees for a few seconds. With --render it then draws a room
 * per eye and shows it on the panels through the OpenGL output, or, with
 * --output d3d11, as a Direct3D 11 host through the Direct3D output.
 */
#include "d3d11_render_phase.h"
#include "orvix.h"
#include "render_phase.h"
#include "seconds_option.h"
#include "tethra.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// An option that takes a value matches only when a value follows it. Otherwise the option falls
// through to the unknown-argument branch and this text is printed.
constexpr const char* kUsage =
    "usage: orvix-demo [--seconds S] [--no-prediction] [--render FRAMES] [--output gl|d3d11] [--png DIR]\n"
    "                  [--direct-mode] [--time-warp MODE]\n"
    "  --seconds S       how long to print the orientation stream (default 4)\n"
    "  --no-prediction   print the latest IMU sample instead of the prediction\n"
    "  --render FRAMES   then draw FRAMES frames of a room per eye on the panel windows\n"
    "                    (needs an X display)\n"
    "  --output KIND     gl: an OpenGL host through the OpenGL output (default);\n"
    "                    d3d11: a Direct3D 11 host through the Direct3D output\n"
    "  --png DIR         after rendering, write each panel window to DIR/left.png and DIR/right.png\n"
    "                    (d3d11: DIR/d3d11-left.png and DIR/d3d11-right.png)\n"
    "  --direct-mode     drive the panels in the driver's direct mode (ORVIX_DMDRIVER names the\n"
    "                    driver); the PNGs are then the panels' last surfaces, DIR/direct-left.png\n"
    "                    and DIR/direct-right.png, and the flip figures are printed\n"
    "  --time-warp MODE  time-warp mode 0 to 3 for the Direct3D output (3: through the presenter)\n";

// These atomics are written from runtime callbacks and read by the printing loop in
// streamOrientation.
std::atomic<uint64_t> gSamples{0};
std::atomic<uint32_t> gIpdChanges{0};
std::atomic<float> gIpdLeft{0.0f};
std::atomic<float> gIpdRight{0.0f};

void
printError(int index, const char* message) {
    std::printf("  error callback: index %d: %s\n", index, message);
}

void
countSample(int, uint32_t, int64_t, uint32_t, float, float, float, float) {
    // A plain count needs no ordering with other memory, so a relaxed increment is enough.
    gSamples.fetch_add(1, std::memory_order_relaxed);
}

// Runs on the link's I/O thread: keep the values for the printing loop.
void
noteIpd(int, float left, float right) {
    gIpdLeft.store(left);
    gIpdRight.store(right);
    // The counter is bumped after both values are stored. The printing loop compares it against
    // the last value it saw to decide whether to print the IPD.
    gIpdChanges.fetch_add(1);
}

void
printMatrix(const char* title, const float* m) {
    std::printf("  %s\n", title);
    if (!m) {
        std::printf("    (no memory)\n");
        return;
    }
    // Storage positions 0..15, four per line.
    for (int row = 0; row < 4; ++row) {
        // Each printed line holds four consecutive stored values, so for a column-major matrix
        // each line is one column.
        std::printf("    [%2d..%2d] %11.6f %11.6f %11.6f %11.6f\n", 4 * row, 4 * row + 3, m[4 * row],
                    m[4 * row + 1], m[4 * row + 2], m[4 * row + 3]);
    }
}

const char*
orientationName(int code) {
    static const char* names[] = {"unknown", "landscape", "landscape-flipped", "portrait",
                                  "portrait-flipped"};
    // Codes outside 0 to 4 print "unknown" instead of indexing past the table.
    return code >= 0 && code <= 4 ? names[code] : "unknown";
}

void
printIdentity(int index, int deviceId) {
    Tethra::Ident ident;
    if (!Tethra::GetIdent(deviceId, ident)) {
        std::printf("  identity: no answer from device %d\n", deviceId);
        return;
    }
    std::printf("  serial number %s on port %d\n", ident.sn.c_str(), deviceId);
    for (const auto* panel : {&ident.left, &ident.right}) {
        std::printf("  %s panel: id %s, sn %d, dpsn %s, %s %s, %s\n",
                    panel == &ident.left ? "left " : "right", panel->id.c_str(), panel->sn,
                    panel->dpsn.c_str(), panel->manufacturer_id.c_str(), panel->product_id.c_str(),
                    orientationName(panel->orientation));
    }
    // The buffers start zeroed, so they print as terminated strings whatever getHMDMonitors writes
    // into them.
    char left[32] = {};
    char right[32] = {};
    getHMDMonitors(index, left, right);
    std::printf("  panel displays: left %s, right %s\n", left, right);
    for (const char* device : {left, right}) {
        if (DisplaySettings* s = getDisplaySettings(device)) {
            std::printf("    %s: %d x %d, orientation %d, %d Hz\n", device, s->width, s->height,
                        s->orientation, s->frequency);
            // The settings block is released with std::free, so this caller owns the memory that
            // getDisplaySettings returns.
            std::free(s);
        }
    }
}

void
printHeadset(int index, int deviceId) {
    std::printf("\nheadset %d\n", index);
    printIdentity(index, deviceId);

    int rawLeft = 0;
    int rawRight = 0;
    float left = 0;
    float right = 0;
    getHMDIPD(index, &rawLeft, &rawRight);
    getHMDIPDinM(index, &left, &right);
    std::printf("  IPD: left %.6f m (raw %d), right %.6f m (raw %d)\n", left, rawLeft, right, rawRight);
    getHMDIPDScreenPos(index, &left, &right);
    std::printf("  lens centres on screen: left %.6f, right %.6f\n", left, right);

    float* glLeft = nullptr;
    float* glRight = nullptr;
    // The runtime fills in allocated matrices for a near plane of 0.03 and a far plane of 1000;
    // they are released with std::free after printing.
    getGLProjectionMatrices(index, &glLeft, &glRight, 0.03f, 1000.0f);
    printMatrix("OpenGL projection, left eye (column-major, near 0.03, far 1000):", glLeft);
    printMatrix("OpenGL projection, right eye:", glRight);
    std::free(glLeft);
    std::free(glRight);

    // The same 16 floats serve both eyes. The left matrix is printed before the second call
    // overwrites it.
    float dx[16];
    printMatrix("left-handed projection, left eye (near 0.03):", getDXProjectionMatrix(dx, index, false));
    printMatrix("left-handed projection, right eye:", getDXProjectionMatrix(dx, index, true));
}

void
streamOrientation(double seconds) {
    setCallbackIMU(countSample);
    setCallbackIPDinM(noteIpd);
    // Without the headset's confirmation the stream is not started, and the callbacks set just
    // above stay set.
    if (!setHMDIMU(0, true)) {
        std::printf("\nthe headset did not confirm switching its IMU on\n");
        return;
    }
    std::printf("\npredicted orientation of headset 0 (x, y, z, w; yaw, pitch, roll in degrees)\n");
    const auto start = Clock::now();
    auto lastReport = start;
    // The sample counter is read as a baseline, so samples that arrived before this point are not
    // counted in the rate or the total.
    uint64_t lastCount = gSamples.load();
    uint64_t total = 0;
    uint32_t ipdChangesSeen = gIpdChanges.load();
    while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        float x = 0;
        float y = 0;
        float z = 0;
        float w = 1;
        getHMDQuaternion(0, &x, &y, &z, &w);
        const auto now = Clock::now();
        const uint64_t count = gSamples.load();
        // The rate is the number of samples since the last report divided by the real time
        // elapsed. For example, 250 samples over 0.25 s gives 1000 samples/s.
        const double rate =
            static_cast<double>(count - lastCount) / std::chrono::duration<double>(now - lastReport).count();
        total += count - lastCount;
        lastCount = count;
        lastReport = now;
        // Tait-Bryan angles with y up: yaw about y, pitch about x, roll about z.
        const double yaw = std::atan2(2.0 * (w * y + x * z), 1.0 - 2.0 * (x * x + y * y)) * 180.0 / M_PI;
        // The clamp keeps asin's argument within -1 to 1 when rounding pushes it just past a pole,
        // where asin would give NaN.
        const double pitch = std::asin(std::fmax(-1.0, std::fmin(1.0, 2.0 * (w * x - y * z)))) * 180.0 / M_PI;
        const double roll = std::atan2(2.0 * (w * z + x * y), 1.0 - 2.0 * (x * x + z * z)) * 180.0 / M_PI;
        std::printf("  t=%5.2f s  q = (%+.5f, %+.5f, %+.5f, %+.5f)  yaw %+8.2f  pitch %+7.2f  roll %+7.2f  "
                    "%6.0f samples/s\n",
                    std::chrono::duration<double>(now - start).count(), x, y, z, w, yaw, pitch, roll, rate);
        // The IPD is printed only when the callback has run since the last check.
        if (const uint32_t changes = gIpdChanges.load(); changes != ipdChangesSeen) {
            ipdChangesSeen = changes;
            std::printf("  IPD changed: left %.6f m, right %.6f m\n", gIpdLeft.load(), gIpdRight.load());
        }
        std::fflush(stdout);
    }
    // The IMU is switched off before the callbacks are cleared.
    setHMDIMU(0, false);
    setCallbackIMU(nullptr);
    setCallbackIPDinM(nullptr);
    // The total is the sum of the per-report differences. The time printed is the requested
    // duration, not the measured one.
    std::printf("  %llu IMU samples in %.1f s\n", static_cast<unsigned long long>(total), seconds);
}

} // namespace

int
main(int argc, char** argv) {
    double seconds = 4.0;
    demo::RenderOptions render;
    bool direct3d = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc) {
            const auto parsed = demo::parseSeconds(argv[++i]);
            if (!parsed) {
                std::fprintf(stderr, "orvix-demo: --seconds takes a number of seconds up to 3600\n%s",
                             kUsage);
                return 2;
            }
            seconds = *parsed;
        } else if (arg == "--render" && i + 1 < argc) {
            char* end = nullptr;
            const long frames = std::strtol(argv[++i], &end, 10);
            // strtol is checked for no digits, trailing characters and range, so input such as
            // "10x" or "0" is rejected with exit status 2.
            if (end == argv[i] || *end != '\0' || frames < 1 || frames > 100000) {
                std::fprintf(stderr, "orvix-demo: --render takes a number of frames from 1 to 100000\n%s",
                             kUsage);
                return 2;
            }
            render.frames = static_cast<int>(frames);
        } else if (arg == "--output" && i + 1 < argc) {
            const std::string kind = argv[++i];
            if (kind != "gl" && kind != "d3d11") {
                std::fprintf(stderr, "orvix-demo: --output takes gl or d3d11\n%s", kUsage);
                return 2;
            }
            direct3d = kind == "d3d11";
        } else if (arg == "--png" && i + 1 < argc) {
            render.pngDir = argv[++i];
        } else if (arg == "--direct-mode") {
            render.directMode = true;
        } else if (arg == "--time-warp" && i + 1 < argc) {
            const std::string mode = argv[++i];
            // Exactly one character from '0' to '3' is accepted, and it is turned into its value
            // by subtracting '0'.
            if (mode.size() != 1 || mode[0] < '0' || mode[0] > '3') {
                std::fprintf(stderr, "orvix-demo: --time-warp takes 0, 1, 2 or 3\n%s", kUsage);
                return 2;
            }
            render.timeWarp = mode[0] - '0';
        } else if (arg == "--no-prediction") {
            // This takes effect at once while arguments are parsed, before initHMDDevices runs.
            setHMDIMUPrediciton(false);
        } else if (arg == "-h" || arg == "--help") {
            std::printf("%s", kUsage);
            return 0;
        } else {
            std::fprintf(stderr, "orvix-demo: unknown argument %s\n%s", argv[i], kUsage);
            return 2;
        }
    }

    std::printf("orvix runtime version %d\n", getVersion());
    // The dump folder and direct mode must both be set before initHMDDevices, which registers the
    // panels.
    if (render.directMode) {
        // Direct mode is switched on before the headsets are registered: their panels are then
        // the driver's direct-mode displays. The simulated driver writes each display's last
        // surface where the PNGs go when it gives the display back.
        if (!render.pngDir.empty())
#ifdef _WIN32
            _putenv_s("ORVIX_DMSIM_DUMP", render.pngDir.c_str());
#else
            setenv("ORVIX_DMSIM_DUMP", render.pngDir.c_str(), 1);
#endif
        const bool enabled = setKyvDirectMode(true);
        std::printf("setKyvDirectMode(true): %s; isKyvDirectMode: %s\n", enabled ? "true" : "false",
                    isKyvDirectMode() ? "true" : "false");
    }
    // The error callback is installed before initialisation, so errors raised by initHMDDevices
    // reach printError.
    setCallbackError(printError);
    std::printf("initHMDDevices\n");
    const int result = initHMDDevices();
    std::printf("  result %d, last error \"%s\", %u headset(s)\n", result, getHMDLastError(),
                getHMDDeviceCount());
    if (result != 0) {
        // The devices are freed even when initialisation fails, and the program then exits with
        // status 1.
        freeHMDDevices();
        return 1;
    }

    // Headset indexes follow the serial link's ascending device ids.
    std::vector<int> ids;
    Tethra::GetIds(ids);
    // The loop stops at the smaller of the runtime's headset count and the number of link ids.
    for (int i = 0; i < getHMDDeviceCount() && i < static_cast<int>(ids.size()); ++i) {
        printHeadset(i, ids[static_cast<size_t>(i)]);
    }

    streamOrientation(seconds);
    int status = 0;
    if (render.frames > 0) {
        // Rendering runs only when --render was given. Its result becomes the exit status, while
        // the printing phases above never change it.
        status = direct3d ? demo::renderFramesD3D11(render) : demo::renderFrames(render);
    }
    freeHMDDevices();
    return status;
}
