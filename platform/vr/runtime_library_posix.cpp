/*
 * Runtime libraries through dlopen.
 */
#include "runtime_library.h"

#include <dlfcn.h>

namespace vr {

const char* const kSimulatedRuntimeFileName = "vrsim.so";

void*
openRuntimeLibrary(const std::filesystem::path& file) {
    // RTLD_NOW makes an unresolved symbol fail the load, so this returns null instead of a later
    // call failing; RTLD_LOCAL keeps the library's symbols from resolving libraries loaded
    // afterwards.
    return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void*
runtimeLibrarySymbol(void* library, const char* name) {
    return dlsym(library, name);
}

void
closeRuntimeLibrary(void* library) {
    dlclose(library);
}

std::filesystem::path
folderOfModuleHolding(const void* address) {
    Dl_info info{};
    std::error_code ec;
    // When dladdr finds no object, or no usable file name, the program's own file is tried through
    // /proc/self/exe, and "." is the last resort.
    if (dladdr(address, &info) && info.dli_fname && info.dli_fname[0]) {
        auto file = std::filesystem::absolute(info.dli_fname, ec);
        if (!ec)
            return file.parent_path();
    }
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path(".") : exe.parent_path();
}

} // namespace vr
