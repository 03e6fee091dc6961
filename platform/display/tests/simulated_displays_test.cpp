/*
 * The simulated display set: which settings it accepts (turned size, listed or
 * current mode, frequency, colour depth), that a refused change leaves every
 * output as it was, and how a successful one moves the rectangle.
 */
#include "simulated_displays.h"

#include <gtest/gtest.h>

namespace pd = platform::display;

namespace {

// Three outputs in a row. DESK is at the origin. PANEL is portrait with one size at two rates.
// UNLISTED's current mode is 2560x1440 at 75 Hz turned a quarter, which is not in its list; the
// list holds only 1440x2560 at 90 Hz.
const char* const kDisplays = R"({ "outputs": [
  { "device": "DESK", "target": 1,
    "rect": {"x": 0, "y": 0, "width": 1920, "height": 1080},
    "mode": {"width": 1920, "height": 1080, "bpp": 32, "hz": 60, "orientation": 0},
    "modes": [{"width": 1920, "height": 1080, "hz": 60}, {"width": 1280, "height": 720, "hz": 60}] },
  { "device": "PANEL", "target": 2,
    "rect": {"x": 1920, "y": 0, "width": 1440, "height": 2560},
    "mode": {"width": 1440, "height": 2560, "bpp": 32, "hz": 90, "orientation": 0},
    "modes": [{"width": 1440, "height": 2560, "hz": 90}, {"width": 1440, "height": 2560, "hz": 60}] },
  { "device": "UNLISTED", "target": 3,
    "rect": {"x": 3360, "y": 0, "width": 2560, "height": 1440},
    "mode": {"width": 2560, "height": 1440, "bpp": 32, "hz": 75, "orientation": 1},
    "modes": [{"width": 1440, "height": 2560, "hz": 90}] } ] })";

// A parse error fails the test through EXPECT_EQ, but a set is still returned so the caller can go
// on.
pd::SimulatedDisplays
makeDisplays(const char* json = kDisplays) {
    auto read = pd::parseDisplaySet(json);
    EXPECT_EQ(read.error, "");
    return pd::SimulatedDisplays(std::move(read.outputs));
}

// Compares all five Settings fields.
bool
same(const pd::Settings& a, const pd::Settings& b) {
    return a.width == b.width && a.height == b.height && a.orientation == b.orientation &&
           a.bitsPerPixel == b.bitsPerPixel && a.frequency == b.frequency;
}

} // namespace

TEST(SimulatedDisplays, ListsOutputsInFileOrderWithThePrimaryAtTheOrigin) {
    auto displays = makeDisplays();
    const auto outputs = displays.outputs();
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_EQ(outputs[0].device, "DESK");
    EXPECT_EQ(outputs[2].device, "UNLISTED");
    EXPECT_EQ(outputs[2].targetId, 3u);
    // The primary is the output at the origin. In the set below nothing is at the origin, so the
    // only output, B at x 10, is primary. An empty set has no primary.
    EXPECT_EQ(displays.primaryDevice(), "DESK");
    // Device lookup is case-sensitive, so "desk" does not find DESK.
    EXPECT_FALSE(displays.currentSettings("desk")); // names are exact
    EXPECT_TRUE(displays.edid("DESK").empty());

    auto noOrigin = makeDisplays(R"({ "outputs": [
      { "device": "B", "target": 1, "rect": {"x": 10, "y": 0, "width": 640, "height": 480},
        "mode": {"width": 640, "height": 480, "bpp": 32, "hz": 60, "orientation": 0} } ] })");
    EXPECT_EQ(noOrigin.primaryDevice(), "B");
    EXPECT_EQ(pd::SimulatedDisplays().primaryDevice(), "");
}

TEST(SimulatedDisplays, AcceptsListedOrCurrentModesTurnedByTheOrientation) {
    struct Case {
        const char* device;
        pd::Settings wanted;
        bool accepted;
        int32_t appliedFrequency;
    };
    // Orientations 1 and 3 swap the listed width and height; 0 and 2 keep them. For UNLISTED,
    // 1440x2560 at 75 Hz is its current mode unturned, so it is accepted without being listed. On
    // DESK, frequency 1 with a new size takes 60 Hz, the rate listed for 1280x720.
    const Case cases[] = {
        // A listed 1440 x 2560 mode turned by a quarter is 2560 x 1440 on the desktop.
        {"PANEL", {2560, 1440, 1, 32, 90}, true, 90},
        {"PANEL", {2560, 1440, 3, 32, 60}, true, 60},
        {"PANEL", {1440, 2560, 2, 32, 90}, true, 90},
        {"PANEL", {1440, 2560, 1, 32, 90}, false, 0}, // not swapped for the quarter turn
        {"PANEL", {1440, 2560, 0, 32, 75}, false, 0}, // frequency not listed
        {"PANEL", {1920, 1080, 0, 32, 60}, false, 0}, // another output's mode
        {"PANEL", {1440, 2560, 0, 16, 90}, false, 0}, // colour depth
        {"PANEL", {1440, 2560, 4, 32, 90}, false, 0}, // no such orientation
        {"PANEL", {1440, 2560, -1, 32, 90}, false, 0},
        {"PANEL", {0, 0, 0, 32, 90}, false, 0},
        // Frequency 0 or 1 asks for the default: the current one when the size stays.
        {"PANEL", {2560, 1440, 1, 32, 0}, true, 90},
        {"DESK", {1280, 720, 0, 32, 1}, true, 60},
        // The current mode is acceptable even when it is not listed.
        {"UNLISTED", {1440, 2560, 0, 32, 75}, true, 75},
        {"UNLISTED", {2560, 1440, 3, 32, 1}, true, 75},
        {"UNLISTED", {1440, 2560, 0, 32, 90}, true, 90},
        {"UNLISTED", {1440, 2560, 0, 32, 60}, false, 0},
        {"NOWHERE", {1920, 1080, 0, 32, 60}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.wanted.width) + "x" +
                     std::to_string(c.wanted.height) + " o" + std::to_string(c.wanted.orientation) + " " +
                     std::to_string(c.wanted.bitsPerPixel) + "bpp " + std::to_string(c.wanted.frequency) +
                     "Hz");
        // Each case starts from a freshly parsed set, so an accepted change cannot affect the next
        // case.
        auto displays = makeDisplays();
        const auto before = displays.outputs();
        const int result = displays.apply(c.device, c.wanted);
        const auto after = displays.outputs();
        ASSERT_EQ(after.size(), before.size());
        // A refused change must leave every output's settings equal to those of an untouched set,
        // and every rectangle's size as it was.
        if (!c.accepted) {
            EXPECT_EQ(result, pd::kChangeFailed);
            auto untouched = makeDisplays();
            for (const auto& output : before) {
                EXPECT_TRUE(same(*displays.currentSettings(output.device),
                                 *untouched.currentSettings(output.device)));
            }
            for (size_t i = 0; i < before.size(); ++i) {
                EXPECT_EQ(after[i].rect.width, before[i].rect.width);
                EXPECT_EQ(after[i].rect.height, before[i].rect.height);
            }
            continue;
        }
        EXPECT_EQ(result, pd::kChangeSuccessful);
        // The expected frequency is the one actually applied, which differs from the requested one
        // when 0 or 1 asked for the default.
        pd::Settings expected = c.wanted;
        expected.frequency = c.appliedFrequency;
        EXPECT_TRUE(same(*displays.currentSettings(c.device), expected));
        // Only the changed output's rectangle is resized, and no x position moves. For example,
        // PANEL turned to 2560x1440 keeps x 1920 even though it now reaches past UNLISTED's x of
        // 3360.
        for (size_t i = 0; i < after.size(); ++i) {
            const bool changed = after[i].device == c.device;
            EXPECT_EQ(after[i].rect.x, before[i].rect.x);
            EXPECT_EQ(after[i].rect.width, changed ? c.wanted.width : before[i].rect.width);
            EXPECT_EQ(after[i].rect.height, changed ? c.wanted.height : before[i].rect.height);
        }
    }
}

// Changes persist: the next apply starts from the turned mode.
TEST(SimulatedDisplays, ChangesLastForTheLifeOfTheSet) {
    auto displays = makeDisplays();
    ASSERT_EQ(displays.apply("PANEL", {2560, 1440, 1, 32, 90}), pd::kChangeSuccessful);
    // From the turned mode, the listed size must again be turned to match.
    EXPECT_EQ(displays.apply("PANEL", {1440, 2560, 0, 32, 60}), pd::kChangeSuccessful);
    EXPECT_EQ(displays.currentSettings("PANEL")->frequency, 60);
    EXPECT_EQ(displays.outputs()[1].rect.height, 2560);
}
