/*
 * The extension's folders: its own environment overrides over the platform's folders.
 */
#include "folders.h"

#include "paths.h"

namespace orvixt {

std::filesystem::path
dataFolder() {
    return platform::paths::machineDataFolder("ORVIXT_DATA_DIR");
}

std::filesystem::path
steamConfigFolder() {
    return platform::paths::steamConfigFolder("ORVIXT_STEAM_CONFIG");
}

} // namespace orvixt
