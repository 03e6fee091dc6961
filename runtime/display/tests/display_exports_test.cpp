/*
 * The display exports as a host calls them: record layouts, reading and
 * changing settings, the display list with cut names, turning the headset
 * panels, and the EDID serial numbers of displays.
 */
#include "orvix_display.h"

#include "display_set_fixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace pd = platform::display;

namespace {

// A desktop and a panel of 1440 x 2560 (listed at 90 and 60 Hz), as the README example.
const std::string kDesk = outputJson("\\\\\\\\.\\\\DISPLAY1",
                                     "Generic Desktop Monitor",
                                     0,
                                     1920,
                                     1080,
                                     0,
                                     edidJson("Desk", 77, 300),
                                     R"([{"width": 1920, "height": 1080, "hz": 60}])");
// Written out in full because its current mode runs at 90 Hz and outputJson always writes 60; its
// two listed modes and its EDID (serial 4242, 68 x 121 mm) feed the settings and serial tests.
const std::string kPanel = R"({ "device": "\\\\.\\DISPLAY2", "friendly": "QUORVELIX 1QL", "target": 2,
    "rect": {"x": 1920, "y": 0, "width": 1440, "height": 2560},
    "mode": {"width": 1440, "height": 2560, "bpp": 32, "hz": 90, "orientation": 0},
    "modes": [{"width": 1440, "height": 2560, "hz": 90}, {"width": 1440, "height": 2560, "hz": 60}],
    "edid": {"manufacturer": "QRV", "product": 4097, "serial": 4242, "width_mm": 68, "height_mm": 121,
             "name": "QUORVELIX 1QL"} })";
// The same device name as kPanel's, which the raw JSON string holds with each backslash escaped
// once more.
const char* const kPanelName = "\\\\.\\DISPLAY2";

// Each test starts from the desk and the panel; tests that need other displays install their own
// set.
class DisplayExports : public testing::Test {
protected:
    void SetUp() override { installDisplays(displaySet({kDesk, kPanel})); }
};

// Copies the returned record and frees it, as any caller must; a null result fails the expectation
// and yields a value-initialised record, so the comparison after it fails too.
DisplaySettings
current(const char* device) {
    DisplaySettings* s = getDisplaySettings(device);
    EXPECT_NE(s, nullptr) << device;
    DisplaySettings copy{};
    if (s) {
        copy = *s;
        std::free(s);
    }
    return copy;
}

// Byte comparison holds here because the layout test shows six four-byte fields filling 24 bytes,
// leaving no padding that could differ.
bool
operator==(const DisplaySettings& a, const DisplaySettings& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// The records cross the C boundary by layout, so sizes and offsets are fixed at compile time;
// DisplayEntry keeps 32 bytes for the friendly name before the settings at 64, matching the
// 31-character cut in the list test.
TEST(DisplayRecords, HaveTheirByteLayout) {
    static_assert(sizeof(DisplaySettings) == 24);
    static_assert(offsetof(DisplaySettings, modeNumber) == 0);
    static_assert(offsetof(DisplaySettings, width) == 4);
    static_assert(offsetof(DisplaySettings, height) == 8);
    static_assert(offsetof(DisplaySettings, orientation) == 12);
    static_assert(offsetof(DisplaySettings, bitsPerPixel) == 16);
    static_assert(offsetof(DisplaySettings, frequency) == 20);
    static_assert(sizeof(DisplaySettingsPos) == 32);
    static_assert(offsetof(DisplaySettingsPos, frequency) == 20);
    static_assert(offsetof(DisplaySettingsPos, x) == 24);
    static_assert(offsetof(DisplaySettingsPos, y) == 28);
    static_assert(sizeof(DisplayEntry) == 88);
    static_assert(offsetof(DisplayEntry, friendlyName) == 32);
    static_assert(offsetof(DisplayEntry, settings) == 64);
    SUCCEED();
}

TEST_F(DisplayExports, ReadCurrentSettingsOfNamedAndPrimaryDisplays) {
    // Reported settings carry mode number -1; a null device reads the primary display, here the
    // desk at 1920 x 1080 and 60 Hz.
    EXPECT_TRUE(current(kPanelName) == (DisplaySettings{-1, 1440, 2560, 0, 32, 90}));
    EXPECT_TRUE(current(nullptr) == (DisplaySettings{-1, 1920, 1080, 0, 32, 60}));
    // An unknown name and an empty name both give null rather than a record.
    EXPECT_EQ(getDisplaySettings("\\\\.\\DISPLAY9"), nullptr);
    EXPECT_EQ(getDisplaySettings(""), nullptr);

    // The Unity variant adds the display's position, taken from its rect: the panel sits at x
    // 1920, right of the desk.
    DisplaySettingsPos* panel = getDisplaySettingsUnity(kPanelName);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->width, 1440);
    EXPECT_EQ(panel->frequency, 90);
    EXPECT_EQ(panel->x, 1920);
    EXPECT_EQ(panel->y, 0);
    std::free(panel);
    DisplaySettingsPos* primary = getDisplaySettingsPUnity();
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->width, 1920);
    EXPECT_EQ(primary->x, 0);
    std::free(primary);
    EXPECT_EQ(getDisplaySettingsUnity("nowhere"), nullptr);

    // With no displays at all, even the primary-display queries return null.
    installDisplays(displaySet({}));
    EXPECT_EQ(getDisplaySettings(nullptr), nullptr);
    EXPECT_EQ(getDisplaySettingsPUnity(), nullptr);
}

// Each case applies one request to the panel. A quarter turn may be asked with either the turned
// size or the current one, and both end at 2560 x 1440; a frequency of 0 ends at 90 Hz; the
// requested mode number 5 is not kept. Any request that no listed mode satisfies fails with -1 and
// leaves the panel as it was.
TEST_F(DisplayExports, SetDisplaySettingsAppliesAndTurns) {
    struct Case {
        const char* what;
        DisplaySettings request;
        int result;
        DisplaySettings after;
    };
    const DisplaySettings untouched{-1, 1440, 2560, 0, 32, 90};
    const Case cases[] = {
        {"quarter turn with the turned size", {5, 2560, 1440, 1, 32, 90}, 0, {-1, 2560, 1440, 1, 32, 90}},
        {"quarter turn given the current size", {-1, 1440, 2560, 1, 32, 90}, 0, {-1, 2560, 1440, 1, 32, 90}},
        {"three quarters given the current size", {-1, 1440, 2560, 3, 32, 0}, 0, {-1, 2560, 1440, 3, 32, 90}},
        {"half turn keeps the size", {-1, 1440, 2560, 2, 32, 90}, 0, {-1, 1440, 2560, 2, 32, 90}},
        {"another listed frequency", {-1, 1440, 2560, 0, 32, 60}, 0, {-1, 1440, 2560, 0, 32, 60}},
        {"unlisted size", {-1, 1920, 1080, 0, 32, 60}, -1, untouched},
        {"unlisted size and a turn", {-1, 1920, 1080, 1, 32, 60}, -1, untouched},
        {"unlisted frequency and a turn", {-1, 2560, 1440, 1, 32, 75}, -1, untouched},
        {"other colour depth", {-1, 1440, 2560, 1, 16, 90}, -1, untouched},
        {"no such orientation", {-1, 1440, 2560, 5, 32, 90}, -1, untouched},
    };
    for (const auto& c : cases) {
        // Reinstalled per case so every request starts from the unturned panel rather than from
        // the previous case's result.
        installDisplays(displaySet({kDesk, kPanel}));
        EXPECT_EQ(setDisplaySettings(kPanelName, &c.request), c.result) << c.what;
        EXPECT_TRUE(current(kPanelName) == c.after) << c.what;
        // The desk must never change: a request names one display only.
        EXPECT_TRUE(current(nullptr) == (DisplaySettings{-1, 1920, 1080, 0, 32, 60})) << c.what;
    }
    const DisplaySettings any{-1, 1920, 1080, 0, 32, 60};
    // Unknown names and a null record fail; a null device targets the primary display, and giving
    // it its own current settings succeeds.
    EXPECT_EQ(setDisplaySettings("nowhere", &any), ORVIX_DISP_CHANGE_FAILED);
    EXPECT_EQ(setDisplaySettings(kPanelName, nullptr), ORVIX_DISP_CHANGE_FAILED);
    EXPECT_EQ(setDisplaySettings(nullptr, &any), ORVIX_DISP_CHANGE_SUCCESSFUL); // the primary display
}

// Adds a display whose 31-character device name fits whole, one whose 40-character friendly name
// must be cut to 31 plus a terminator, and one with no friendly name at orientation 2; entries
// come back in display set order.
TEST_F(DisplayExports, ListsEveryDisplayWithCutNames) {
    const std::string longName(40, 'N');
    installDisplays(
        displaySet({kDesk, kPanel, outputJson(std::string(31, 'D'), longName, 3360, 800, 600, 0, ""),
                    outputJson("NO-NAME", "", 4160, 640, 480, 2, "")}));
    int count = -1;
    DisplayEntry* entries = getDisplaysAndSettings(&count);
    ASSERT_EQ(count, 4);
    ASSERT_NE(entries, nullptr);
    EXPECT_STREQ(entries[0].deviceName, "\\\\.\\DISPLAY1");
    EXPECT_STREQ(entries[0].friendlyName, "Generic Desktop Monitor");
    EXPECT_TRUE(entries[0].settings == (DisplaySettings{-1, 1920, 1080, 0, 32, 60}));
    EXPECT_STREQ(entries[1].friendlyName, "QUORVELIX 1QL");
    EXPECT_TRUE(entries[1].settings == (DisplaySettings{-1, 1440, 2560, 0, 32, 90}));
    EXPECT_EQ(std::string(entries[2].deviceName), std::string(31, 'D'));
    EXPECT_EQ(std::string(entries[2].friendlyName), longName.substr(0, 31));
    EXPECT_EQ(entries[2].friendlyName[31], '\0');
    EXPECT_STREQ(entries[3].friendlyName, "");
    EXPECT_EQ(entries[3].settings.orientation, 2);
    std::free(entries);

    // A null count pointer gives null; an empty display set gives null and sets the count to 0.
    EXPECT_EQ(getDisplaysAndSettings(nullptr), nullptr);
    installDisplays(displaySet({}));
    count = -1;
    EXPECT_EQ(getDisplaysAndSettings(&count), nullptr);
    EXPECT_EQ(count, 0);
}

// Only displays named exactly as the left or right panel turn. L goes from 0 to 1 and R from 2 to
// 3, both odd steps, so each swaps to 1440 x 2560; L2 is already at 1 and is skipped; OTHER
// carries another headset name and stays.
TEST_F(DisplayExports, CheckAndSetAllTurnsTheHeadsetPanels) {
    const std::string modes = R"([{"width": 2560, "height": 1440, "hz": 60}])";
    installDisplays(displaySet({kDesk, outputJson("L", "QUORVELIX 1QL", 1920, 2560, 1440, 0, "", modes),
                                outputJson("R", "QUORVELIX 1QR", 4480, 2560, 1440, 2, "", modes),
                                outputJson("L2", "QUORVELIX 1QL", 7040, 1440, 2560, 1, "", modes),
                                outputJson("OTHER", "Quorvelix tVR", 8480, 2560, 1440, 0, "", modes)}));
    checkAndSetAllHMDDevices();
    EXPECT_TRUE(current("L") == (DisplaySettings{-1, 1440, 2560, 1, 32, 60}));
    EXPECT_TRUE(current("R") == (DisplaySettings{-1, 1440, 2560, 3, 32, 60}));
    EXPECT_TRUE(current("L2") == (DisplaySettings{-1, 1440, 2560, 1, 32, 60}));
    EXPECT_TRUE(current("OTHER") == (DisplaySettings{-1, 2560, 1440, 0, 32, 60}));
    EXPECT_TRUE(current(nullptr) == (DisplaySettings{-1, 1920, 1080, 0, 32, 60}));

    // Without headset displays nothing changes.
    installDisplays(displaySet({kDesk, kPanel}));
    // "QUORVELIX" alone matches neither panel name, so X keeps its orientation and size.
    installDisplays(displaySet({kDesk, outputJson("X", "QUORVELIX", 1920, 2560, 1440, 0, "", modes)}));
    checkAndSetAllHMDDevices();
    EXPECT_TRUE(current("X") == (DisplaySettings{-1, 2560, 1440, 0, 32, 60}));
}

// The panel's EDID gives serial 4242, height 121 mm and width 68 mm; with only the height pointer
// given, just the desk's height of 300 is written.
TEST_F(DisplayExports, MonitorSerialReadsTheEdidOfADisplay) {
    unsigned serial = 1, height = 2, width = 3;
    EXPECT_TRUE(MonitorSerial(L"\\\\.\\DISPLAY2", &serial, &height, &width));
    EXPECT_EQ(serial, 4242u);
    EXPECT_EQ(height, 121u);
    EXPECT_EQ(width, 68u);
    EXPECT_TRUE(MonitorSerial(L"\\\\.\\DISPLAY1", nullptr, &height, nullptr));
    EXPECT_EQ(height, 300u);

    // Adds a display without EDID, one whose EDID is only eight bytes, far short of a full block,
    // and one whose device name is the UTF-8 form of a non-ASCII name; that literal is split so
    // the hex escape does not run into the following c.
    installDisplays(displaySet({kDesk, kPanel, outputJson("NO-EDID", "QUORVELIX 1QR", 3360, 640, 480, 0, ""),
                                R"({"device": "BAD", "target": 5,
                                    "rect": {"x": 4000, "y": 0, "width": 640, "height": 480},
                                    "mode": {"width": 640, "height": 480, "bpp": 32, "hz": 60, "orientation": 0},
                                    "edid_hex": "00FFFFFFFFFFFF00"})",
                                outputJson("\xC3\xA9"
                                           "cran",
                                           "", 4640, 640, 480, 0, edidJson("Ecran", 9))}));
    // Sentinel values show that failing calls leave every output untouched.
    serial = height = width = 7;
    for (const wchar_t* name : {L"NO-EDID", L"BAD", L"\\\\.\\DISPLAY9", L""}) {
        EXPECT_FALSE(MonitorSerial(name, &serial, &height, &width));
    }
    EXPECT_FALSE(MonitorSerial(nullptr, &serial, &height, &width));
    EXPECT_EQ(serial, 7u);
    EXPECT_EQ(height, 7u);
    EXPECT_EQ(width, 7u);
    // The wide non-ASCII name finds the display named in UTF-8, whose EDID serial is 9.
    EXPECT_TRUE(MonitorSerial(L"\u00e9cran", &serial, &height, &width)); // wide names arrive as UTF-8
    EXPECT_EQ(serial, 9u);
}

// Admitted: kPanel by its friendly name, NO-EDID by its friendly name with serial and height 0,
// and R, which has no friendly name, by the monitor name in its EDID; the desk is left out.
TEST_F(DisplayExports, MonitorSerial2ReturnsTheHeadsetDisplayList) {
    installDisplays(
        displaySet({kDesk, kPanel, outputJson("NO-EDID", "Moxari right", 3360, 640, 480, 0, ""),
                    outputJson("R", "", 4000, 1440, 2560, 0, edidJson("QUORVELIX 1QR", 4243, 122))}));
    char** names = nullptr;
    unsigned* serials = nullptr;
    unsigned* heights = nullptr;
    int count = -1;
    MonitorSerial2(&names, &serials, &count, &heights);
    ASSERT_EQ(count, 3);
    const std::tuple<const char*, unsigned, unsigned> expected[] = {
        {"\\\\.\\DISPLAY2", 4242, 121}, {"NO-EDID", 0, 0}, {"R", 4243, 122}};
    // Ownership passes to the caller: each name, then each of the three arrays, is released with
    // free.
    for (int i = 0; i < count; ++i) {
        EXPECT_STREQ(names[i], std::get<0>(expected[i]));
        EXPECT_EQ(serials[i], std::get<1>(expected[i]));
        EXPECT_EQ(heights[i], std::get<2>(expected[i]));
        std::free(names[i]);
    }
    std::free(names);
    std::free(serials);
    std::free(heights);

    installDisplays(displaySet({kDesk}));
    // A non-null value in names shows that it is reset to null when the list is empty.
    names = reinterpret_cast<char**>(&count);
    MonitorSerial2(&names, &serials, &count, &heights);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(names, nullptr);
    EXPECT_EQ(serials, nullptr);
    EXPECT_EQ(heights, nullptr);
    // With names null, nothing is written, not even the count.
    MonitorSerial2(nullptr, &serials, &count, &heights); // nothing to write into: nothing happens
}
