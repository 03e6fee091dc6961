/*
 * orvix-tracking-demo: a host of the runtime's position tracking. Initialises
 * the headsets, starts the tracker of headset 0 with the IMU orientation (mode
 * 1: calibration, then fusion) and prints the tracker position and the fused
 * position and orientation for a few seconds.
 */
#include "orvix.h"

#include "seconds_option.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kUsage =
    "usage: orvix-tracking-demo [--seconds S]\n"
    "  --seconds S   how long to print the fused pose (default 3)\n"
    "The tracker comes from the VR runtime (ORVIXT_VR_SCENE for the simulated one).\n";

void
printPoses(double seconds) {
    std::printf("tracker position, then fused position and orientation of headset 0\n");
    const auto start = Clock::now();
    while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        float tx = 0, ty = 0, tz = 0;
        getHMDPosition(0, &tx, &ty, &tz);
        float x = 0, y = 0, z = 0, qx = 0, qy = 0, qz = 0, qw = 1;
        getHMDPositionOrientation(0, &x, &y, &z, &qx, &qy, &qz, &qw);
        std::printf("  t=%5.2f s  tracker (%+.4f, %+.4f, %+.4f)  position (%+.4f, %+.4f, %+.4f)"
                    "  orientation (%+.5f, %+.5f, %+.5f, %+.5f)\n",
                    std::chrono::duration<double>(Clock::now() - start).count(), tx, ty, tz, x, y, z, qx, qy,
                    qz, qw);
        std::fflush(stdout);
    }
}

} // namespace

int
main(int argc, char** argv) {
    double seconds = 3.0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc) {
            const auto parsed = demo::parseSeconds(argv[++i]);
            if (!parsed) {
                std::fprintf(stderr,
                             "orvix-tracking-demo: --seconds takes a number of seconds up to 3600\n%s",
                             kUsage);
                return 2;
            }
            seconds = *parsed;
        } else if (arg == "-h" || arg == "--help") {
            std::printf("%s", kUsage);
            return 0;
        } else {
            std::fprintf(stderr, "orvix-tracking-demo: unknown argument %s\n%s", argv[i], kUsage);
            return 2;
        }
    }

    const int result = initHMDDevices();
    std::printf("initHMDDevices: result %d, %u headset(s)\n", result, getHMDDeviceCount());
    if (result != 0 || getHMDDeviceCount() < 1) {
        freeHMDDevices();
        return 1;
    }
    // Mode 1 resets and starts the IMU stream, calibrates the tracker on its
    // current pose, and fuses once 102 IMU samples have passed.
    const int tracking = initHMDPositionTracker(0, 1);
    std::printf("initHMDPositionTracker(0, 1): %d%s\n", tracking,
                tracking == -1 ? " (no tracking system: is ORVIXT_VR_SCENE set?)" : "");
    if (tracking == 0)
        printPoses(seconds);
    setHMDIMU(0, false);
    freeHMDDevices();
    return tracking == 0 ? 0 : 1;
}
