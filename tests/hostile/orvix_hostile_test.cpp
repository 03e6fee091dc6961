/*
 * liborvix under hostile callers: every export with null pointers, negative and
 * huge indexes and odd values, before initHMDDevices, with a simulated headset,
 * after freeHMDDevices, and with init and free called twice. A crash, a
 * sanitizer report or a leak fails the test; where an export documents its
 * answer to a bad argument, the answer is checked too.
 */
#include "orvix.h"
#include "orvix_text.h"

#include "headset_simulator.h"

#include "orvix_testing/wait_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The temporary folder is shared by the environment, which creates and removes it, and by
// plugInHeadset, which links the headset's pty inside it.
std::string gFolder;

// A headset on a pty announced as COM7, and one desktop display (no X server is touched).
class HostileEnvironment : public testing::Environment {
public:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in this array in place, so the array must be writable. If it
        // fails there is nowhere to put the files, so the run aborts.
        char pattern[] = "/tmp/orvix-hostile-XXXXXX";
        if (!::mkdtemp(pattern))
            std::abort();
        gFolder = pattern;
        ::setenv("TETHRA_PORTS", ("7=" + gFolder + "/hmd7").c_str(), 1);
        // The single output uses the same display device name that the setDisplaySettings and
        // MonitorSerial calls below pass in.
        std::ofstream(gFolder + "/displays.json") << R"({"outputs": [{"device": "\\\\.\\DISPLAY1",
            "target": 1, "rect": {"x": 0, "y": 0, "width": 1920, "height": 1080},
            "mode": {"width": 1920, "height": 1080, "bpp": 32, "hz": 60, "orientation": 0}}]})";
        ::setenv("ORVIX_DISPLAYS", (gFolder + "/displays.json").c_str(), 1);
        ::unsetenv("ORVIXT_VR_SCENE");
        ::unsetenv("DISPLAY");
    }
    // remove_all deletes the folder along with the display file and the pty link.
    void TearDown() override { std::filesystem::remove_all(gFolder); }
};
// Registered during static initialisation, so SetUp runs before any test. gtest takes ownership of
// the environment object.
const auto* const gEnvironment = testing::AddGlobalTestEnvironment(new HostileEnvironment);

// The indexes mix valid ones (0, 1) with negative, boundary and extreme values.
constexpr int kIndexes[] = {-1, INT_MIN, 0, 1, 16, 1000, INT_MAX};

struct Call {
    const char* name;
    // Each lambda gets one index from kIndexes. Calls that take no index ignore it.
    std::function<void(int index)> run;
};

// Calls that read, write into the caller's memory or change a setting; none ends the session.
const std::vector<Call>&
everyCall() {
    // The static table is built on first use and reused by every phase.
    static const std::vector<Call> calls = {
        // Registry and errors
        {"getHMDDeviceCount", [](int) { getHMDDeviceCount(); }},
        {"getHMD",
         [](int i) {
             // A null out-pointer must be refused with −1.
             EXPECT_EQ(getHMD(i, nullptr), -1);
             // The out-pointer starts as a non-null marker, so a failing call is seen to clear it
             // to nullptr.
             IHMD* hmd = reinterpret_cast<IHMD*>(1);
             // On success the wrapper's methods are called with real outputs and with nulls. The
             // caller owns the wrapper and deletes it.
             if (getHMD(i, &hmd) == 0) {
                 float a = 0, b = 0, c = 0, d = 0;
                 hmd->getIPD(&a, &b);
                 hmd->getOrientation(&a, &b, &c, &d);
                 hmd->getIPD(nullptr, nullptr);
                 hmd->getOrientation(nullptr, nullptr, nullptr, nullptr);
                 hmd->getPositionOrientation(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
                 hmd->getProjectionMatrices(nullptr, nullptr, 0.1f, 100.0f);
                 hmd->getDefaultProjectionMatrices(nullptr, nullptr);
                 hmd->drawLR(nullptr, nullptr);
                 delete hmd;
             } else {
                 EXPECT_EQ(hmd, nullptr);
             }
         }},
        {"getHMDLastError", [](int) { EXPECT_NE(getHMDLastError(), nullptr); }},
        {"setCallbackError", [](int) { setCallbackError(nullptr); }},
        {"getVersion", [](int) { getVersion(); }},
        {"initHMDDevice", [](int i) { initHMDDevice(i, nullptr); }},
        {"initHMDRender",
         [](int i) {
             int status = 0;
             initHMDRender(i, &status);
         }},
        // Orientation
        {"getHMDQuaternion",
         [](int i) {
             getHMDQuaternion(i, nullptr, nullptr, nullptr, nullptr);
             float x = 0, y = 0, z = 0, w = 0;
             // Mixing null and non-null outputs checks that each output is handled on its own.
             getHMDQuaternion(i, &x, nullptr, &z, nullptr);
             getHMDQuaternion(i, &x, &y, &z, &w);
         }},
        {"setHMDIMUPrediciton", [](int i) { setHMDIMUPrediciton(i % 2 == 0); }},
        {"setHMDIMU", [](int i) { setHMDIMU(i, false); }},
        {"setHMDTracking", [](int i) { setHMDTracking(i, false); }},
        {"setHMDIMUmag", [](int i) { setHMDIMUmag(i, true); }},
        {"setCallbackIMU", [](int) { setCallbackIMU(nullptr); }},
        {"setCallbackIMUwithTime", [](int i) { setCallbackIMUwithTime(i, nullptr); }},
        {"setCallbackButtons", [](int i) { setCallbackButtons(i, nullptr); }},
        {"setHmdSensor", [](int i) { setHmdSensor(i, UINT_MAX); }},
        {"getNow", [](int) { getNow(); }},
        // IPD and panel
        {"getHMDIPD", [](int i) { getHMDIPD(i, nullptr, nullptr); }},
        {"getHMDIPDinM", [](int i) { getHMDIPDinM(i, nullptr, nullptr); }},
        {"getHMDIPDScreenPos", [](int i) { getHMDIPDScreenPos(i, nullptr, nullptr); }},
        {"setCallbackIPD", [](int) { setCallbackIPD(nullptr); }},
        {"setCallbackIPDinM", [](int) { setCallbackIPDinM(nullptr); }},
        {"setCallbackIPDScreenPos", [](int) { setCallbackIPDScreenPos(nullptr); }},
        {"getOffset",
         [](int i) {
             getOffset(i, i, nullptr);
             float out = 0;
             getOffset(i, i, &out);
         }},
        {"setHMDFramerate", [](int i) { setHMDFramerate(i, i); }},
        {"getHMDResolutionFramerate", [](int i) { getHMDResolutionFramerate(i, nullptr, nullptr, nullptr); }},
        {"getWindowParameters", [](int i) { getWindowParameters(i, nullptr, nullptr, nullptr, nullptr); }},
        {"sendQuorvelixCommand",
         [](int i) {
             // Both a null command and an empty one are sent.
             sendQuorvelixCommand(i, nullptr);
             sendQuorvelixCommand(i, "");
         }},
        {"render switches",
         [](int i) {
             // i % 2 is −1 for i = −1, so these switches also receive a negative value.
             setNewApproach(i % 2);
             txtoff(i % 2);
             setUnity(i % 2);
             setUnreal(i % 2);
         }},
        {"direct mode",
         [](int i) {
             setKyvDirectMode(i % 2); // no driver is named: refused, and direct mode stays off
             isKyvDirectMode();
             // The cast wraps: −1 and INT_MAX become 255, 1000 becomes 232, and INT_MIN becomes 0.
             setHMDDirectMode(i, static_cast<uint8_t>(i));
         }},
        // Projection
        {"getProjMatrix", [](int i) { getProjMatrix(i % 2, 0, 0, 0, 0, nullptr); }},
        {"getGLProjMatrixAt", [](int i) { getGLProjMatrixAt(i, true, 90, 1, 1, 0, nullptr); }},
        {"getGLProjectionMatrix…",
         [](int i) {
             // The returned buffers are freed with std::free, which does nothing on nullptr, so
             // failed calls that return null pass through.
             std::free(getGLProjectionMatrix(i % 2));
             std::free(getGLProjectionMatrixNearFar(i % 2, 0, 0));
             std::free(getGLProjectionMatrixAt(i, true));
             // A near plane equal to the far plane (5, 5) is a degenerate projection.
             std::free(getGLProjectionMatrixNearFarAt(i, false, 5, 5));
         }},
        {"getGLProjectionMatrices",
         [](int i) {
             getGLProjectionMatrices(i, nullptr, nullptr, 0.1f, 100);
             float* left = nullptr;
             float* right = nullptr;
             // The outputs start as null so the frees below are valid whether or not the call
             // filled them.
             getGLProjectionMatrices(i, &left, &right, 0.1f, 100);
             std::free(left);
             std::free(right);
         }},
        {"getProjMatrixSk", [](int i) { std::free(getProjMatrixSk(i % 2, 1, 1)); }},
        {"adjustPerceivedSizeLH",
         [](int i) {
             adjustPerceivedSizeLH(0, 0, 0);
             // Zeros and a negative first value with a reversed range stand in as odd inputs.
             adjustPerceivedSizeLHAt(i, -1, 10, 1);
         }},
        {"getProjMatrixLH",
         [](int i) {
             getProjMatrixLH(i % 2, nullptr);
             float* matrix = nullptr;
             getProjMatrixLH(i % 2, &matrix);
         }},
        {"getDXProjectionMatrix…",
         [](int i) {
             // Sixteen floats hold one 4×4 matrix. Each export is called once with null and once
             // with this buffer.
             float out[16];
             getDXProjectionMatrix(nullptr, i, true);
             getDXProjectionMatrix(out, i, true);
             getDXProjectionMatrixNearFar(nullptr, i, false, 1, 1);
             getDXProjectionMatrixNearFar(out, i, false, 1, 1);
             getDX11ProjectionMatrix(nullptr, i % 2);
             getDX11ProjectionMatrix(out, i % 2);
         }},
        {"getDXProjectionMatricesLH",
         [](int i) {
             getDXProjectionMatricesLH(i, nullptr, nullptr, 1, 1);
             float* left = nullptr;
             float* right = nullptr;
             getDXProjectionMatricesLH(i, &left, &right, 1, 1);
             std::free(left);
             std::free(right);
         }},
        {"getHMDScreenRealOrthoCenter", [](int i) { getHMDScreenRealOrthoCenter(i, nullptr, nullptr); }},
        // Rendering entry points, with no graphics device and no X server
        {"initRender", [](int i) { initRender(i, nullptr); }},
        {"attachDevice",
         [](int i) {
             void* noContext = nullptr;
             attachDevice(i, 2, nullptr);
             attachDevice(i, 2, &noContext);
             attachDevice(i, 1, nullptr);
             // The device type is also taken from the index, so out-of-range types are covered.
             attachDevice(i, i, &noContext);
             attachHMDGfxDevice(i, 1, nullptr);
             attachDeviceNM(i, 0, nullptr);
             attachDeviceNM(i, i, &noContext); // no panel display: the pointer is never used
         }},
        {"draw…",
         [](int i) {
             drawImageLR(i, nullptr, nullptr);
             drawHMDImageLR(i, nullptr, nullptr);
             drawHMDImage(i, nullptr);
             DrawImage(i, nullptr);
             drawImageLRnoW(i, nullptr, nullptr);
             Sync(i);
             forceHMDDXGIColorFormat(i, i);
             testHMDSync(i, true);
             // With no graphics device, no index may report itself as a renderer.
             EXPECT_FALSE(isRenderer(i));
         }},
        {"FW1CreateFactory",
         [](int i) {
             // An ASSERT inside this lambda returns only from the lambda, so the remaining calls
             // still run.
             EXPECT_EQ(FW1CreateFactory(FW1_VERSION, nullptr), E_POINTER);
             IFW1Factory* factory = reinterpret_cast<IFW1Factory*>(1);
             // Any kIndexes value used as the version is expected to be refused with E_INVALIDARG,
             // and the out-pointer marker cleared.
             EXPECT_EQ(FW1CreateFactory(static_cast<UINT32>(i), &factory), E_INVALIDARG);
             EXPECT_EQ(factory, nullptr);
             ASSERT_EQ(FW1CreateFactory(FW1_VERSION, &factory), S_OK);
             IFW1FontWrapper* font = reinterpret_cast<IFW1FontWrapper*>(1);
             // With a null device, the font wrapper is refused and its marker is cleared. The
             // factory's Release balances the successful create.
             EXPECT_EQ(factory->CreateFontWrapper(nullptr, L"Calibri", &font), E_INVALIDARG);
             EXPECT_EQ(font, nullptr);
             factory->Release();
         }},
        {"time warp",
         [](int i) {
             setTimeWarp(i);
             getTimeWarp(nullptr);
             // mode starts at −7 so it is not a plausible value before the call.
             int mode = -7;
             getTimeWarp(&mode);
             setHMDTimeWarp(i, i);
             // Time warp is set back to 0 before the next call runs.
             setTimeWarp(0);
         }},
        {"getwrp", [](int) { EXPECT_NE(getwrp(), nullptr); }},
        {"getGLWarping",
         [](int) {
             // The null out-pointer and the no-context case both return −1.
             EXPECT_EQ(getGLWarping(nullptr), -1);
             WarpingGL* warping = reinterpret_cast<WarpingGL*>(1);
             EXPECT_EQ(getGLWarping(&warping), -1); // no context is current
             EXPECT_EQ(warping, nullptr);
         }},
        // Position tracking (no VR system)
        {"initHMDPositionTracker", [](int i) { initHMDPositionTracker(i, i); }},
        {"getHMDPosition", [](int i) { getHMDPosition(i, nullptr, nullptr, nullptr); }},
        {"getHMDPositionOrientation",
         [](int i) {
             getHMDPositionOrientation(i, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
         }},
        {"setHMDPositionCalibration", [](int) { setHMDPositionCalibration(); }},
        // Displays
        {"getDisplaySettings",
         [](int) {
             std::free(getDisplaySettings(nullptr));
             // An empty device name must give null, while the null-name results are simply freed.
             EXPECT_EQ(getDisplaySettings(""), nullptr);
             std::free(getDisplaySettingsUnity(nullptr));
             std::free(getDisplaySettingsPUnity());
         }},
        {"setDisplaySettings",
         [](int) {
             EXPECT_EQ(setDisplaySettings(nullptr, nullptr), ORVIX_DISP_CHANGE_FAILED);
             // A known device with null settings fails, as do settings with width −1 and height
             // INT_MAX.
             EXPECT_EQ(setDisplaySettings("\\\\.\\DISPLAY1", nullptr), ORVIX_DISP_CHANGE_FAILED);
             DisplaySettings odd{};
             odd.width = -1;
             odd.height = INT_MAX;
             EXPECT_EQ(setDisplaySettings("\\\\.\\DISPLAY1", &odd), ORVIX_DISP_CHANGE_FAILED);
         }},
        {"getDisplaysAndSettings",
         [](int) {
             EXPECT_EQ(getDisplaysAndSettings(nullptr), nullptr);
             // count starts at −1, and the returned list is freed whatever the count ends as.
             int count = -1;
             std::free(getDisplaysAndSettings(&count));
         }},
        {"getHMDMonitors",
         [](int i) {
             getHMDMonitors(i, nullptr, nullptr);
             char left[32];
             // Only the left name gets a 32-byte buffer, and the right stays null.
             getHMDMonitors(i, left, nullptr);
         }},
        {"checkAndSetAllHMDDevices", [](int) { checkAndSetAllHMDDevices(); }},
        {"MonitorSerial",
         [](int) {
             EXPECT_FALSE(MonitorSerial(nullptr, nullptr, nullptr, nullptr));
             // A null name and a name matching no display both give false.
             EXPECT_FALSE(MonitorSerial(L"none", nullptr, nullptr, nullptr));
             unsigned serial = 0;
             MonitorSerial(L"\\\\.\\DISPLAY1", &serial, nullptr, nullptr);
         }},
        {"MonitorSerial2",
         [](int) {
             MonitorSerial2(nullptr, nullptr, nullptr, nullptr);
             char** names = nullptr;
             unsigned* serials = nullptr;
             unsigned* heights = nullptr;
             int count = 0;
             // The name array holds count separately allocated strings. Each is freed, then the
             // three arrays themselves.
             MonitorSerial2(&names, &serials, &count, &heights);
             for (int n = 0; n < count; ++n)
                 std::free(names[n]);
             std::free(names);
             std::free(serials);
             std::free(heights);
         }},
    };
    return calls;
}

void
callEverything() {
    // Every call runs with every index. SCOPED_TRACE adds the call name and index to any failure
    // message.
    for (const Call& call : everyCall())
        for (int index : kIndexes) {
            SCOPED_TRACE(std::string(call.name) + " index " + std::to_string(index));
            call.run(index);
        }
}

// The calls that end a headset's or the whole session, with every index.
void
endEverything() {
    // All five ending calls run for each index before the whole session is freed once.
    for (int index : kIndexes) {
        shutdownHmd(index);
        freeHMDDevice(index);
        shutdownWHmd(index);
        shutdownHmdNM(index);
        suspendRender(index, true);
    }
    freeHMDDevices();
}

std::unique_ptr<hmdsim::Simulator>
plugInHeadset() {
    // The simulator opens a pty, links it at the path mapped to port 7, and starts answering. The
    // returned pointer keeps it alive for the test.
    auto headset = std::make_unique<hmdsim::Simulator>();
    headset->openPty();
    headset->linkTo(gFolder + "/hmd7");
    headset->start();
    return headset;
}

TEST(HostileCallers, EveryExportBeforeInitWithAHeadsetAfterFreeAndTwice) {
    {
        SCOPED_TRACE("before initHMDDevices");
        callEverything();
        // Each phase ends with endEverything, so the next phase starts from a freed session.
        endEverything();
    }
    // The headset stays plugged in for the rest of the test.
    const auto headset = plugInHeadset();
    {
        SCOPED_TRACE("with a headset");
        initHMDDevices();
        initHMDDevices(); // twice: the registry is rebuilt, not doubled
        // One simulated headset must give exactly one registered device.
        ASSERT_EQ(getHMDDeviceCount(), 1);
        callEverything();
        endEverything();
        // endEverything must leave no device registered.
        EXPECT_EQ(getHMDDeviceCount(), 0);
    }
    {
        SCOPED_TRACE("after freeHMDDevices");
        callEverything();
        endEverything();
        // freeHMDDevices has already run inside endEverything, so this is a second free in a row.
        freeHMDDevices();
    }
    {
        SCOPED_TRACE("callbacks set and cleared while initialised");
        setCallbackScreenPosPercent(0, nullptr); // initialises, then installs its adapter
        setCallbackScreenPosPercent(INT_MIN, nullptr);
        // The headset is still plugged in, so initialising again through the callback setter finds
        // it.
        EXPECT_EQ(getHMDDeviceCount(), 1);
        endEverything();
    }
}

// Four host threads read while the headset hangs up and comes back: every read stays safe
// (ThreadSanitizer checks the sharing) and the headset is registered again each time.
TEST(HostileCallers, FourThreadsReadWhileTheHeadsetComesAndGoes) {
    const auto headset = plugInHeadset();
    initHMDDevices();
    ASSERT_EQ(getHMDDeviceCount(), 1);
    // The IMU of device 0 is switched on before the readers start.
    setHMDIMU(0, true);

    std::atomic<bool> stop{false};
    std::atomic<long> reads{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&, t] {
            while (!stop.load()) {
                // Threads 0 and 2 read index 0, thread 1 reads index 1, and thread 3 reads −1, so
                // one reader always uses an invalid index.
                const int index = (t == 3) ? -1 : t % 2;
                float x, y, z, w;
                getHMDQuaternion(index, &x, &y, &z, &w);
                int left = 0, right = 0;
                getHMDIPD(index, &left, &right);
                float l = 0, r = 0;
                getHMDIPDinM(index, &l, &r);
                getHMDIPDScreenPos(index, &l, &r);
                char monitors[2][32];
                getHMDMonitors(index, monitors[0], monitors[1]);
                std::free(getGLProjectionMatrixAt(index, t % 2 == 0));
                getHMDDeviceCount();
                getHMDLastError();
                IHMD* hmd = nullptr;
                // Each successful getHMD gives a wrapper this thread owns and deletes.
                if (getHMD(index, &hmd) == 0) {
                    hmd->getOrientation(&x, &y, &z, &w);
                    delete hmd;
                }
                reads.fetch_add(1);
            }
        });

    // Five hang-up and plug-in cycles. Each waits up to 10 s for the count to reach 0 and then 1
    // again while the readers keep going.
    for (int cycle = 0; cycle < 5; ++cycle) {
        headset->hangUp();
        EXPECT_TRUE(orvix_testing::waitFor([] { return getHMDDeviceCount() == 0; }, std::chrono::seconds(10)))
            << "cycle " << cycle;
        headset->plugIn();
        EXPECT_TRUE(orvix_testing::waitFor([] { return getHMDDeviceCount() == 1; }, std::chrono::seconds(10)))
            << "cycle " << cycle;
    }
    // stop must be set before join, or the readers would loop forever.
    stop = true;
    for (auto& reader : readers)
        reader.join();
    // A positive count shows that the readers really ran during the cycles.
    EXPECT_GT(reads.load(), 0);
    freeHMDDevices();
}

} // namespace
