/*
 * The folders on Windows through the shell's known folders, and replacing a file
 * through a temporary file and MoveFileExW.
 */
#include "paths.h"
#include "paths_backend.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <atomic>
#include <string>

namespace platform::paths {
namespace {

std::filesystem::path
knownFolder(const KNOWNFOLDERID& id) {
    PWSTR folder = nullptr;
    std::filesystem::path result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &folder)) && folder) {
        try {
            result = folder;
        } catch (...) {
            result.clear();
        }
    }
    CoTaskMemFree(folder); // also when the call failed, which may still have set it
    return result;
}

// A name beside `file` that no other writer in this or another process picks at the same time.
std::wstring
temporaryName(const std::filesystem::path& file) {
    static std::atomic<unsigned> counter{0};
    return file.wstring() + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
           std::to_wstring(counter.fetch_add(1)) + L".tmp";
}

} // namespace

std::filesystem::path
platformMachineDataFolder() {
    return knownFolder(FOLDERID_ProgramData);
}

std::filesystem::path
platformSteamConfigFolder() {
    const std::filesystem::path programFiles = knownFolder(FOLDERID_ProgramFilesX86);
    if (programFiles.empty())
        return {};
    return programFiles / "Steam" / "config";
}

bool
replaceFile(const std::filesystem::path& file, const void* data, size_t size) {
    try {
        if (size > MAXDWORD)
            return false;
        const std::wstring temporary = temporaryName(file);
        HANDLE handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return false;
        DWORD written = 0;
        const bool wrote = WriteFile(handle, data, DWORD(size), &written, nullptr) && written == size &&
                           FlushFileBuffers(handle);
        const bool closed = CloseHandle(handle);
        if (!wrote || !closed ||
            !MoveFileExW(temporary.c_str(), file.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            DeleteFileW(temporary.c_str());
            return false;
        }
        return true;
    } catch (...) {
        return false; // no memory for the temporary name
    }
}

} // namespace platform::paths
