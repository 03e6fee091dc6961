/*
 * The folders the tracking extension keeps and finds its files in, each
 * replaceable by an environment variable (tests, portable installs).
 */
#pragma once

#include <filesystem>

namespace orvixt {

/* $ORVIXT_DATA_DIR when set and not empty, otherwise the machine-wide data folder (/var/lib). */
std::filesystem::path dataFolder();

/* $ORVIXT_STEAM_CONFIG when set and not empty, otherwise SteamVR's config folder of
 * the user running the process; empty when the user has no home folder. */
std::filesystem::path steamConfigFolder();

} // namespace orvixt
