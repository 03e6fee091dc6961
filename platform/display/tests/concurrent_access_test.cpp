/*
 * Hosts may read and change displays from several threads at once; the
 * simulated set must stay consistent (run under ThreadSanitizer).
 */
#include "simulated_displays.h"

#include <gtest/gtest.h>

#include <thread>

namespace pd = platform::display;

TEST(SimulatedDisplaysThreads, ReadsAndAppliesFromSeveralThreads) {
    auto read = pd::parseDisplaySet(R"({ "outputs": [
      { "device": "PANEL", "target": 2,
        "rect": {"x": 0, "y": 0, "width": 1440, "height": 2560},
        "mode": {"width": 1440, "height": 2560, "bpp": 32, "hz": 90, "orientation": 0},
        "modes": [{"width": 1440, "height": 2560, "hz": 90}] } ] })");
    ASSERT_EQ(read.error, "");
    pd::SimulatedDisplays displays(std::move(read.outputs));

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&displays, t] {
            for (int i = 0; i < 500; ++i) {
                const int orientation = (t + i) % 4;
                const bool turned = orientation % 2 != 0;
                displays.apply("PANEL", {turned ? 2560 : 1440, turned ? 1440 : 2560, orientation, 32, 90});
                const auto settings = displays.currentSettings("PANEL");
                const auto outputs = displays.outputs();
                // Width and height always belong to one consistent mode.
                EXPECT_EQ(settings->width + settings->height, 4000);
                EXPECT_EQ(outputs[0].rect.width + outputs[0].rect.height, 4000);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
}
