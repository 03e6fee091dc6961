/*
 * The runtime end to end: liborvix over the real serial link, talking to
 * simulated headsets on ptys found through TETHRA_PORTS. Covers registration,
 * identity and IPD, the IPD and IMU streams reaching the callbacks and
 * getHMDQuaternion, the frame-rate command, disconnects and re-initialisation,
 * and the registry under connects and disconnects racing the exports.
 */
#include "orvix.h"

#include "headset_simulator.h"

#include "orvix_testing/wait_for.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string gPortDir;

std::string
portPath(int id) {
    return gPortDir + "/hmd" + std::to_string(id);
}

// The two panel displays of the simulated headset's default identity (EDID serials
// 4242 and 4243, 135 mm high), standing in landscape, beside a desktop monitor.
const char* const kDisplays = R"({"outputs": [
  {"device": "\\\\.\\DISPLAY1", "friendly": "Generic", "target": 1,
   "rect": {"x": 0, "y": 0, "width": 1920, "height": 1080},
   "mode": {"width": 1920, "height": 1080, "bpp": 32, "hz": 60, "orientation": 0}},
  {"device": "\\\\.\\DISPLAY2", "friendly": "QUORVELIX 1QL", "target": 2,
   "rect": {"x": 1920, "y": 0, "width": 2560, "height": 1440},
   "mode": {"width": 2560, "height": 1440, "bpp": 32, "hz": 60, "orientation": 0},
   "modes": [{"width": 2560, "height": 1440, "hz": 60}],
   "edid": {"manufacturer": "QRV", "product": 4097, "serial": 4242, "width_mm": 68, "height_mm": 135,
            "name": "QUORVELIX 1QL"}},
  {"device": "\\\\.\\DISPLAY3", "friendly": "QUORVELIX 1QR", "target": 3,
   "rect": {"x": 4480, "y": 0, "width": 2560, "height": 1440},
   "mode": {"width": 2560, "height": 1440, "bpp": 32, "hz": 60, "orientation": 0},
   "modes": [{"width": 2560, "height": 1440, "hz": 60}],
   "edid": {"manufacturer": "QRV", "product": 4097, "serial": 4243, "width_mm": 68, "height_mm": 135,
            "name": "QUORVELIX 1QR"}}
]})";

// The serial link reads TETHRA_PORTS at every scan, the display layer ORVIX_DISPLAYS
// once: set both before any thread runs.
class PortEnvironment : public testing::Environment {
public:
    void SetUp() override {
        char pattern[] = "/tmp/orvix-hmdsim-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        gPortDir = pattern;
        const std::string ports = "7=" + portPath(7) + ";8=" + portPath(8);
        ::setenv("TETHRA_PORTS", ports.c_str(), 1);
        const std::string displays = gPortDir + "/displays.json";
        std::ofstream(displays) << kDisplays;
        ::setenv("ORVIX_DISPLAYS", displays.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(gPortDir); }
};
const auto* const gEnvironment = testing::AddGlobalTestEnvironment(new PortEnvironment);

using orvix_testing::waitFor;

// ---- What the callbacks saw ------------------------------------------------------------------

struct Seen {
    std::mutex mutex;
    std::vector<std::pair<int, std::string>> errors;
    std::vector<std::vector<float>>
        ipd; // {kind, index, left, right}; kind 0 raw, 1 metres, 2 screen, 3 percent
    struct Sample {
        int index;
        uint32_t t;
        int64_t arrival;
        uint32_t seq;
        float q[4];
    };
    std::vector<Sample> samples;

    void clear() {
        std::lock_guard lock(mutex);
        errors.clear();
        ipd.clear();
        samples.clear();
    }
    size_t sampleCount() {
        std::lock_guard lock(mutex);
        return samples.size();
    }
    size_t ipdCount() {
        std::lock_guard lock(mutex);
        return ipd.size();
    }
};
Seen gSeen;

void
onError(int index, const char* text) {
    std::lock_guard lock(gSeen.mutex);
    gSeen.errors.emplace_back(index, text);
}

void
onImu(int index, uint32_t t, int64_t arrival, uint32_t seq, float x, float y, float z, float w) {
    std::lock_guard lock(gSeen.mutex);
    gSeen.samples.push_back({index, t, arrival, seq, {x, y, z, w}});
}

void
onIpdRaw(int index, int left, int right) {
    std::lock_guard lock(gSeen.mutex);
    gSeen.ipd.push_back({0, float(index), float(left), float(right)});
}

void
onIpdMetres(int index, float left, float right) {
    std::lock_guard lock(gSeen.mutex);
    gSeen.ipd.push_back({1, float(index), left, right});
}

void
onIpdScreen(int index, float left, float right) {
    std::lock_guard lock(gSeen.mutex);
    gSeen.ipd.push_back({2, float(index), left, right});
}

void
onIpdPercent(int index, float left, float right) {
    std::lock_guard lock(gSeen.mutex);
    gSeen.ipd.push_back({3, float(index), left, right});
}

// ---- Fixture -----------------------------------------------------------------------------------

std::unique_ptr<hmdsim::Simulator>
startHeadset(int id,
             int ipdLeft,
             int ipdRight,
             hmdsim::Motion motion = hmdsim::Motion::Still,
             int leftPanelSn = 4242,
             int rightPanelSn = 4243) {
    hmdsim::Config config;
    config.identity.left.sn = leftPanelSn;
    config.identity.right.sn = rightPanelSn;
    config.ipdLeft = ipdLeft;
    config.ipdRight = ipdRight;
    config.motion = motion;
    auto sim = std::make_unique<hmdsim::Simulator>(config);
    sim->openPty();
    sim->linkTo(portPath(id));
    sim->start();
    return sim;
}

bool
received(const hmdsim::Simulator& sim, const std::string& line) {
    for (const auto& r : sim.received()) {
        if (r.text == line) {
            return true;
        }
    }
    return false;
}

class Runtime : public testing::Test {
protected:
    void SetUp() override {
        gSeen.clear();
        setCallbackError(onError);
        setHMDIMUPrediciton(true);
    }
    void TearDown() override {
        freeHMDDevices();
        setCallbackError(nullptr);
        setCallbackIMU(nullptr);    // fails harmlessly once the registry is empty;
        setCallbackIPD(nullptr);    // the slots are cleared while a headset is
        setCallbackIPDinM(nullptr); // registered in the tests that set them
        setCallbackIPDScreenPos(nullptr);
    }
};

TEST_F(Runtime, RegistersTheHeadsetWithItsIpdAndReportsItsMissingDisplays) {
    auto sim = startHeadset(7, 1300, 2600, hmdsim::Motion::Still, 11, 12);
    ASSERT_EQ(initHMDDevices(), 0);
    EXPECT_STREQ(getHMDLastError(), "No error.");
    EXPECT_EQ(getHMDDeviceCount(), 1);
    {
        std::lock_guard lock(gSeen.mutex);
        // No display shows a panel of this headset.
        EXPECT_EQ(gSeen.errors, (std::vector<std::pair<int, std::string>>{{0, "No left display."},
                                                                          {0, "No right display."}}));
        gSeen.errors.clear();
    }
    int left = 0;
    int right = 0;
    getHMDIPD(0, &left, &right);
    EXPECT_EQ(left, 1300);
    EXPECT_EQ(right, 2600);
    EXPECT_TRUE(received(*sim, "IDENT"));
    EXPECT_TRUE(received(*sim, "IPD"));

    // A second initialisation changes nothing.
    EXPECT_EQ(initHMDDevices(), 1);
    EXPECT_STREQ(getHMDLastError(), "HMD(s) are already initialized.");
    EXPECT_EQ(getHMDDeviceCount(), 1);

    // Index checks: -1 and the count are out of range.
    for (int bad : {-1, 1}) {
        int v = 99;
        getHMDIPD(bad, &v, &v);
        EXPECT_EQ(v, 99);
        EXPECT_STREQ(getHMDLastError(), "Out of range.");
    }
    {
        std::lock_guard lock(gSeen.mutex);
        EXPECT_EQ(gSeen.errors,
                  (std::vector<std::pair<int, std::string>>{{-1, "HMD(s) are already initialized."},
                                                            {-1, "Out of range."},
                                                            {-1, "Out of range."}}));
    }

    // The object of index 0 reads what the flat exports read.
    IHMD* hmd = nullptr;
    ASSERT_EQ(getHMD(0, &hmd), 0);
    ASSERT_NE(hmd, nullptr);
    float a[4];
    float b[4];
    hmd->getOrientation(&a[0], &a[1], &a[2], &a[3]);
    getHMDQuaternion(0, &b[0], &b[1], &b[2], &b[3]);
    EXPECT_EQ(std::vector<float>(a, a + 4), std::vector<float>(b, b + 4));
    EXPECT_EQ(std::vector<float>(a, a + 4), (std::vector<float>{0, 0, 0, 1})); // no sample yet
    float ipdLeft = 0;
    float ipdRight = 0;
    hmd->getIPD(&ipdLeft, &ipdRight);
    EXPECT_NEAR(ipdLeft, 0.0277f, 1e-6f);
    EXPECT_NEAR(ipdRight, 0.029439f, 1e-6f);
    // Without a tracker the position is the fixed head position.
    float p[7];
    hmd->getPositionOrientation(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6]);
    EXPECT_EQ(std::vector<float>(p, p + 3), (std::vector<float>{0, 0, 1.2f}));
    EXPECT_EQ(hmd->initPositionTracker(0, 0), -1);
    float* l = nullptr;
    float* r = nullptr;
    EXPECT_EQ(hmd->initialize(1, nullptr, false), -1); // panels without displays: status 1
    hmd->getDefaultProjectionMatrices(&l, &r);
    EXPECT_NEAR(l[8], -0.38f, 5e-5f); // OpenGL, unscaled: no panel display gave a height
    std::free(l);
    std::free(r);
    delete hmd;
}

TEST_F(Runtime, PairsThePanelsWithTheirDisplaysAndScalesTheProjection) {
    auto sim = startHeadset(7, 1300, 1300);
    ASSERT_EQ(initHMDDevices(), 0);
    {
        std::lock_guard lock(gSeen.mutex);
        EXPECT_TRUE(gSeen.errors.empty());
    }
    char left[32] = {};
    char right[32] = {};
    getHMDMonitors(0, left, right);
    EXPECT_STREQ(left, "\\\\.\\DISPLAY2");
    EXPECT_STREQ(right, "\\\\.\\DISPLAY3");
    int status = -1;
    initRender(0, &status);
    EXPECT_EQ(status, 0);

    // The panels' orientation codes turned their displays: portrait 90 degrees, portrait-flipped 270.
    for (const auto& [device, orientation] : {std::pair{left, 1}, std::pair{right, 3}}) {
        DisplaySettings* settings = getDisplaySettings(device);
        ASSERT_NE(settings, nullptr) << device;
        EXPECT_EQ(settings->orientation, orientation) << device;
        std::free(settings);
    }

    // A 135 mm panel widens the field of view by 135/121 and narrows the lens share by 121/135.
    const float fov = 68.0f * (135.0f / 121.0f);
    const float share = 0.31f * (121.0f / 135.0f);
    float* m = getGLProjectionMatrix(false);
    EXPECT_NEAR(m[5], 1.0f / std::tan(fov * 3.1415927f / 360.0f), 1e-5f);
    EXPECT_NEAR(m[8], 2.0f * share - 1.0f, 1e-5f);
    std::free(m);
    float leftX = 0;
    float rightX = 0;
    getHMDScreenRealOrthoCenter(0, &leftX, &rightX);
    EXPECT_NEAR(leftX, 0.038083f + (0.5f - share), 1e-5f);
    EXPECT_NEAR(rightX, -0.038083f - (0.5f - share), 1e-5f);
}

TEST_F(Runtime, IpdChangesReachEveryCallback) {
    auto sim = startHeadset(7, 4888, 4888);
    ASSERT_EQ(initHMDDevices(), 0);
    setCallbackIPD(onIpdRaw);
    setCallbackIPDinM(onIpdMetres);
    setCallbackIPDScreenPos(onIpdScreen);

    sim->setIpd(1300, 2600);
    sim->sendIpdChange();
    ASSERT_TRUE(waitFor([] { return gSeen.ipdCount() >= 3; }));
    {
        std::lock_guard lock(gSeen.mutex);
        ASSERT_EQ(gSeen.ipd.size(), 3u);
        EXPECT_EQ(gSeen.ipd[0], (std::vector<float>{0, 0, 1300, 2600}));
        EXPECT_EQ(gSeen.ipd[1][0], 1);
        EXPECT_NEAR(gSeen.ipd[1][2], 0.0277f, 1e-6f);
        EXPECT_NEAR(gSeen.ipd[1][3], 0.029439f, 1e-6f);
        EXPECT_EQ(gSeen.ipd[2][0], 2);
        EXPECT_NEAR(gSeen.ipd[2][2], 0.038083f, 1e-6f);
        EXPECT_NEAR(gSeen.ipd[2][3], -0.024286f, 1e-6f);
        gSeen.ipd.clear();
    }
    int left = 0;
    int right = 0;
    getHMDIPD(0, &left, &right);
    EXPECT_EQ(left, 1300);
    EXPECT_EQ(right, 2600);

    // The percent adapter replaces the raw callback and reports screen positions.
    setCallbackIPDinM(nullptr);
    setCallbackIPDScreenPos(nullptr);
    setCallbackScreenPosPercent(0, onIpdPercent);
    sim->setIpd(1300, 1300);
    sim->sendIpdChange();
    // A second change is delivered after everything the first one caused: once its report is
    // in, nothing else can still arrive for the first.
    sim->sendIpdChange();
    ASSERT_TRUE(waitFor([] { return gSeen.ipdCount() >= 2; }));
    std::lock_guard lock(gSeen.mutex);
    ASSERT_EQ(gSeen.ipd.size(), 2u);
    EXPECT_EQ(gSeen.ipd[0], gSeen.ipd[1]);
    EXPECT_EQ(gSeen.ipd[0][0], 3);
    EXPECT_NEAR(gSeen.ipd[0][2], 0.038083f, 1e-6f);
    EXPECT_NEAR(gSeen.ipd[0][3], -0.038083f, 1e-6f);
}

TEST_F(Runtime, TheImuStreamReachesTheCallbackAndTheQuaternion) {
    auto sim = startHeadset(7, 4888, 4888, hmdsim::Motion::Yaw);
    ASSERT_EQ(initHMDDevices(), 0);
    setCallbackIMU(onImu);
    ASSERT_TRUE(setHMDIMU(0, true));
    EXPECT_TRUE(received(*sim, "IMU {\"enabled\":true,\"mag_enabled\":false,\"reset\":false}"));
    ASSERT_TRUE(waitFor([] { return gSeen.sampleCount() >= 50; }));
    // Switching off waits for the headset's answer, which follows its last sample.
    ASSERT_TRUE(setHMDIMU(0, false));

    Seen::Sample last;
    {
        std::lock_guard lock(gSeen.mutex);
        const auto& s = gSeen.samples;
        for (size_t i = 1; i < s.size(); ++i) {
            EXPECT_EQ(s[i].index, 0);
            EXPECT_EQ(s[i].seq, s[i - 1].seq + 1);
            EXPECT_GT(s[i].t, s[i - 1].t);
            EXPECT_GE(s[i].arrival, s[i - 1].arrival);
        }
        last = s.back();
    }
    const float norm = std::sqrt(last.q[0] * last.q[0] + last.q[1] * last.q[1] + last.q[2] * last.q[2] +
                                 last.q[3] * last.q[3]);
    EXPECT_NEAR(norm, 1.0f, 1e-5f);
    EXPECT_NE(last.q[1], 0.0f); // turning about y

    // Without prediction: the latest sample as it arrived.
    setHMDIMUPrediciton(false);
    float q[4];
    getHMDQuaternion(0, &q[0], &q[1], &q[2], &q[3]);
    EXPECT_EQ(std::vector<float>(q, q + 4), std::vector<float>(last.q, last.q + 4));

    // With prediction the turn goes on past the latest sample.
    setHMDIMUPrediciton(true);
    getHMDQuaternion(0, &q[0], &q[1], &q[2], &q[3]);
    EXPECT_GT(std::atan2(q[1], q[3]), std::atan2(last.q[1], last.q[3]));

    EXPECT_FALSE(setHMDIMUmag(0, true));
    EXPECT_TRUE(resetHMDIMU(0));
    EXPECT_TRUE(received(*sim, "IMU {\"enabled\":true,\"mag_enabled\":false,\"reset\":true}"));
    ASSERT_TRUE(setHMDIMU(0, false));
}

// The image of a double as the headset writes it: the decimal value of its 64-bit pattern.
std::string
bitImage(double value) {
    return std::to_string(std::bit_cast<uint64_t>(value));
}

std::string
imuLine(const std::string& w, const std::string& x, const std::string& y, const std::string& z, int seq) {
    return "[IMU] {\"data\":{\"w\":\"" + w + "\",\"x\":\"" + x + "\",\"y\":\"" + y + "\",\"z\":\"" + z +
           "\",\"seq\":" + std::to_string(seq) + ",\"t\":" + std::to_string(1000 * seq) + "}}\r\n";
}

std::vector<uint32_t>
sampleSeqs() {
    std::lock_guard lock(gSeen.mutex);
    std::vector<uint32_t> seqs;
    for (const auto& s : gSeen.samples) {
        seqs.push_back(s.seq);
    }
    return seqs;
}

// A sample with an infinite, NaN or out-of-range component never reaches the host: the
// orientation stays the last good sample, and the prediction from it stays finite.
TEST_F(Runtime, NonFiniteImuSamplesAreDropped) {
    auto sim = startHeadset(7, 4888, 4888);
    ASSERT_EQ(initHMDDevices(), 0);
    setCallbackIMU(onImu);
    setCallbackIPD(onIpdRaw);
    setHMDIMUPrediciton(false);

    const std::string zero = bitImage(0.0);
    sim->sendRaw(imuLine(bitImage(0.8), bitImage(0.6), zero, zero, 1));
    ASSERT_TRUE(waitFor([] { return gSeen.sampleCount() == 1; }));
    sim->sendRaw(imuLine("0x7ff0000000000000", zero, zero, zero, 2));
    sim->sendRaw(imuLine(bitImage(0.8), bitImage(std::nan("")), zero, zero, 3));
    sim->sendRaw(imuLine(bitImage(0.8), zero, bitImage(-1e300), zero, 4));
    // The link delivers a headset's lines in order: once this IPD change is reported, the
    // samples before it have been handled.
    sim->sendIpdChange();
    ASSERT_TRUE(waitFor([] { return gSeen.ipdCount() == 1; }));
    float q[4];
    getHMDQuaternion(0, &q[0], &q[1], &q[2], &q[3]);
    EXPECT_EQ(std::vector<float>(q, q + 4), (std::vector<float>{0.6f, 0.0f, 0.0f, 0.8f}));
    EXPECT_EQ(sampleSeqs(), (std::vector<uint32_t>{1}));

    sim->sendRaw(imuLine(bitImage(0.8), zero, bitImage(0.6), zero, 5));
    ASSERT_TRUE(waitFor([] { return gSeen.sampleCount() == 2; }));
    EXPECT_EQ(sampleSeqs(), (std::vector<uint32_t>{1, 5}));
    setHMDIMUPrediciton(true);
    getHMDQuaternion(0, &q[0], &q[1], &q[2], &q[3]);
    for (float component : q) {
        EXPECT_TRUE(std::isfinite(component));
    }
    setCallbackIPD(nullptr);
}

// A headset that hangs up and comes back (a wiggled cable) returns whole: identity, IPD and
// panel displays are read again, and the orientation stream it had on is switched on again.
TEST_F(Runtime, AReturningHeadsetComesBackWithItsIpdDisplaysAndStream) {
    auto sim = startHeadset(7, 4888, 4888, hmdsim::Motion::Yaw);
    ASSERT_EQ(initHMDDevices(), 0);
    setCallbackIMU(onImu);
    ASSERT_TRUE(setHMDIMU(0, true));
    ASSERT_TRUE(waitFor([] { return gSeen.sampleCount() >= 10; }));

    sim->hangUp();
    ASSERT_TRUE(waitFor([] { return getHMDDeviceCount() == 0; }));
    sim->setIpd(4000, 4100);
    gSeen.clear();
    sim->plugIn();
    ASSERT_TRUE(waitFor([] { return getHMDDeviceCount() == 1; }));

    // Samples flow again without the host asking for them.
    EXPECT_TRUE(waitFor([] { return gSeen.sampleCount() >= 10; }));
    int left = 0;
    int right = 0;
    getHMDIPD(0, &left, &right);
    EXPECT_EQ(left, 4000);
    EXPECT_EQ(right, 4100);
    char leftMonitor[32] = {};
    char rightMonitor[32] = {};
    getHMDMonitors(0, leftMonitor, rightMonitor);
    EXPECT_STREQ(leftMonitor, "\\\\.\\DISPLAY2");
    EXPECT_STREQ(rightMonitor, "\\\\.\\DISPLAY3");
    const auto lines = sim->received();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const auto& r) { return r.text == "IDENT"; }), 2);
    ASSERT_TRUE(setHMDIMU(0, false));
}

TEST_F(Runtime, FramerateCommandsReachTheHeadset) {
    auto sim = startHeadset(7, 4888, 4888);
    ASSERT_EQ(initHMDDevices(), 0);
    setHMDFramerate(0, 90);
    setHMDFramerate(0, 60);
    EXPECT_TRUE(received(*sim, "LCD_RESOLUTION {\"resolution\": 2}"));
    EXPECT_TRUE(received(*sim, "LCD_RESOLUTION {\"resolution\": 0}"));
}

TEST_F(Runtime, ADisconnectMovesTheIndexesBehindItDown) {
    auto first = startHeadset(7, 1111, 1111);
    auto second = startHeadset(8, 2222, 2222);
    ASSERT_EQ(initHMDDevices(), 0);
    ASSERT_EQ(getHMDDeviceCount(), 2);
    int left = 0;
    int right = 0;
    getHMDIPD(1, &left, &right);
    EXPECT_EQ(left, 2222);

    first->hangUp();
    ASSERT_TRUE(waitFor([] { return getHMDDeviceCount() == 1; }));
    getHMDIPD(0, &left, &right);
    EXPECT_EQ(left, 2222);

    // Plugged in again, it comes back behind, and its identity and IPD follow.
    first->plugIn();
    ASSERT_TRUE(waitFor([] { return getHMDDeviceCount() == 2; }));
    EXPECT_TRUE(waitFor([&] {
        getHMDIPD(1, &left, &right);
        return left == 1111;
    }));
    getHMDIPD(0, &left, &right);
    EXPECT_EQ(left, 2222);
}

TEST_F(Runtime, InitialisesAgainAfterBeingFreed) {
    auto sim = startHeadset(7, 1300, 1300);
    ASSERT_EQ(initHMDDevices(), 0);
    freeHMDDevices();
    EXPECT_EQ(getHMDDeviceCount(), 0);
    EXPECT_EQ(initHMDDevices(), 0);
    EXPECT_EQ(getHMDDeviceCount(), 1);
    int status = -1;
    initHMDRender(0, &status);
    EXPECT_EQ(status, 0); // both panels have their displays
    shutdownHmd(0);       // switches the IMU off and frees the registry
    EXPECT_EQ(getHMDDeviceCount(), 0);
}

// Host threads call the exports while the headsets stream, change their IPD and come and go.
TEST_F(Runtime, ExportsRaceConnectsAndDisconnectsSafely) {
    hmdsim::Config config;
    config.ipdChangeEvery = 3ms;
    config.motion = hmdsim::Motion::Nod;
    hmdsim::Simulator flaky(config);
    flaky.openPty();
    flaky.linkTo(portPath(7));
    flaky.start();
    auto steady = startHeadset(8, 2222, 2222, hmdsim::Motion::Yaw);
    ASSERT_EQ(initHMDDevices(), 0);
    setCallbackIMU(onImu);
    setCallbackIPD(onIpdRaw);
    setHMDIMU(0, true);
    setHMDIMU(1, true);

    std::atomic<bool> stop{false};
    std::atomic<long> calls{0};
    auto host = [&] {
        while (!stop.load()) {
            const int count = getHMDDeviceCount();
            for (int i = -1; i <= count; ++i) {
                float q[4];
                int raw[2];
                float m[2];
                getHMDQuaternion(i, &q[0], &q[1], &q[2], &q[3]);
                getHMDIPD(i, &raw[0], &raw[1]);
                getHMDIPDScreenPos(i, &m[0], &m[1]);
                float* matrix = getGLProjectionMatrixAt(i, i & 1);
                std::free(matrix);
                IHMD* hmd = nullptr;
                if (getHMD(i, &hmd) == 0) {
                    hmd->getOrientation(&q[0], &q[1], &q[2], &q[3]);
                    delete hmd;
                }
                ++calls;
            }
        }
    };
    std::thread hostA(host);
    std::thread hostB(host);
    for (int round = 0; round < 4; ++round) {
        flaky.hangUp();
        ASSERT_TRUE(waitFor([] { return getHMDDeviceCount() == 1; }));
        flaky.plugIn();
        ASSERT_TRUE(waitFor([] { return getHMDDeviceCount() == 2; }));
    }
    stop = true;
    hostA.join();
    hostB.join();
    EXPECT_GT(calls.load(), 0);
    EXPECT_GT(gSeen.sampleCount(), 0u);
    setCallbackIMU(nullptr);
    setCallbackIPD(nullptr);
}

} // namespace
