/*
 * Runtime libraries through LoadLibraryExW.
 */
#include "runtime_library.h"

#include <windows.h>

#include <string>

namespace vr {

const char* const kSimulatedRuntimeFileName = "vrsim.dll";

void*
openRuntimeLibrary(const std::filesystem::path& file) {
    // The library's own dependencies are looked for beside it first.
    return LoadLibraryExW(file.c_str(), nullptr, file.is_absolute() ? LOAD_WITH_ALTERED_SEARCH_PATH : 0);
}

void*
runtimeLibrarySymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void
closeRuntimeLibrary(void* library) {
    FreeLibrary(static_cast<HMODULE>(library));
}

std::filesystem::path
folderOfModuleHolding(const void* address) {
    HMODULE module = nullptr;
    // UNCHANGED_REFCOUNT leaves the module's reference count alone, so no FreeLibrary is owed; the
    // address travels in the name parameter, which FROM_ADDRESS reads as an address.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module))
        module = nullptr; // the program itself
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(module, name.data(), DWORD(name.size()));
        if (length == 0)
            return ".";
        // A length equal to the buffer size means the name was cut short, so only a shorter length
        // is complete: with 260 slots a 300-character path returns 260, and the buffer grows to
        // 520 for the next try.
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name).parent_path();
        }
        name.resize(name.size() * 2); // truncated: try a longer buffer
    }
}

} // namespace vr
