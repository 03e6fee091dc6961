/*
 * Folders the tracking extension keeps and finds its files in: the machine-wide
 * application data folder and SteamVR's configuration folder, each replaceable
 * by an environment variable (tests, portable installs).
 */
#pragma once

#include <filesystem>

namespace orvix::paths {

/* $ORVIXT_DATA_DIR when set and not empty, otherwise /var/lib. */
std::filesystem::path machineDataFolder();

/* $ORVIXT_STEAM_CONFIG when set and not empty, otherwise ~/.local/share/Steam/config
 * of the user running the process; empty when the user has no home folder. */
std::filesystem::path steamConfigFolder();

/* Creates the folder (and missing parents) unless it already is one. True when it
 * is a folder afterwards. Never throws. */
bool ensureFolder(const std::filesystem::path& folder);

} // namespace orvix::paths
