/*
 * What each platform's backend of the folder layer provides (paths_posix.cpp,
 * paths_win32.cpp); the environment overrides are handled above it.
 */
#pragma once

#include <filesystem>

namespace platform::paths {

/* The machine-wide data folder; empty when the platform cannot say. */
std::filesystem::path platformMachineDataFolder();

/* SteamVR's config folder; empty when the platform cannot say. */
std::filesystem::path platformSteamConfigFolder();

} // namespace platform::paths
