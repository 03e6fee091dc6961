/*
 * Tests the logger's level handling: name parsing with its fallback, the level read from the
 * environment on first use and read again after resetLevel, and which lines a captured logger
 * keeps, including the cut of an over-long printf line.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "orvix_common/leveled_log.h"
#include "orvix_testing/log_capture.h"

using orvix_common::LeveledLog;
using orvix_common::LogLevel;
using orvix_common::parseLogLevel;

TEST(LeveledLog, LevelNamesParseAndUnknownFallsBack) {
    const struct {
        const char* text;
        LogLevel expected;
    } cases[] = {{"error", LogLevel::error}, {"WARN", LogLevel::warn}, {"info", LogLevel::info},
                 {"Debug", LogLevel::debug}, {"loud", LogLevel::info}, {"", LogLevel::info},
                 {nullptr, LogLevel::info}};
    // Case is ignored, while an unknown name, an empty string and null all give the fallback,
    // info.
    for (const auto& c : cases)
        EXPECT_EQ(parseLogLevel(c.text, LogLevel::info), c.expected) << (c.text ? c.text : "(null)");
}

TEST(LeveledLog, EnvironmentSetsTheLevelOnFirstUse) {
    ::setenv("ORVIX_COMMON_TEST_LOG", "error", 1);
    LeveledLog log("ORVIX_COMMON_TEST_LOG", LogLevel::debug);
    EXPECT_TRUE(log.enabled(LogLevel::error));
    EXPECT_FALSE(log.enabled(LogLevel::warn));
    ::unsetenv("ORVIX_COMMON_TEST_LOG");
    // With the variable now unset, the next read gives the constructor's default, debug.
    log.resetLevel();
    EXPECT_TRUE(log.enabled(LogLevel::debug));
}

TEST(LeveledLog, LinesBelowTheLevelAreDroppedAndLongLinesCut) {
    LeveledLog log("ORVIX_COMMON_UNSET_LOG", LogLevel::warn);
    orvix_testing::LogCapture capture(log, LogLevel::warn);
    log.printf(LogLevel::debug, "hidden %d", 1);
    log.printf(LogLevel::error, "shown %s %d", "x", 2);
    log.write(LogLevel::warn, "as is");
    log.printf(LogLevel::error, "%s", std::string(5000, 'a').c_str());
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "shown x 2");
    EXPECT_EQ(lines[1], "as is");
    // printf formats into a 1024-byte buffer, so 5000 characters are cut to 1023 plus the
    // terminator.
    EXPECT_EQ(lines[2].size(), 1023u);
}
