/*
 * The Windows display backend against the system's own displays (Wine's when run
 * under Wine): what it lists agrees with itself, and settings it cannot apply are
 * refused without a change.
 */
#include "win32_displays.h"

#include <gtest/gtest.h>

namespace {

namespace pd = platform::display;

// Checks that the listed displays agree with their own reported settings and that the primary is
// among them.
TEST(Win32Displays, ListsTheDesktopsDisplaysWithSettingsAndRect) {
    pd::Win32Displays displays;
    const auto outputs = displays.outputs();
    ASSERT_FALSE(outputs.empty()) << "the desktop shows on no display";
    const std::string primary = displays.primaryDevice();
    bool primaryListed = false;
    for (const auto& output : outputs) {
        SCOPED_TRACE(output.device);
        // rfind with start position 0 only matches at the beginning, so this tests that every
        // device name begins with \\.\DISPLAY.
        EXPECT_EQ(output.device.rfind("\\\\.\\DISPLAY", 0), 0u);
        primaryListed = primaryListed || output.device == primary;
        const auto settings = displays.currentSettings(output.device);
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->width, output.rect.width);
        EXPECT_EQ(settings->height, output.rect.height);
        // The size must be positive and match the rectangle, and the orientation must lie between
        // 0 and 3.
        EXPECT_GT(settings->width, 0);
        EXPECT_GE(settings->orientation, 0);
        EXPECT_LE(settings->orientation, 3);
        // An EDID the registry holds is a whole base block at least.
        const auto edid = displays.edid(output.device);
        EXPECT_TRUE(edid.empty() || edid.size() >= 128);
    }
    EXPECT_TRUE(primaryListed) << primary;
}

TEST(Win32Displays, UnknownDevicesAndImpossibleSettingsAreRefused) {
    pd::Win32Displays displays;
    EXPECT_FALSE(displays.currentSettings("\\\\.\\DISPLAY99"));
    EXPECT_TRUE(displays.edid("\\\\.\\DISPLAY99").empty());
    EXPECT_TRUE(displays.edid("").empty());

    const std::string device = displays.primaryDevice();
    ASSERT_FALSE(device.empty());
    // The settings from before are kept to show that no refused case changed the size or
    // orientation.
    const auto before = displays.currentSettings(device);
    ASSERT_TRUE(before);
    struct Case {
        const char* what;
        pd::Settings settings;
    };
    // Each case asks for frequency 0 and must be refused: a zero size, an orientation outside 0 to
    // 3, or a size no mode has.
    const Case cases[] = {
        {"no size", {0, 0, 0, 32, 0}},
        {"negative orientation", {before->width, before->height, -1, 32, 0}},
        {"orientation beyond 270 degrees", {before->width, before->height, 4, 32, 0}},
        {"a size no mode has", {12345, 17, 0, 32, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(displays.apply(device, c.settings), pd::kChangeFailed);
        const auto after = displays.currentSettings(device);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->width, before->width);
        EXPECT_EQ(after->height, before->height);
        EXPECT_EQ(after->orientation, before->orientation);
    }
    // Valid settings are still refused when the device does not exist.
    EXPECT_EQ(displays.apply("\\\\.\\DISPLAY99", *before), pd::kChangeFailed);
}

} // namespace
