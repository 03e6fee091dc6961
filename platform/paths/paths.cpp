/*
 * Folder lookups: the caller's environment override first, then the platform's folder.
 */
#include "paths.h"
#include "paths_backend.h"

#include <cstdlib>

namespace platform::paths {
namespace {

// Returns null for a null name, an unset variable or an empty value, so an empty override falls
// back to the platform folder.
const char*
nonEmptyEnvironment(const char* name) {
    if (!name)
        return nullptr;
    const char* value = std::getenv(name);
    return value && value[0] ? value : nullptr;
}

} // namespace

std::filesystem::path
machineDataFolder(const char* overrideVariable) {
    if (const char* folder = nonEmptyEnvironment(overrideVariable))
        return folder;
    return platformMachineDataFolder();
}

std::filesystem::path
steamConfigFolder(const char* overrideVariable) {
    if (const char* folder = nonEmptyEnvironment(overrideVariable))
        return folder;
    return platformSteamConfigFolder();
}

// The error_code overloads keep every step from throwing. The final is_directory decides the
// result, so a path that exists as a regular file returns false.
bool
ensureFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec))
        return true;
    std::filesystem::create_directories(folder, ec);
    return std::filesystem::is_directory(folder, ec);
}

} // namespace platform::paths
