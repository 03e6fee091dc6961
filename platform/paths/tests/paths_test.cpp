/*
 * Folder lookups with and without their environment overrides, and folder creation.
 */
#include "paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(Paths, EnvironmentOverridesTheDefaults) {
    setenv("ORVIXT_DATA_DIR", "/tmp/orvixt-data", 1);
    setenv("ORVIXT_STEAM_CONFIG", "/tmp/steam-config", 1);
    EXPECT_EQ(orvix::paths::machineDataFolder(), "/tmp/orvixt-data");
    EXPECT_EQ(orvix::paths::steamConfigFolder(), "/tmp/steam-config");

    // An empty override counts as unset.
    setenv("ORVIXT_DATA_DIR", "", 1);
    unsetenv("ORVIXT_STEAM_CONFIG");
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(orvix::paths::machineDataFolder(), "/var/lib");
    EXPECT_EQ(orvix::paths::steamConfigFolder(), "/home/someone/.local/share/Steam/config");
}

TEST(Paths, EnsureFolderCreatesMissingLevelsAndRefusesAFile) {
    char pattern[] = "/tmp/paths-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = pattern;

    EXPECT_TRUE(orvix::paths::ensureFolder(root / "a/b"));
    EXPECT_TRUE(fs::is_directory(root / "a/b"));
    EXPECT_TRUE(orvix::paths::ensureFolder(root / "a/b"));

    std::ofstream(root / "file") << "x";
    EXPECT_FALSE(orvix::paths::ensureFolder(root / "file"));
    EXPECT_FALSE(orvix::paths::ensureFolder(root / "file/below"));
    fs::remove_all(root);
}

} // namespace
