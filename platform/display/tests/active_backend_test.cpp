/*
 * Choosing the backend from ORVIX_DISPLAYS: a readable file gives its outputs,
 * a bad one an empty set and one line on standard error.
 */
#include "display.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace pd = platform::display;

TEST(ActiveBackend, FollowsOrvixDisplays) {
    // mkstemp replaces the X's with a unique suffix and creates the file; the descriptor is closed
    // and the text written through ofstream.
    char path[] = "/tmp/orvix-displays-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        std::ofstream file(path);
        file
            << R"({"outputs": [{"device": "SIM", "target": 7, "rect": {"x": 0, "y": 0, "width": 800, "height": 600},
                   "mode": {"width": 800, "height": 600, "bpp": 32, "hz": 60, "orientation": 0}}]})";
    }
    setenv("ORVIX_DISPLAYS", path, 1);
    // Reset, so the next activeBackend() chooses again from ORVIX_DISPLAYS, as the checks below
    // show.
    pd::replaceActiveBackend(nullptr);
    ASSERT_EQ(pd::activeBackend().outputs().size(), 1u);
    EXPECT_EQ(pd::activeBackend().outputs()[0].device, "SIM");
    // SIM is primary because its rectangle starts at the origin.
    EXPECT_EQ(pd::activeBackend().primaryDevice(), "SIM");

    // With the file gone, the next choice cannot open it.
    std::remove(path);
    pd::replaceActiveBackend(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(pd::activeBackend().outputs().empty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "orvix: ORVIX_DISPLAYS=" + std::string(path) +
                  ": cannot open the file; no displays are simulated\n");

    // Cleared and reset, so later tests get a backend not chosen from this file.
    unsetenv("ORVIX_DISPLAYS");
    pd::replaceActiveBackend(nullptr);
}
