/*
 * tethra: checks a headset before any host runs. Lists the headsets found,
 * prints identity and IPD, streams IMU samples with their rate, sends a
 * free-text command and prints the reply, or watches hot-plug events.
 */
#include "tethra.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Vendor and product id pairs handed to Tethra::Init in main, which also passes the count 2, so
// that count must change along with this array.
const vid_pid_pair_t kHeadsetIds[] = {{"VID_1D6B", "PID_0008"}, {"VID_1D6B", "PID_0009"}};

// The platform line is joined to the raw string by adjacent-literal concatenation, so both builds
// print one usage text.
const char* kUsage = R"(usage: tethra [command]
  list                 the headsets found (the default)
  ident [ID]           identity and IPD of every headset, or of one
  imu [ID] [SECONDS]   streams IMU samples (default 3 s) and prints their rate
  send ID TEXT         sends TEXT (a line feed is added) and prints the reply
  watch [SECONDS]      prints headsets as they are plugged in and out (default until Ctrl-C)
)"
#ifdef _WIN32
                     "Ports come from Plug and Play (USB serial ports COM<n>) and from TETHRA_PORTS.\n";
#else
                     "Ports come from udev (USB serial ports /dev/ttyACM<n>) and from TETHRA_PORTS.\n";
#endif

// Set only by the SIGINT and SIGTERM handlers; the imu and watch loops poll it to stop early.
std::atomic<bool> gStop{false};
std::mutex gPrintLock;
// Counts every IMU sample from every headset and is never reset, so imu derives rates from
// differences between readings.
std::atomic<unsigned> gSamples{0};
std::atomic<int> gPrintEvery{100};

void
onImu(int id, unsigned t, Clock::time_point, unsigned seq, double w, double x, double y, double z) {
    // Pre-increment makes the first sample count 1, so with 100 the samples numbered 1, 101, 201 …
    // are printed.
    const unsigned count = ++gSamples;
    if (count % static_cast<unsigned>(gPrintEvery.load()) != 1)
        return;
    // The lock keeps lines from the callbacks and from imu's progress reports from interleaving.
    std::lock_guard lock(gPrintLock);
    std::printf("  COM%d seq %u t %u us  w %+.5f x %+.5f y %+.5f z %+.5f\n", id, seq, t, w, x, y, z);
    std::fflush(stdout);
}

void
onIpd(int id, int left, int right, int focus) {
    std::lock_guard lock(gPrintLock);
    std::printf("  COM%d IPD change: left %d right %d focus %d\n", id, left, right, focus);
    std::fflush(stdout);
}

void
onConnected(int id) {
    std::lock_guard lock(gPrintLock);
    std::printf("connected: COM%d\n", id);
    std::fflush(stdout);
}

void
onDisconnected(int id) {
    std::lock_guard lock(gPrintLock);
    std::printf("disconnected: COM%d\n", id);
    std::fflush(stdout);
}

void
onMessage(int id, const char* line) {
    std::lock_guard lock(gPrintLock);
    // No line feed is added; the text is printed exactly as received.
    std::printf("  COM%d message: %s", id, line);
    std::fflush(stdout);
}

const char*
orientationName(int code) {
    static const char* names[] = {"(none)", "landscape", "landscape-flipped", "portrait", "portrait-flipped"};
    // Codes outside 0–4 print as "(none)", the same as code 0.
    return code >= 0 && code <= 4 ? names[code] : "(none)";
}

std::vector<int>
headsets() {
    std::vector<int> ids;
    Tethra::GetIds(ids);
    return ids;
}

int
list() {
    const auto ids = headsets();
    std::printf("%zu headset(s) found\n", ids.size());
    for (int id : ids)
        std::printf("  COM%d\n", id);
    // Exit status 1 means no headset was found.
    return ids.empty() ? 1 : 0;
}

int
ident(const std::vector<int>& ids) {
    int failures = 0;
    for (int id : ids) {
        Tethra::Ident identity;
        Tethra::Ipd ipd;
        if (!Tethra::GetIdent(id, identity)) {
            std::printf("COM%d: no identity reply\n", id);
            ++failures;
            continue;
        }
        std::printf("COM%d: headset %s\n", id, identity.sn.c_str());
        // Iterates over the two panels by address, so the label comes from comparing the pointer
        // with &identity.left.
        for (const auto* panel : {&identity.left, &identity.right}) {
            std::printf("  %s panel: id %s sn %d dpsn %s manufacturer %s product %s orientation %s\n",
                        panel == &identity.left ? "left " : "right", panel->id.c_str(), panel->sn,
                        panel->dpsn.c_str(), panel->manufacturer_id.c_str(), panel->product_id.c_str(),
                        orientationName(panel->orientation));
        }
        // A missing IPD reply counts as a failure even when the identity reply arrived.
        if (Tethra::GetIpd(id, ipd))
            std::printf("  IPD raw: left %d right %d focus %d\n", ipd.left, ipd.right, ipd.focus);
        else {
            std::printf("  IPD: no reply\n");
            ++failures;
        }
    }
    // Exit status 1 if any headset failed; an empty id list gives 0.
    return failures ? 1 : 0;
}

int
imu(const std::vector<int>& ids, double seconds) {
    for (int id : ids) {
        // Returns 1 at the first headset whose IMU does not switch on.
        if (!Tethra::Imu(id, true, false, false)) {
            std::printf("COM%d: the IMU did not switch on\n", id);
            return 1;
        }
    }
    const auto start = Clock::now();
    unsigned last = 0;
    auto lastAt = start;
    // Checked once per second, so a 3 s run prints about three reports, and Ctrl-C takes effect
    // within a second.
    while (!gStop && Clock::now() - start < std::chrono::duration<double>(seconds)) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const auto now = Clock::now();
        const unsigned count = gSamples.load();
        // Uses the measured interval rather than assuming one second: 250 new samples over 1.02 s
        // prints 245 samples/s.
        const double rate = (count - last) / std::chrono::duration<double>(now - lastAt).count();
        {
            std::lock_guard lock(gPrintLock);
            std::printf("IMU: %u samples, %.0f samples/s\n", count, rate);
            std::fflush(stdout);
        }
        last = count;
        lastAt = now;
    }
    for (int id : ids)
        Tethra::Imu(id, false, false, false);
    const double total = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("IMU: %u samples in %.2f s (%.0f samples/s)\n", gSamples.load(), total,
                gSamples.load() / total);
    // Exit status 1 when no sample arrived from any headset.
    return gSamples.load() ? 0 : 1;
}

int
send(int id, std::string text) {
    // Appends the line feed unless the text already ends with one; empty text becomes "\n".
    if (text.empty() || text.back() != '\n')
        text += '\n';
    std::string response;
    const bool ok = Tethra::SendCmd(id, text, response, std::chrono::milliseconds(5000));
    // The reply is printed as received; when it is empty, "(no reply)" with its own line feed is
    // printed instead.
    std::printf("%s: %s", ok ? "reply" : "failed", response.empty() ? "(no reply)\n" : response.c_str());
    return ok ? 0 : 1;
}

int
watch(double seconds) {
    const auto start = Clock::now();
    // Negative seconds (main's default, -1) means run until a signal; the 100 ms sleep bounds how
    // late a stop is noticed, while the connect and disconnect callbacks do the printing.
    while (!gStop && (seconds < 0 || Clock::now() - start < std::chrono::duration<double>(seconds)))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return 0;
}

// A device id as the user typed it: a whole decimal number an int holds. atoi would wrap
// 99999999999999 into some other port's id and quietly talk to the wrong headset.
bool
parseDeviceId(const char* text, int& id) {
    const std::string_view digits = text;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // The whole text must be consumed and the value must fit: "-5" passes; "5x", "COM5", "+5" and
    // "2147483648" (out of range) fail.
    return !digits.empty() && error == std::errc() && end == digits.data() + digits.size();
}

// An id argument that deviceIdsValid() already accepted.
int
deviceIdArgument(const char* text) {
    // The result is ignored because deviceIdsValid already accepted this text; a rejected text
    // would give 0.
    int id = 0;
    parseDeviceId(text, id);
    return id;
}

std::vector<int>
selected(int argc, char** argv, int index) {
    // An explicit id selects that headset only; otherwise every headset found is used.
    if (argc > index)
        return {deviceIdArgument(argv[index])};
    return headsets();
}

// Checks the device id arguments of a command before the link starts.
bool
deviceIdsValid(const std::string& command, int argc, char** argv) {
    const bool takesId = command == "ident" || command == "imu" || command == "send";
    // Only argv[2] is checked, and only for ident, imu and send; watch's argv[2] is a duration.
    if (!takesId || argc <= 2)
        return true;
    int id = 0;
    if (parseDeviceId(argv[2], id))
        return true;
    std::fprintf(stderr, "tethra: not a device id: %s\n", argv[2]);
    return false;
}

} // namespace

int
main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "list";
    if (command == "-h" || command == "--help") {
        std::printf("%s", kUsage);
        return 0;
    }
    // This runs before Init, so a bad id exits with status 2 without opening any link.
    if (!deviceIdsValid(command, argc, argv)) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    // The captureless lambdas convert to plain function pointers, and they only set the atomic
    // flag.
    std::signal(SIGINT, [](int) { gStop = true; });
    std::signal(SIGTERM, [](int) { gStop = true; });
    Tethra::Init(kHeadsetIds, 2, nullptr, onMessage, onConnected, onDisconnected, onImu, onIpd);
    // Stays 2 for an unknown command or a send without text.
    int rc = 2;
    if (command == "list")
        rc = list();
    else if (command == "ident")
        rc = ident(selected(argc, argv, 2));
    else if (command == "imu") {
        // atof gives 0 for a non-numeric argument, so the sampling loop ends without a report.
        const double seconds = argc > 3 ? std::atof(argv[3]) : 3.0;
        rc = imu(selected(argc, argv, 2), seconds);
    } else if (command == "send" && argc > 3)
        rc = send(deviceIdArgument(argv[2]), argv[3]);
    else if (command == "watch") {
        // Prints the headsets already present before watching for changes.
        list();
        rc = watch(argc > 2 ? std::atof(argv[2]) : -1);
    } else
        std::fprintf(stderr, "%s", kUsage);
    // Runs on every path after Init, including the usage-error path.
    Deinit();
    return rc;
}
