/*
 * Folder lookups with and without their environment overrides, and folder creation.
 */
#include "paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The variable named by the caller replaces the platform default when it is set; the calls without
// a name expect the POSIX defaults, /var/lib and the Steam folder under HOME.
TEST(Paths, TheCallersVariableOverridesTheDefaults) {
    setenv("PATHS_TEST_DATA", "/tmp/app-data", 1);
    setenv("PATHS_TEST_CONFIG", "/tmp/steam-config", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(platform::paths::machineDataFolder("PATHS_TEST_DATA"), "/tmp/app-data");
    EXPECT_EQ(platform::paths::steamConfigFolder("PATHS_TEST_CONFIG"), "/tmp/steam-config");
    // Without a variable the layer reads none.
    EXPECT_EQ(platform::paths::machineDataFolder(), "/var/lib");
    EXPECT_EQ(platform::paths::steamConfigFolder(), "/home/someone/.local/share/Steam/config");

    // An empty override counts as unset.
    setenv("PATHS_TEST_DATA", "", 1);
    // An unset variable falls back to the default just as the empty one above does.
    unsetenv("PATHS_TEST_CONFIG");
    EXPECT_EQ(platform::paths::machineDataFolder("PATHS_TEST_DATA"), "/var/lib");
    EXPECT_EQ(platform::paths::steamConfigFolder("PATHS_TEST_CONFIG"),
              "/home/someone/.local/share/Steam/config");
}

TEST(Paths, EnsureFolderCreatesMissingLevelsAndRefusesAFile) {
    char pattern[] = "/tmp/paths-test-XXXXXX";
    // mkdtemp fills the X's of pattern in place, so pattern then names the new folder.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = pattern;

    EXPECT_TRUE(platform::paths::ensureFolder(root / "a/b"));
    EXPECT_TRUE(fs::is_directory(root / "a/b"));
    // A second call on a folder that already exists still succeeds.
    EXPECT_TRUE(platform::paths::ensureFolder(root / "a/b"));

    std::ofstream(root / "file") << "x";
    EXPECT_FALSE(platform::paths::ensureFolder(root / "file"));
    // A path below a regular file cannot be created either.
    EXPECT_FALSE(platform::paths::ensureFolder(root / "file/below"));
    fs::remove_all(root);
}

} // namespace
