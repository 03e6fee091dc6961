/*
 * Finding a direct-mode driver: no driver named, a library that is missing, one
 * that is no driver, one that lacks an entry point, and the simulated driver.
 */
#include "dm_driver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace platform::dmdriver;

// Collects every line written through log by replacing its sink, so a test can search the text for
// the reason a load failed.
struct CapturedLog {
    orvix_common::LeveledLog log{nullptr, orvix_common::LogLevel::info};
    std::vector<std::string> lines;
    CapturedLog() {
        log.setSink([this](orvix_common::LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    std::string all() const {
        std::string text;
        for (const auto& line : lines)
            text += line + "\n";
        return text;
    }
};

TEST(DriverLoad, EveryFailureLeavesNoDriverAndSaysWhy) {
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/nonexistent/dm-driver.so", "cannot be loaded"},
        {"libm.so.6", "is no direct-mode driver (it has no orvix_dm_query_interface)"},
        {std::getenv("ORVIX_DM_INCOMPLETE_PATH"), "lacks entry point 15"},
    };
    // Each path must fail to load, give no driver, and log a message containing its phrase. The
    // third path comes from the environment, so the check below stops the run when it is unset.
    for (const auto& c : cases) {
        ASSERT_NE(c.path, nullptr);
        CapturedLog captured;
        EXPECT_EQ(Driver::load(c.path, captured.log), nullptr) << c.path;
        EXPECT_NE(captured.all().find(c.expected), std::string::npos) << captured.all();
    }
}

TEST(DriverLoad, NothingIsLoadedWithoutTheVariable) {
    unsetenv("ORVIX_DMDRIVER");
    CapturedLog captured;
    EXPECT_EQ(Driver::fromEnvironment(captured.log), nullptr);
    EXPECT_NE(captured.all().find("ORVIX_DMDRIVER is not set"), std::string::npos);
}

TEST(DriverLoad, TheSimulatedDriverLoadsOncePerProcess) {
    const char* path = std::getenv("ORVIX_DMSIM_PATH");
    ASSERT_NE(path, nullptr);
    setenv("ORVIX_DMDRIVER", path, 1);
    // Without ORVIX_DMSIM the simulation runs with its default displays, of which there are two.
    unsetenv("ORVIX_DMSIM");
    CapturedLog captured;
    std::shared_ptr<Driver> driver = Driver::fromEnvironment(captured.log);
    ASSERT_NE(driver, nullptr) << captured.all();
    // Loading the same path again gives back the very instance fromEnvironment made.
    EXPECT_EQ(Driver::load(path, captured.log), driver);
    EXPECT_EQ(driver->path(), path);

    // Displays are listed only once direct mode is enabled.
    uint32_t count = 99;
    // count starts at 99, so a call that left it alone would fail the check.
    EXPECT_EQ(driver->displayCount(&count), kStatusOk);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(driver->enableDirectMode(), kStatusOk);
    EXPECT_EQ(driver->displayCount(&count), kStatusOk);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(driver->disableDirectMode(), kStatusOk);
    // Nothing was logged through the whole sequence.
    EXPECT_TRUE(captured.lines.empty()) << captured.all();
}

} // namespace
