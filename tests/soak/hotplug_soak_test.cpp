/*
 * Hot-plug soak: a host keeps liborvix initialised with the orientation stream
 * on while a separate hmdsim process hangs up and comes back again and again.
 * After each return the headset must be registered again within the rescan
 * period and its samples must flow; the host's descriptors, threads and
 * resident memory must stay flat; freeHMDDevices must return promptly at any
 * point, also when the headset vanishes in the middle of a transaction, of an
 * IPD change or of initHMDDevices.
 */
#include "orvix.h"

#include "hmdsim_process.h"
#include "orvix_testing/wait_for.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using orvix_testing::waitFor;

// The link rescans every second; a headset back on its port is registered at the next scan.
constexpr auto kRescanLimit = 2500ms;
// Samples flow again once the returning headset's stream is switched back on.
constexpr auto kSamplesLimit = 3s;
// freeHMDDevices waits for the scan thread (at most one rescan period) and joins the device threads.
constexpr auto kPromptFree = 2500ms;

int kCycles = 100;

// A sanitizer holds freed memory back (AddressSanitizer's quarantine) and keeps shadow memory, so
// resident memory grows there without a leak; its own leak check stands in for the figure.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

std::atomic<unsigned> gSamples{0};
std::atomic<unsigned> gIpdChanges{0};

void
onSample(int, uint32_t, int64_t, uint32_t, float, float, float, float) {
    ++gSamples;
}

void
onIpdChange(int, int, int) {
    ++gIpdChanges;
}

struct Resources {
    int fds = 0;
    int threads = 0;
    long rssKb = 0;
};

Resources
sampleResources() {
    Resources now;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (::readdir(dir))
            ++now.fds;
        ::closedir(dir);
        now.fds -= 3; // ".", ".." and the directory's own descriptor
    }
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "Threads:")
            status >> now.threads;
        else if (key == "VmRSS:")
            status >> now.rssKb;
    }
    return now;
}

double
milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// A temporary folder for the port's link; TETHRA_PORTS names it as COM5.
class SoakTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/orvix-soak-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        ::setenv("TETHRA_PORTS", ("5=" + port()).c_str(), 1);
        ::setenv("ORVIX_DISPLAYS", SOAK_DISPLAY_SET, 1);
        if (const char* cycles = std::getenv("ORVIX_SOAK_CYCLES"))
            kCycles = std::max(1, std::atoi(cycles));
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder_); }
    static std::string port() { return folder_ + "/headset"; }

    void TearDown() override { freeHMDDevices(); }

    HmdsimProcess startHeadset() {
        return HmdsimProcess(HMDSIM_PATH, {"--link", port(), "--rate", "250", "--motion", "yaw"});
    }
    // Registers the headset, switches its stream on and waits for samples.
    void startHost() {
        ASSERT_EQ(initHMDDevices(), 0) << getHMDLastError();
        setCallbackIMU(onSample);
        setCallbackIPD(onIpdChange);
        ASSERT_TRUE(setHMDIMU(0, true));
        ASSERT_TRUE(samplesFlow());
    }
    static bool registered() { return getHMDDeviceCount() == 1; }
    static bool gone() { return getHMDDeviceCount() == 0; }
    static bool samplesFlow() {
        const unsigned before = gSamples;
        return waitFor([&] { return gSamples >= before + 10; }, kSamplesLimit);
    }
    // Frees the link and says how long that took.
    static Clock::duration timedFree() {
        const auto start = Clock::now();
        freeHMDDevices();
        return Clock::now() - start;
    }

    static inline std::string folder_;
};

TEST_F(SoakTest, AHeadsetHungUpAHundredTimesComesBackEachTimeAndTheHostStaysFlat) {
    auto headset = startHeadset();
    startHost();
    std::vector<double> reconnectMs;
    Resources first, last;
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        headset.command("hangup");
        ASSERT_TRUE(waitFor(gone, 3s)) << "cycle " << cycle << ": the hang-up went unnoticed";
        const auto plugged = Clock::now();
        headset.command("plugin");
        ASSERT_TRUE(waitFor(registered, kRescanLimit)) << "cycle " << cycle << ": not registered again";
        ASSERT_TRUE(samplesFlow()) << "cycle " << cycle << ": no samples after the return";
        reconnectMs.push_back(milliseconds(Clock::now() - plugged));
        if (cycle == 1)
            first = sampleResources();
        if (cycle == kCycles)
            last = sampleResources();
    }
    const auto freeTime = timedFree();
    EXPECT_LT(freeTime, kPromptFree);

    std::sort(reconnectMs.begin(), reconnectMs.end());
    std::printf("soak: %d cycles; reconnect until samples flow: median %.0f ms, max %.0f ms\n", kCycles,
                reconnectMs[reconnectMs.size() / 2], reconnectMs.back());
    std::printf("soak: cycle 1: %d fds, %d threads, %ld kB resident; cycle %d: %d fds, %d threads, %ld kB "
                "resident; freeHMDDevices %.0f ms\n",
                first.fds, first.threads, first.rssKb, kCycles, last.fds, last.threads, last.rssKb,
                milliseconds(freeTime));
    // Descriptors and threads come back to what one connected headset needs; memory may settle a little.
    EXPECT_LE(last.fds, first.fds);
    EXPECT_LE(last.threads, first.threads);
    if (!kSanitized) {
        EXPECT_LT(last.rssKb - first.rssKb, 4096);
    }
}

// freeHMDDevices right after a hang-up or a return, before the link has caught up.
TEST_F(SoakTest, FreeingAtAnyPointOfAHotPlugReturnsPromptly) {
    auto headset = startHeadset();
    const std::chrono::milliseconds delays[] = {0ms, 5ms, 50ms, 300ms, 900ms};
    for (const char* event : {"hangup", "plugin"}) {
        for (auto delay : delays) {
            startHost();
            if (std::string(event) == "plugin") {
                headset.command("hangup");
                ASSERT_TRUE(waitFor(gone, 3s));
            }
            headset.command(event);
            std::this_thread::sleep_for(delay); // the moment of the free is the case, not a wait
            EXPECT_LT(timedFree(), kPromptFree) << event << " + " << delay.count() << " ms";
            if (std::string(event) == "hangup")
                headset.command("plugin");
            ASSERT_TRUE(waitFor([] { return std::filesystem::exists(port()); }, 3s));
        }
    }
}

// A transaction in flight when the headset vanishes ends at once, not at its deadline.
TEST_F(SoakTest, AHeadsetVanishingInTheMiddleOfATransaction) {
    auto headset = startHeadset();
    startHost();
    headset.command("fault noreply");
    ASSERT_TRUE(headset.sync());
    const auto start = Clock::now();
    auto request = std::async(std::launch::async, [] { return setHMDIMU(0, true); });
    // Most likely the request is at the headset by now; if not, it fails at once all the same.
    std::this_thread::sleep_for(200ms);
    headset.command("hangup");
    ASSERT_EQ(request.wait_for(2s), std::future_status::ready) << "the request waited for its deadline";
    EXPECT_FALSE(request.get());
    EXPECT_LT(Clock::now() - start, 2500ms);
    ASSERT_TRUE(waitFor(gone, 3s));
    headset.command("clear");
    headset.command("plugin");
    EXPECT_TRUE(waitFor(registered, kRescanLimit));
    EXPECT_TRUE(samplesFlow());
    EXPECT_LT(timedFree(), kPromptFree);
}

// An IPD change cut off half way: the half line goes with the port, and the headset returns with its
// IPD read afresh.
TEST_F(SoakTest, AHeadsetVanishingInTheMiddleOfAnIpdChange) {
    auto headset = startHeadset();
    startHost();
    const unsigned changesBefore = gIpdChanges;
    headset.command("partial [IPD] {\"left_panel\":{\"ipd\":51");
    headset.command("hangup");
    ASSERT_TRUE(headset.sync());
    ASSERT_TRUE(waitFor(gone, 3s));
    headset.command("plugin");
    ASSERT_TRUE(waitFor(registered, kRescanLimit));
    EXPECT_TRUE(samplesFlow());
    EXPECT_TRUE(waitFor(
        [] {
            int left = 0, right = 0;
            getHMDIPD(0, &left, &right);
            return left == 4888 && right == 4888;
        },
        3s));
    EXPECT_EQ(gIpdChanges, changesBefore); // the cut line reached no one
    EXPECT_LT(timedFree(), kPromptFree);
}

// initHMDDevices waiting for the headset's identity when the headset vanishes.
TEST_F(SoakTest, AHeadsetVanishingInTheMiddleOfInitialisation) {
    auto headset = startHeadset();
    headset.command("fault noreply"); // the identity request waits for its deadline of 5 s
    ASSERT_TRUE(headset.sync());
    const auto start = Clock::now();
    auto init = std::async(std::launch::async, [] { return initHMDDevices(); });
    // Most likely the request is at the headset by now; if not, initialisation ends at once all the same.
    std::this_thread::sleep_for(300ms);
    headset.command("hangup");
    ASSERT_EQ(init.wait_for(3s), std::future_status::ready) << "initHMDDevices waited for the deadline";
    init.get();
    EXPECT_LT(Clock::now() - start, 3s);
    headset.command("clear");
    headset.command("plugin");
    // The link keeps running and registers the headset at its next scan; a host that saw no headset
    // may also just initialise again.
    EXPECT_TRUE(waitFor([] { return registered() || initHMDDevices() == 0; }, kRescanLimit));
    EXPECT_LT(timedFree(), kPromptFree);
}

} // namespace
