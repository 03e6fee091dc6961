/*
 * The headset display list (which displays are admitted, with what serial
 * number and height), the exact name table, and turning a panel's display to
 * the orientation its code asks for.
 */
#include "headset_displays.h"
#include "headset_names.h"
#include "orientation_step.h"

#include "display_set_fixture.h"

#include <gtest/gtest.h>

namespace od = orvix::display;
namespace pd = platform::display;

// Case, leading or trailing spaces, a shorter prefix and a different capital each reject a name;
// only the five table entries pass.
TEST(HeadsetNames, AreComparedExactly) {
    const std::pair<const char*, bool> cases[] = {
        {"QUORVELIX 1QL", true},   {"QUORVELIX 1QR", true},   {"Quorvelix tVR", true},
        {"Moxari right", true},    {"Moxari left", true},     {"quorvelix 1ql", false},
        {"QUORVELIX 1QL ", false}, {" QUORVELIX 1QL", false}, {"QUORVELIX 1Q", false},
        {"Moxari", false},         {"QUORVELIX tVR", false},  {"", false},
        {"Moxari Left", false},
    };
    for (const auto& [name, admitted] : cases) {
        EXPECT_EQ(od::isHeadsetMonitorName(name), admitted) << '"' << name << '"';
    }
}

// A display is admitted by its friendly name or, without one, by the monitor name in its EDID: R
// and L come in that way. SAME-SERIAL shares L's serial but has no headset name, and WRONG-CASE
// differs only in case, so both are left out.
TEST(HeadsetDisplays, ListsHeadsetNamedDisplaysInOrderWithTheirEdid) {
    installDisplays(displaySet({
        outputJson("DESK", "Generic", 0, 1920, 1080, 0, ""),
        outputJson("R", "", 1920, 1440, 2560, 0, edidJson("QUORVELIX 1QR", 4243, 122)),
        outputJson("SAME-SERIAL", "", 3360, 1440, 2560, 0, edidJson("Other", 4242)),
        outputJson("NO-EDID", "Moxari left", 4800, 800, 600, 0, ""),
        outputJson("WRONG-CASE", "quorvelix 1ql", 5600, 800, 600, 0, edidJson("Q", 1)),
        R"({"device": "BAD-EDID", "friendly": "Quorvelix tVR", "target": 9,
            "rect": {"x": 6400, "y": 0, "width": 800, "height": 600},
            "mode": {"width": 800, "height": 600, "bpp": 32, "hz": 60, "orientation": 0},
            "edid_hex": "00FFFFFFFFFFFF00 4C2D"})",
        outputJson("L", "", 7200, 1440, 2560, 0, edidJson("QUORVELIX 1QL", 4242, 121)),
    }));
    // Order follows the display set; admitted displays whose EDID is missing or cut short report
    // serial and height 0.
    const auto list = od::listHeadsetDisplays();
    ASSERT_EQ(list.size(), 4u);
    const std::tuple<const char*, uint32_t, uint32_t> expected[] = {
        {"R", 4243, 122}, {"NO-EDID", 0, 0}, {"BAD-EDID", 0, 0}, {"L", 4242, 121}};
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].name, std::get<0>(expected[i]));
        EXPECT_EQ(list[i].serial, std::get<1>(expected[i]));
        EXPECT_EQ(list[i].heightMm, std::get<2>(expected[i]));
    }

    // A desk with a panel's serial number but no headset name is not listed: the serial never
    // admits a display.
    installDisplays(displaySet({outputJson("DESK", "", 0, 1920, 1080, 0, edidJson("Generic", 4242))}));
    EXPECT_TRUE(od::listHeadsetDisplays().empty());
}

// Codes 1 to 4 map to orientations 0, 2, 1 and 3; the quarter turns swap the panel to 1440 x 2560,
// and any other code leaves it at 0.
TEST(HeadsetDisplays, PanelOrientationCodesTurnTheirDisplay) {
    // A panel of 2560 x 1440 standing in landscape; turned by a quarter it shows 1440 x 2560.
    const std::string panel = displaySet({outputJson("P", "QUORVELIX 1QL", 0, 2560, 1440, 0, "",
                                                     R"([{"width": 2560, "height": 1440, "hz": 60}])")});
    const std::tuple<int, int, int, int> cases[] = {
        // code, orientation, width, height
        {1, 0, 2560, 1440}, {2, 2, 2560, 1440}, {3, 1, 1440, 2560},  {4, 3, 1440, 2560},
        {0, 0, 2560, 1440}, {5, 0, 2560, 1440}, {-1, 0, 2560, 1440},
    };
    for (const auto& [code, orientation, width, height] : cases) {
        // A fresh panel per case, so each code turns from landscape and not from the previous
        // case's result.
        installDisplays(panel);
        od::orientDisplayForPanel("P", code);
        const auto settings = pd::activeBackend().currentSettings("P");
        EXPECT_EQ(settings->orientation, orientation) << "code " << code;
        EXPECT_EQ(settings->width, width) << "code " << code;
        EXPECT_EQ(settings->height, height) << "code " << code;
        // The output's desktop rect must follow the change, not just the mode.
        EXPECT_EQ(pd::activeBackend().outputs()[0].rect.width, width) << "code " << code;
    }
    // "none" and unknown displays are left alone.
    installDisplays(panel);
    // "none" and an unknown display change nothing on P.
    od::orientDisplayForPanel("none", 3);
    od::orientDisplayForPanel("NOWHERE", 3);
    EXPECT_EQ(pd::activeBackend().currentSettings("P")->orientation, 0);
}

// From orientation 1 at 1440 x 2560: targets 3 and 1 are even steps and keep the size, while 0 and
// 2 are odd and swap to 2560 x 1440, since 0 - 1 is -1, whose low bit is still 1. Target 4 would
// swap but is refused with -1, leaving the display as it was.
TEST(HeadsetDisplays, TheOrientationStepSwapsOnlyOnOddTurns) {
    const std::string turned = displaySet(
        {outputJson("P", "", 0, 1440, 2560, 1, "", R"([{"width": 2560, "height": 1440, "hz": 60}])")});
    const std::tuple<int, int, int, int> cases[] = {
        // target, result, width, height
        {3, 0, 1440, 2560}, {0, 0, 2560, 1440}, {2, 0, 2560, 1440}, {1, 0, 1440, 2560}, {4, -1, 1440, 2560},
    };
    for (const auto& [target, result, width, height] : cases) {
        installDisplays(turned);
        EXPECT_EQ(od::turnDisplay("P", target), result) << "target " << target;
        const auto settings = pd::activeBackend().currentSettings("P");
        EXPECT_EQ(settings->width, width) << "target " << target;
        EXPECT_EQ(settings->height, height) << "target " << target;
    }
    // An unknown device fails at the settings read, before anything is applied.
    EXPECT_EQ(od::turnDisplay("NOWHERE", 1), pd::kChangeFailed);
}
