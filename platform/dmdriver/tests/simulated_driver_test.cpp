/*
 * The simulated direct-mode driver through the driver layer: configuration,
 * statuses, displays and modes, acquire, private surfaces shared with a
 * caller's device, the flip log, the frame event, vertical blanks, and what
 * release does (the dump, the timer stopping, waiters woken).
 */
#include "dm_driver.h"
#include "sim_config.h"

#include <orvix_gfx.h>
#include <png.h>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace platform::dmdriver;

/* ------------------------------------------------------------- Fixture */

class SimulatedDriver : public ::testing::Test {
protected:
    // Each test gets its own temporary folder and call log and runs without ORVIX_DMSIM and
    // ORVIX_DMSIM_DUMP. It also finds the simulation's two test hooks in the library the driver
    // layer loaded.
    void SetUp() override {
        const char* path = std::getenv("ORVIX_DMSIM_PATH");
        ASSERT_NE(path, nullptr);
        char pattern[] = "/tmp/dmsim-test-XXXXXX";
        // mkdtemp replaces the X's in pattern itself, so pattern then names the folder it created.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        log_ = folder_ / "calls.log";
        setenv("ORVIX_DMSIM_LOG", log_.c_str(), 1);
        unsetenv("ORVIX_DMSIM");
        unsetenv("ORVIX_DMSIM_DUMP");
        driver_ = Driver::load(path, log);
        ASSERT_NE(driver_, nullptr);
        // RTLD_NOLOAD only returns a handle to the library that is already loaded, and dlclose
        // drops just that extra reference, so the hook pointers stay usable only while something
        // else keeps the library loaded.
        void* library = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(library, nullptr);
        reset_ = reinterpret_cast<void (*)()>(dlsym(library, "orvix_dmsim_reset"));
        timeline_ = reinterpret_cast<size_t (*)(uint32_t, int, int64_t*, size_t)>(
            dlsym(library, "orvix_dmsim_timeline"));
        dlclose(library);
        ASSERT_TRUE(reset_ && timeline_);
        // The simulation read the environment when the library first loaded, possibly in an
        // earlier test. Resetting makes it pick up this test's log path and drop any configuration
        // left over.
        reset_();
    }
    void TearDown() override {
        if (reset_)
            reset_(); // releases whatever a failed test left acquired
        fs::remove_all(folder_);
    }

    // The temporary stream is flushed and closed at the end of its statement, so the file is
    // complete before reset reads the environment and loads it.
    void configure(const std::string& json) {
        std::ofstream(folder_ / "sim.json") << json;
        setenv("ORVIX_DMSIM", (folder_ / "sim.json").c_str(), 1);
        reset_();
    }
    std::vector<std::string> logLines() const {
        std::ifstream file(log_);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }
    // Enables direct mode and gives the enumerated records.
    std::vector<DisplayRecord> enabledDisplays() {
        EXPECT_EQ(driver_->enableDirectMode(), kStatusOk);
        uint32_t count = 0;
        // Counting first sizes the buffer, and the vector is then cut to whatever count the
        // enumeration leaves.
        EXPECT_EQ(driver_->displayCount(&count), kStatusOk);
        std::vector<DisplayRecord> records(count);
        EXPECT_EQ(driver_->enumerateDisplays(&count, records.data()), kStatusOk);
        records.resize(count);
        return records;
    }
    ModeEntry firstMode(uint32_t displayId) {
        uint32_t count = 0;
        EXPECT_EQ(driver_->modeCount(displayId, &count), kStatusOk);
        // Entries are pre-filled with kModeEntryVersion because the driver refuses a mode entry
        // whose version is not set, as the zeroed entry in the listing test shows.
        std::vector<ModeEntry> modes(count, ModeEntry{kModeEntryVersion, 0, 0, 0, 0, 0, {}});
        EXPECT_EQ(driver_->displayModes(displayId, &count, modes.data()), kStatusOk);
        // With no modes the result is a zeroed entry.
        return modes.empty() ? ModeEntry{} : modes.front();
    }
    size_t timeline(uint32_t displayId, int kind, std::vector<int64_t>* out = nullptr) {
        // A first call with no buffer only gives the total, and the second copies up to that many.
        // In TimelineKind, 0 is signalled blanks, 1 scheduled blanks and 2 flips.
        const size_t total = timeline_(displayId, kind, nullptr, 0);
        if (out) {
            out->resize(total);
            out->resize(timeline_(displayId, kind, out->data(), total));
        }
        return total;
    }

    orvix_common::LeveledLog log{nullptr, orvix_common::LogLevel::warn};
    std::shared_ptr<Driver> driver_;
    fs::path folder_;
    fs::path log_;
    void (*reset_)() = nullptr;
    size_t (*timeline_)(uint32_t, int, int64_t*, size_t) = nullptr;
    int deviceToken_ = 0;
    void* device() { return &deviceToken_; } // the driver only checks a device is given
};

// A real hardware Direct3D 11 device at feature level 11_0 plays the caller's side and opens the
// simulation's shared surfaces.
struct Gpu {
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    Gpu() {
        const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
        EXPECT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1,
                                    D3D11_SDK_VERSION, &device, nullptr, &context),
                  S_OK);
    }
    ~Gpu() {
        if (context)
            context->Release();
        if (device)
            device->Release();
    }
    // Opens a shared surface on this device and clears it to one colour. Flush submits the clear
    // before the test goes on to flip.
    void clear(void* sharedHandle, const float rgba[4]) {
        ID3D11Texture2D* texture = nullptr;
        ASSERT_EQ(device->OpenSharedResource(sharedHandle, __uuidof(ID3D11Texture2D),
                                             reinterpret_cast<void**>(&texture)),
                  S_OK);
        ID3D11RenderTargetView* view = nullptr;
        ASSERT_EQ(device->CreateRenderTargetView(texture, nullptr, &view), S_OK);
        context->ClearRenderTargetView(view, rgba);
        context->Flush();
        view->Release();
        texture->Release();
    }
};

/* ------------------------------------------------------------- Configuration */

TEST(SimConfig, RefusesWhatItCannotSimulate) {
    // Each text breaks one rule: it is not an object, gives an id string the parser refuses, has a
    // display without modes, zero width, zero refresh, a display id listed twice, a misspelt call
    // name, a status past 32 bits, an object form without its status, or a flag that is not a
    // boolean.
    const char* bad[] = {
        "[1]",
        R"({"displays": [{"id": "1001", "modes": [{"width": 1, "height": 1, "refresh": 90, "format": 21}]}]})",
        R"({"displays": [{"id": 1, "modes": []}]})",
        R"({"displays": [{"id": 1, "modes": [{"width": 0, "height": 1, "refresh": 90, "format": 21}]}]})",
        R"({"displays": [{"id": 1, "modes": [{"width": 1, "height": 1, "refresh": 0, "format": 21}]}]})",
        R"({"displays": [{"id": 1, "modes": [{"width": 1, "height": 1, "refresh": 9, "format": 21}]},
                         {"id": 1, "modes": [{"width": 1, "height": 1, "refresh": 9, "format": 21}]}]})",
        R"({"statuses": {"aquire": -1}})",
        R"({"statuses": {"acquire": 4294967296}})",
        R"({"statuses": {"flip": {"after": 2}}})",
        R"({"direct-mode-enabled": 1})",
    };
    for (const char* json : bad)
        EXPECT_THROW(dmsim::parseConfig(json), dmsim::ConfigError) << json;

    // The id may be a hexadecimal string, and a status may be a bare number or an object that also
    // gives after.
    const dmsim::SimConfig config = dmsim::parseConfig(
        R"({"direct-mode-enabled": true,
            "displays": [{"id": "0xA1", "modes": [{"width": 1080, "height": 1200, "refresh": 75, "format": 32}]}],
            "statuses": {"acquire": -208, "flip": {"status": -1, "after": 3}}})");
    EXPECT_TRUE(config.directModeEnabled);
    ASSERT_EQ(config.displays.size(), 1u);
    EXPECT_EQ(config.displays[0].id, 0xA1u);
    EXPECT_EQ(config.displays[0].modes[0].refreshHz, 75u);
    EXPECT_EQ(config.statuses.at("acquire").status, -208);
    EXPECT_EQ(config.statuses.at("flip").after, 3u);
}

TEST_F(SimulatedDriver, AnUnreadableConfigurationFailsEveryCall) {
    // The parse error is kept, and every call fails with kStatusError, enabling included.
    configure("{ not json");
    uint32_t count = 0;
    EXPECT_EQ(driver_->enableDirectMode(), kStatusError);
    EXPECT_EQ(driver_->displayCount(&count), kStatusError);
}

/* ------------------------------------------------------------- Statuses */

TEST_F(SimulatedDriver, EachCallReturnsItsConfiguredStatusAfterItsFreeCalls) {
    // The arguments only have to reach the driver. Most calls fail on them, which the free call is
    // allowed to do.
    DisplayRecord record{0x1001, {}};
    ModeEntry mode{};
    uint32_t count = 0;
    uint32_t surface = 0;
    void* handle = nullptr;
    VBlankQuery query{kVBlankQueryVersion, 0x1001, 0};
    VBlankRegistration registration{};
    VBlankUnregistration unregistration{kVBlankUnregistrationVersion, 0, nullptr};
    const struct {
        const char* name;
        std::function<Status()> call;
    } calls[] = {
        {"enable", [&] { return driver_->enableDirectMode(); }},
        {"disable", [&] { return driver_->disableDirectMode(); }},
        {"enumerate", [&] { return driver_->displayCount(&count); }},
        {"modes", [&] { return driver_->modeCount(0x1001, &count); }},
        {"acquire", [&] { return driver_->acquireDisplay(device(), record); }},
        {"release", [&] { return driver_->releaseDisplay(record); }},
        {"set-mode", [&] { return driver_->setDisplayMode(0x1001, mode); }},
        {"create-surface", [&] { return driver_->createSurface(0x1001, mode, &surface, &handle); }},
        {"frame-event", [&] { return driver_->frameEvent(0x1001, &handle); }},
        {"flip", [&] { return driver_->flip(0x1001, 1, device()); }},
        {"vblank-query", [&] { return driver_->queryVBlank(query); }},
        {"vblank-register", [&] { return driver_->registerVBlank(registration); }},
        {"vblank-unregister", [&] { return driver_->unregisterVBlank(unregistration); }},
        {"present-frame", [&] { return driver_->presentFrame(record, device(), 1); }},
    };
    // The table must cover every name callNames lists, so no call can go untested.
    ASSERT_EQ(std::size(calls), dmsim::callNames().size());
    for (const auto& c : calls) {
        // With after set to 1 the first call runs normally, and the second and third both give
        // -777. The configured status holds once it begins rather than firing once.
        configure(std::string(R"({"statuses": {")") + c.name + R"(": {"status": -777, "after": 1}}})");
        c.call(); // the free call may fail for its own reasons; only the count matters
        EXPECT_EQ(c.call(), -777) << c.name;
        EXPECT_EQ(c.call(), -777) << c.name;
    }
}

/* ------------------------------------------------------------- Displays, modes, acquire */

TEST_F(SimulatedDriver, ListsTheDefaultDisplaysWithTheirModeOnlyWhileEnabled) {
    const std::vector<DisplayRecord> records = enabledDisplays();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].displayId, 0x1001u);
    EXPECT_EQ(records[1].displayId, 0x1002u);
    const ModeEntry mode = firstMode(0x1002);
    EXPECT_EQ(mode.version, kModeEntryVersion);
    EXPECT_EQ(mode.width, 1440u);
    EXPECT_EQ(mode.height, 2560u);
    EXPECT_EQ(mode.refreshHz, 90u);
    EXPECT_EQ(mode.colourFormat, 21u);

    // A short list takes what fits; an entry without its version is refused.
    uint32_t count = 1;
    DisplayRecord one{};
    EXPECT_EQ(driver_->enumerateDisplays(&count, &one), kStatusOk);
    EXPECT_EQ(count, 1u);
    // A zeroed mode entry lacks kModeEntryVersion, so even a display that exists refuses it.
    ModeEntry unversioned{};
    count = 1;
    EXPECT_EQ(driver_->displayModes(0x1001, &count, &unversioned), kStatusInvalidArgument);
    EXPECT_EQ(driver_->modeCount(0x9999, &count), kStatusDisplayNotFound);

    EXPECT_EQ(driver_->disableDirectMode(), kStatusOk);
    EXPECT_EQ(driver_->displayCount(&count), kStatusOk);
    EXPECT_EQ(count, 0u);
}

TEST_F(SimulatedDriver, AcquireWarningsLeaveTheDisplayUsableOtherFailuresDoNot) {
    const struct {
        Status configured;
        bool usable;
    } cases[] = {{kStatusOk, true}, {-208, true}, {-214, true}, {-1, false}};
    for (const auto& c : cases) {
        // A bare number applies from the first call, which is why acquire returns it at once.
        configure(R"({"statuses": {"acquire": )" + std::to_string(c.configured) + "}}");
        const std::vector<DisplayRecord> records = enabledDisplays();
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(driver_->acquireDisplay(device(), records[0]), c.configured);
        void* event = nullptr;
        EXPECT_EQ(driver_->frameEvent(0x1001, &event) == kStatusOk, c.usable) << c.configured;
        EXPECT_EQ(driver_->releaseDisplay(records[0]) == kStatusOk, c.usable) << c.configured;
    }

    configure("{}");
    const std::vector<DisplayRecord> records = enabledDisplays();
    EXPECT_EQ(driver_->acquireDisplay(nullptr, records[0]), kStatusInvalidArgument);
    // Carries the right display id with the rest of the record zeroed.
    DisplayRecord truncated{records[0].displayId, {}};
    ASSERT_EQ(driver_->acquireDisplay(device(), records[0]), kStatusOk);
    EXPECT_EQ(driver_->acquireDisplay(device(), records[0]), kStatusAcquireAlreadyOwned);
    EXPECT_EQ(driver_->releaseDisplay(truncated), kStatusInvalidArgument); // only the whole record names it
    EXPECT_EQ(driver_->releaseDisplay(records[0]), kStatusOk);
    // After a release the record no longer names an acquired display, so a second release is
    // refused.
    EXPECT_EQ(driver_->releaseDisplay(records[0]), kStatusInvalidArgument);
}

/* ------------------------------------------------------------- Surfaces, flips, dump */

TEST_F(SimulatedDriver, SurfacesAreSharedTexturesAndFlipsAreLoggedInOrder) {
    const fs::path dump = folder_ / "dump";
    fs::create_directory(dump);
    setenv("ORVIX_DMSIM_DUMP", dump.c_str(), 1);
    // The dump folder is taken from the environment, so a reset is needed after setting it.
    reset_();
    const std::vector<DisplayRecord> records = enabledDisplays();
    ASSERT_EQ(records.size(), 2u);
    const DisplayRecord& display = records[1];
    ASSERT_EQ(driver_->acquireDisplay(device(), display), kStatusOk);
    const ModeEntry mode = firstMode(display.displayId);
    EXPECT_EQ(driver_->setDisplayMode(display.displayId, mode), kStatusOk);
    ModeEntry unlisted = mode;
    // Setting height to width gives 1440 by 1440, a mode the display does not list.
    unlisted.height = unlisted.width;
    EXPECT_EQ(driver_->setDisplayMode(display.displayId, unlisted), kStatusInvalidArgument);

    Gpu gpu;
    uint32_t surfaces[4] = {};
    void* handles[4] = {};
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(driver_->createSurface(display.displayId, mode, &surfaces[i], &handles[i]), kStatusOk);
    // Opening the handle on a separate device shows the surface has the mode's size and format.
    ID3D11Texture2D* opened = nullptr;
    ASSERT_EQ(gpu.device->OpenSharedResource(handles[0], __uuidof(ID3D11Texture2D),
                                             reinterpret_cast<void**>(&opened)),
              S_OK);
    D3D11_TEXTURE2D_DESC desc{};
    opened->GetDesc(&desc);
    opened->Release();
    EXPECT_EQ(desc.Width, 1440u);
    EXPECT_EQ(desc.Height, 2560u);
    EXPECT_EQ(desc.Format, DXGI_FORMAT_B8G8R8A8_UNORM);

    void* frameEvent = nullptr;
    ASSERT_EQ(driver_->frameEvent(display.displayId, &frameEvent), kStatusOk);
    // No flip has happened yet, so a zero-timeout wait finds the frame event unsignalled.
    EXPECT_EQ(driver_->waitEvent(frameEvent, 0), kStatusWaitTimedOut);
    const float colours[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    // Five frames over four surfaces: frame 4 reuses surface 0 and clears it red again, so the
    // last flip shows red.
    for (int frame = 0; frame < 5; ++frame) {
        gpu.clear(handles[frame % 4], colours[frame % 4]);
        ASSERT_EQ(driver_->flip(display.displayId, surfaces[frame % 4], device()), kStatusOk);
        // Each flip must signal the frame event within the one-second wait.
        EXPECT_EQ(driver_->waitEvent(frameEvent, 1000), kStatusOk) << frame;
    }
    // 9999 was never created on this display, so the flip is refused.
    EXPECT_EQ(driver_->flip(display.displayId, 9999, device()), kStatusInvalidArgument);
    EXPECT_EQ(driver_->releaseDisplay(display), kStatusOk);
    EXPECT_EQ(driver_->waitEvent(frameEvent, 0), kStatusInvalidArgument); // closed with its display

    std::vector<std::string> expected;
    for (uint32_t surface : surfaces)
        expected.push_back("create-surface 0x1002 " + std::to_string(surface));
    for (int frame = 0; frame < 5; ++frame)
        expected.push_back("flip 0x1002 " + std::to_string(surfaces[frame % 4]));
    std::vector<std::string> logged;
    // rfind at position 0 tests for a prefix; other logged calls are ignored.
    for (const std::string& line : logLines())
        if (line.rfind("create-surface ", 0) == 0 || line.rfind("flip ", 0) == 0)
            logged.push_back(line);
    EXPECT_EQ(logged, expected);
    // The log file is new to this test, so its first line is the enable made by enabledDisplays.
    EXPECT_EQ(logLines().front(), "enable 0x475a status=0");

    // The last flip showed surface 0, cleared red.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (dump / "display-1002.png").c_str()));
    // The dump holds RGB only, so reading it as RGBA makes libpng add an opaque alpha, hence 255
    // in the fourth byte.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    EXPECT_EQ(image.width, 1440u);
    EXPECT_EQ(image.height, 2560u);
    // The last four bytes are the bottom-right pixel.
    const size_t last = pixels.size() - 4;
    EXPECT_EQ((std::vector<uint8_t>{pixels[last], pixels[last + 1], pixels[last + 2], pixels[last + 3]}),
              (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_FALSE(fs::exists(dump / "display-1001.png")); // never flipped
}

TEST_F(SimulatedDriver, SurfacesNeedAnAcquiredDisplayAndAKnownFormat) {
    // direct-mode-enabled lets enumeration work without enabling, and the mode's format is one the
    // surfaces cannot use.
    configure(R"({"direct-mode-enabled": true,
                  "displays": [{"id": 7, "modes": [{"width": 64, "height": 32, "refresh": 60, "format": 99}]}]})");
    uint32_t count = 1;
    DisplayRecord display{};
    ASSERT_EQ(driver_->enumerateDisplays(&count, &display), kStatusOk);
    ASSERT_EQ(count, 1u);
    const ModeEntry mode = firstMode(7);
    uint32_t surface = 0;
    void* handle = nullptr;
    // Surface creation does not find a display before it is acquired, even though enumeration
    // lists it.
    EXPECT_EQ(driver_->createSurface(7, mode, &surface, &handle), kStatusDisplayNotFound);
    ASSERT_EQ(driver_->acquireDisplay(device(), display), kStatusOk);
    EXPECT_EQ(driver_->createSurface(7, mode, &surface, &handle), kStatusInvalidArgument);
    // A failed creation is logged under its own name, with the display id and a status.
    EXPECT_EQ(logLines().back(), "create-surface-failed 0x7 status=-5");
}

/* ------------------------------------------------------------- Vertical blanks */

TEST_F(SimulatedDriver, VerticalBlanksTickAtTheRefreshRateUntilRelease) {
    const std::vector<DisplayRecord> records = enabledDisplays();
    ASSERT_EQ(records.size(), 2u);
    const DisplayRecord& display = records[0];
    VBlankRegistration early{kVBlankRegistrationVersion,
                             display.displayId,
                             kVBlankTimeoutMs,
                             0,
                             kVBlankCookie,
                             nullptr,
                             nullptr,
                             {}};
    EXPECT_EQ(driver_->registerVBlank(early), kStatusDisplayNotFound); // not acquired yet
    ASSERT_EQ(driver_->acquireDisplay(device(), display), kStatusOk);

    VBlankQuery query{kVBlankQueryVersion, display.displayId, 0};
    EXPECT_EQ(driver_->queryVBlank(query), kStatusOk);
    VBlankRegistration registration = early;
    // A successful registration fills in the event to wait on and the handle to unregister with.
    ASSERT_EQ(driver_->registerVBlank(registration), kStatusOk);
    ASSERT_NE(registration.event, nullptr);
    ASSERT_NE(registration.registration, nullptr);

    // before counts the blanks already signalled, since the timer has run since acquire.
    const size_t before = timeline(display.displayId, 0);
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(driver_->waitEvent(registration.event, 1000), kStatusOk) << i;
    std::vector<int64_t> scheduled;
    std::vector<int64_t> signalled;
    timeline(display.displayId, 1, &scheduled);
    timeline(display.displayId, 0, &signalled);
    EXPECT_GE(signalled.size(), before + 20);
    // The schedule is fixed at 90 Hz (a blank the timer was late for is skipped, not fired twice);
    // each blank is signalled at or after its time.
    ASSERT_GE(scheduled.size(), 20u);
    // Scheduled times are start plus whole periods, so each gap is a whole number of periods. With
    // a nanosecond clock a 90 Hz period is 11111111 ns, so one gap gives 0.99999999: above 0.999
    // and within 1e-6 of 1. A skipped blank gives about 2.
    for (size_t i = 1; i < scheduled.size(); ++i) {
        const double periods = static_cast<double>(scheduled[i] - scheduled[i - 1]) * 90 / 1e9;
        EXPECT_GE(periods, 0.999) << i;
        EXPECT_NEAR(periods, std::round(periods), 1e-6) << i;
    }
    for (size_t i = 0; i < std::min(scheduled.size(), signalled.size()); ++i)
        EXPECT_GE(signalled[i], scheduled[i]) << i;

    // A wait in progress ends when the display goes, and the timer stops with it.
    Status waitedOut = kStatusOk;
    // The waiter keeps waiting until a wait fails. Release must end the wait in progress long
    // before its 5 s timeout.
    std::thread waiter([&] {
        while ((waitedOut = driver_->waitEvent(registration.event, 5000)) == kStatusOk) {
        }
    });
    // The pause lets the waiter reach a blocking wait before the display goes.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(driver_->releaseDisplay(display), kStatusOk);
    waiter.join();
    EXPECT_EQ(waitedOut, kStatusInvalidArgument);
    // The timeline stays readable after release. 60 ms is more than five 90 Hz periods, so a timer
    // still running would add entries.
    const size_t atRelease = timeline(display.displayId, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(timeline(display.displayId, 0), atRelease);

    VBlankUnregistration unregistration{kVBlankUnregistrationVersion, 0, registration.registration};
    EXPECT_EQ(driver_->unregisterVBlank(unregistration), kStatusInvalidArgument); // went with the display
}

TEST_F(SimulatedDriver, UnregisteringClosesOnlyThatEvent) {
    const std::vector<DisplayRecord> records = enabledDisplays();
    ASSERT_EQ(driver_->acquireDisplay(device(), records[0]), kStatusOk);
    VBlankRegistration a{
        kVBlankRegistrationVersion, 0x1001, kVBlankTimeoutMs, 0, kVBlankCookie, nullptr, nullptr, {}};
    // b copies a before either is registered, so each gets its own event and handle.
    VBlankRegistration b = a;
    ASSERT_EQ(driver_->registerVBlank(a), kStatusOk);
    ASSERT_EQ(driver_->registerVBlank(b), kStatusOk);
    // This uses the registration struct's version constant, not the unregistration one, and is
    // refused.
    VBlankUnregistration wrongVersion{kVBlankRegistrationVersion, 0, a.registration};
    EXPECT_EQ(driver_->unregisterVBlank(wrongVersion), kStatusInvalidArgument);
    VBlankUnregistration unregistration{kVBlankUnregistrationVersion, 0, a.registration};
    EXPECT_EQ(driver_->unregisterVBlank(unregistration), kStatusOk);
    // a's event is closed by the unregistration, while b's is still signalled by the running
    // timer.
    EXPECT_EQ(driver_->waitEvent(a.event, 0), kStatusInvalidArgument);
    EXPECT_EQ(driver_->waitEvent(b.event, 1000), kStatusOk);
    EXPECT_EQ(driver_->releaseDisplay(records[0]), kStatusOk);
}

} // namespace
