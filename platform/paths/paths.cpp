/*
 * Folder lookups: environment overrides first, then the usual Linux places.
 */
#include "paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace platform::paths {
namespace {

const char*
nonEmptyEnvironment(const char* name) {
    if (!name)
        return nullptr;
    const char* value = std::getenv(name);
    return value && value[0] ? value : nullptr;
}

std::filesystem::path
homeFolder() {
    if (const char* home = nonEmptyEnvironment("HOME"))
        return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

} // namespace

std::filesystem::path
machineDataFolder(const char* overrideVariable) {
    if (const char* folder = nonEmptyEnvironment(overrideVariable))
        return folder;
    return "/var/lib";
}

std::filesystem::path
steamConfigFolder(const char* overrideVariable) {
    if (const char* folder = nonEmptyEnvironment(overrideVariable))
        return folder;
    const std::filesystem::path home = homeFolder();
    if (home.empty())
        return {};
    return home / ".local/share/Steam/config";
}

bool
ensureFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec))
        return true;
    std::filesystem::create_directories(folder, ec);
    return std::filesystem::is_directory(folder, ec);
}

} // namespace platform::paths
