/*
 * Shell folders: the machine-wide application data folder and SteamVR's
 * configuration folder, and replacing a file's contents in one step. A caller may
 * name an environment variable that replaces a folder when it is set and not
 * empty (tests, portable installs).
 */
#pragma once

#include <cstddef>
#include <filesystem>

namespace platform::paths {

/* $overrideVariable when given, set and not empty; otherwise the machine-wide data
 * folder: /var/lib, or the known folder ProgramData on Windows. */
std::filesystem::path machineDataFolder(const char* overrideVariable = nullptr);

/* $overrideVariable when given, set and not empty; otherwise SteamVR's config folder:
 * ~/.local/share/Steam/config of the user running the process (empty when the user has
 * no home folder), or "Steam\config" under the 32-bit program files folder on Windows. */
std::filesystem::path steamConfigFolder(const char* overrideVariable = nullptr);

/* Creates the folder (and missing parents) unless it already is one. True when it
 * is a folder afterwards. Never throws. */
bool ensureFolder(const std::filesystem::path& folder);

/* Writes `size` bytes into a new file beside `file` and renames it over `file`, so a
 * reader sees either the old contents or the new ones, never a part. The file is
 * readable by every user where the platform has such modes. False when any step fails
 * (nothing is left behind then). Never throws. */
bool replaceFile(const std::filesystem::path& file, const void* data, size_t size);

} // namespace platform::paths
