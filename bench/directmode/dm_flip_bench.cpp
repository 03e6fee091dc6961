/*
 * Direct mode on the simulated driver at 90 Hz, through the exports with a
 * Direct3D 11 host and a simulated headset: flips per second per eye in
 * time-warp modes 0, 2 and 3, and how long after a vertical blank each flip
 * came (median, p99), from the simulator's timestamps. The baseline is the
 * vertical blanks per second the same displays signalled in the same run.
 */
#include "../bench_smoke.h"
#include "../render/private_x_server.h"
#include "direct_mode_figures.h"
#include "headset_simulator.h"
#include "orvix.h"

#include <orvix_gfx.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

ID3D11Texture2D*
eyeImage(ID3D11Device* device, uint8_t shade) {
    std::vector<uint8_t> pixels(static_cast<size_t>(2560) * 1440 * 4, shade);
    D3D11_TEXTURE2D_DESC desc{};
    desc.Width = 2560;
    desc.Height = 1440;
    desc.MipLevels = desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    desc.SampleDesc = {1, 0};
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    const D3D11_SUBRESOURCE_DATA data{pixels.data(), 2560 * 4, 0};
    ID3D11Texture2D* texture = nullptr;
    if (FAILED(device->CreateTexture2D(&desc, &data, &texture))) {
        std::fprintf(stderr, "bench: no eye image\n");
        std::exit(1);
    }
    return texture;
}

/* Attaches in direct mode with time-warp mode, draws for seconds, shuts down, prints the figures. */
void
runMode(int mode, double seconds, ID3D11Device* device, ID3D11Texture2D* left, ID3D11Texture2D* right) {
    if (initHMDDevices() != 0) {
        std::fprintf(stderr, "bench: the simulated headset did not register: %s\n", getHMDLastError());
        std::exit(1);
    }
    int status = -1;
    initRender(0, &status);
    setTimeWarp(mode == 3 ? 2 : mode); // mode 3's presenter paces itself by mode 2's waiter
    attachDevice(0, 0, device);
    setTimeWarp(mode);
    if (status != 0 || !isRenderer(0)) {
        std::fprintf(stderr, "bench: no direct-mode eye outputs (initRender status %d)\n", status);
        std::exit(1);
    }
    int frames = 0;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        drawImageLR(0, left, right);
        ++frames;
        if (mode == 3) // the host hands over a frame per blank; the presenter draws it
            std::this_thread::sleep_for(std::chrono::microseconds(11111));
    }
    shutdownHmd(0);
    setTimeWarp(0);

    std::printf("time-warp mode %d: %d frames handed over in %.1f s\n", mode, frames, seconds);
    for (const auto& [display, eye] : {std::pair{0x1002u, "left"}, std::pair{0x1001u, "right"}}) {
        const auto blanks = demo::simulatorTimeline(display, 0);
        const auto flips = demo::simulatorTimeline(display, 2);
        if (!blanks || !flips) {
            std::fprintf(stderr, "bench: the simulated driver's timestamps cannot be read\n");
            std::exit(1);
        }
        const demo::FlipFigures f = demo::flipFigures(*blanks, *flips);
        const demo::FlipFigures b = demo::flipFigures({}, *blanks);
        std::printf(
            "  %-5s eye: %7.2f flips/s  (baseline %6.2f blanks/s, ratio %.3f)   vblank->flip median %7.2f ms"
            "  p99 %7.2f ms\n",
            eye, f.flipsPerSecond, b.flipsPerSecond,
            b.flipsPerSecond > 0 ? f.flipsPerSecond / b.flipsPerSecond : 0.0, f.delayMedianMs, f.delayP99Ms);
    }
}

} // namespace

int
main() {
    char pattern[] = "/tmp/orvix-dm-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = pattern;
    setenv("ORVIX_DMDRIVER", ORVIX_DMSIM_PATH, 1);
    unsetenv("ORVIX_DMSIM"); // the default displays: 1440 x 2560 at 90 Hz
    setenv("TETHRA_PORTS", ("3=" + dir + "/hmd").c_str(), 1);
    PrivateXServer server;
    hmdsim::Simulator sim;
    sim.openPty();
    sim.linkTo(dir + "/hmd");
    sim.start();

    ID3D11Device* device = nullptr;
    if (FAILED(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                 &device, nullptr, nullptr))) {
        std::fprintf(stderr, "bench: no device\n");
        return 1;
    }
    ID3D11Texture2D* left = eyeImage(device, 90);
    ID3D11Texture2D* right = eyeImage(device, 160);
    if (!setKyvDirectMode(true) || !isKyvDirectMode()) {
        std::fprintf(stderr, "bench: the simulated driver offers no direct mode\n");
        return 1;
    }
    std::printf("direct mode on the simulated driver, two 1440 x 2560 displays at 90 Hz, Direct3D 11 host\n");
    const double seconds = orvix_bench::smokeSeconds(8.0);
    for (int mode : {0, 2, 3})
        runMode(mode, seconds, device, left, right);
    std::printf("  goal: vblank->flip p99 under 2 ms in time-warp mode 3\n");
    left->Release();
    right->Release();
    device->Release();
    std::filesystem::remove_all(dir);
    return 0;
}
