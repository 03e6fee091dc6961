/*
 * The Windows folders and file replacement: the known folders the tracking
 * extension keeps its files under, and replacing a file that exists (which a
 * plain rename refuses on Windows) without leaving a temporary file behind.
 */
#include "paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string
contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Win32Paths, KnownFoldersWithoutAnOverride) {
    const fs::path data = platform::paths::machineDataFolder();
    EXPECT_EQ(data.filename(), "ProgramData");
    EXPECT_TRUE(fs::is_directory(data));
    const fs::path steam = platform::paths::steamConfigFolder();
    EXPECT_EQ(steam.filename(), "config");
    EXPECT_EQ(steam.parent_path().filename(), "Steam");
    EXPECT_EQ(steam.parent_path().parent_path().filename(), "Program Files (x86)");
    // A variable that is not set leaves the known folder.
    EXPECT_EQ(platform::paths::machineDataFolder("ORVIX_PATHS_TEST_UNSET"), data);
}

TEST(Win32Paths, ReplaceFileOverwritesAnExistingFileAndLeavesNothingElse) {
    const fs::path folder = fs::temp_directory_path() / "orvix-paths-win32-test";
    fs::remove_all(folder);
    ASSERT_TRUE(platform::paths::ensureFolder(folder));
    const fs::path file = folder / "cal";

    ASSERT_TRUE(platform::paths::replaceFile(file, "first", 5));
    EXPECT_EQ(contents(file), "first");
    ASSERT_TRUE(platform::paths::replaceFile(file, "second!", 7));
    EXPECT_EQ(contents(file), "second!");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    // A folder where the file should be: refused, the folder stays, no temporary file is left.
    ASSERT_TRUE(platform::paths::ensureFolder(folder / "taken"));
    EXPECT_FALSE(platform::paths::replaceFile(folder / "taken", "x", 1));
    EXPECT_TRUE(fs::is_directory(folder / "taken"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    fs::remove_all(folder);
}

} // namespace
