/*
 * orvixt-probe: calls the tracking extension's exports in the order given on
 * the command line, in one process, and prints one line per call. Floats are
 * printed with nine significant digits, enough to compare them bit for bit.
 *
 *   orvixt-probe init pose calib pose area
 *   orvixt-probe init watch 2 10      (the eye-centre pose ten times a second for two seconds)
 */
#include <orvixt.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

void
usage() {
    std::fprintf(stderr, "usage: orvixt-probe <command>...\n"
                         "  init                    start tracking\n"
                         "  pose                    the headset eye-centre pose (get_data)\n"
                         "  tracked <index>         a device's pose (get_tracked_data)\n"
                         "  ids <class>             devices of a class (get_tracked_ids)\n"
                         "  status <index>          whether a device is tracked (get_controller_tstatus)\n"
                         "  controller <index>      controller state and pose (get_cinteract_data)\n"
                         "  haptic <index> <axis> <microseconds>\n"
                         "  transform <mode>        orientation transform (set_transform)\n"
                         "  calib | calibn          calibrate with or without heading\n"
                         "  area                    play-area corners (obtain_area)\n"
                         "  version                 the library version\n"
                         "  watch <seconds> <hz>    the eye-centre pose repeatedly\n");
}

// Nine significant digits give each float a unique decimal form, so text comparison is bit-exact.
void
printFloats(const float* values, int count) {
    for (int i = 0; i < count; ++i)
        std::printf(" %.9g", double(values[i]));
}

const char*
yesNo(bool value) {
    return value ? "true" : "false";
}

// Prints the eye-centre pose, or "untouched" when get_data wrote nothing.
void
printPose() {
    // NaN marks "not written". Only the first element is checked to decide whether get_data
    // touched the array.
    float pose[7];
    for (float& v : pose)
        v = NAN;
    get_data(pose);
    std::printf("pose");
    if (std::isnan(pose[0]))
        std::printf(" untouched");
    else
        printFloats(pose, 7);
    std::printf("\n");
}

// Takes the next argument as a number; exits with a message when it is missing or not a number.
long
numberArgument(int argc, char** argv, int& i) {
    // On success, i is advanced past the number so main's loop skips it. Missing or malformed
    // input exits with 2, the same code as a usage error.
    if (i + 1 >= argc) {
        std::fprintf(stderr, "orvixt-probe: %s needs a number\n", argv[i]);
        std::exit(2);
    }
    char* end = nullptr;
    const long value = std::strtol(argv[++i], &end, 10);
    // This rejects an empty argument (end == start) and trailing text such as "3x".
    if (*end != '\0' || end == argv[i]) {
        std::fprintf(stderr, "orvixt-probe: '%s' is not a number\n", argv[i]);
        std::exit(2);
    }
    return value;
}

void
printController(unsigned index) {
    // Both structs are zero-initialised, so a failed call prints zeros and false.
    ControllerRecord record{};
    vr::VRControllerState_t state{};
    const bool result = get_cinteract_data(index, &record, &state);
    std::printf("controller %u %s", index, yesNo(result));
    printFloats(record.pose.position, 3);
    printFloats(record.pose.orientation, 4);
    printFloats(record.velocity, 3);
    printFloats(record.angularVelocity, 3);
    std::printf(" %d %s %s buttons %llu %llu axes", record.trackingResult, yesNo(record.poseValid),
                yesNo(record.connected), static_cast<unsigned long long>(state.ulButtonPressed),
                static_cast<unsigned long long>(state.ulButtonTouched));
    for (const auto& axis : state.rAxis)
        std::printf(" %.9g %.9g", double(axis.x), double(axis.y));
    std::printf("\n");
}

void
printArea() {
    float* points = nullptr;
    // -1 shows whether obtain_area set the count. The returned array holds 3 * count floats, owned
    // by the caller and freed here with delete[].
    int count = -1;
    obtain_area(&points, &count);
    std::printf("area %d", count);
    if (points) {
        printFloats(points, 3 * count);
        delete[] points;
    } else {
        std::printf(" none");
    }
    std::printf("\n");
}

void
watch(double seconds, double hz) {
    // A rate of zero or less falls back to one per second. For "watch 2 10" the period is 0.1 s,
    // giving about twenty lines, fewer if printing takes time.
    const auto period = std::chrono::duration<double>(1.0 / (hz > 0 ? hz : 1.0));
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // do-while prints at least one pose even when seconds is 0.
    do {
        printPose();
        // Flushing makes each pose reach a pipe reader immediately instead of waiting for the
        // buffer.
        std::fflush(stdout);
        std::this_thread::sleep_for(period);
    } while (std::chrono::steady_clock::now() < end);
}

} // namespace

int
main(int argc, char** argv) {
    if (argc < 2) {
        usage();
        return 2;
    }
    // Commands run left to right. numberArgument moves i past each consumed operand.
    for (int i = 1; i < argc; ++i) {
        const std::string command = argv[i];
        if (command == "init") {
            std::printf("init %s\n", yesNo(init()));
        } else if (command == "pose") {
            printPose();
        } else if (command == "tracked") {
            const int index = int(numberArgument(argc, argv, i));
            // Zeroing means an invalid device prints seven zeros.
            float pose[7] = {};
            const bool valid = get_tracked_data(index, pose);
            std::printf("tracked %d %s", index, yesNo(valid));
            printFloats(pose, 7);
            std::printf("\n");
        } else if (command == "ids") {
            const int deviceClass = int(numberArgument(argc, argv, i));
            unsigned* ids = nullptr;
            // If count is still -1 after the call, nothing was written; before init the probe
            // prints "ids 2 -1".
            int count = -1;
            get_tracked_ids(deviceClass, &ids, &count);
            std::printf("ids %d %d", deviceClass, count);
            for (int k = 0; ids && k < count; ++k)
                std::printf(" %u", ids[k]);
            std::printf("\n");
        } else if (command == "status") {
            const int index = int(numberArgument(argc, argv, i));
            std::printf("status %d %s\n", index, yesNo(get_controller_tstatus(index)));
        } else if (command == "controller") {
            printController(unsigned(numberArgument(argc, argv, i)));
        } else if (command == "haptic") {
            // Separate statements fix the order in which the three operands are read. A negative
            // number wraps when converted to unsigned.
            const auto index = unsigned(numberArgument(argc, argv, i));
            const auto axis = unsigned(numberArgument(argc, argv, i));
            const auto duration = unsigned(numberArgument(argc, argv, i));
            set_haptic(index, axis, duration);
            std::printf("haptic %u %u %u\n", index, axis, duration);
        } else if (command == "transform") {
            const int mode = int(numberArgument(argc, argv, i));
            set_transform(mode);
            std::printf("transform %d\n", mode);
        } else if (command == "calib" || command == "calibn") {
            command == "calib" ? calib() : calibn();
            std::printf("%s\n", command.c_str());
        } else if (command == "area") {
            printArea();
        } else if (command == "version") {
            std::printf("version %s\n", get_version());
        } else if (command == "watch") {
            const long seconds = numberArgument(argc, argv, i);
            const long hz = numberArgument(argc, argv, i);
            watch(double(seconds), double(hz));
        } else {
            std::fprintf(stderr, "orvixt-probe: unknown command '%s'\n", command.c_str());
            usage();
            return 2;
        }
    }
    return 0;
}
