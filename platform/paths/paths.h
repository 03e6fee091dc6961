/*
 * Shell folders: the machine-wide application data folder and SteamVR's
 * configuration folder. A caller may name an environment variable that replaces
 * a folder when it is set and not empty (tests, portable installs).
 */
#pragma once

#include <filesystem>

namespace platform::paths {

/* $overrideVariable when given, set and not empty; otherwise /var/lib. */
std::filesystem::path machineDataFolder(const char* overrideVariable = nullptr);

/* $overrideVariable when given, set and not empty; otherwise ~/.local/share/Steam/config
 * of the user running the process; empty when the user has no home folder. */
std::filesystem::path steamConfigFolder(const char* overrideVariable = nullptr);

/* Creates the folder (and missing parents) unless it already is one. True when it
 * is a folder afterwards. Never throws. */
bool ensureFolder(const std::filesystem::path& folder);

} // namespace platform::paths
