/*
 * Loading a VR runtime library at run time: the platform's dynamic loader
 * (runtime_library_posix.cpp, runtime_library_win32.cpp) behind one small interface.
 */
#pragma once

#include <filesystem>

namespace vr {

/* File name of the simulated runtime in the "orvixt-vr" folder: "vrsim.so", or "vrsim.dll" on Windows. */
extern const char* const kSimulatedRuntimeFileName;

/* Loads the library with its symbols resolved now; null when it cannot be loaded. */
void* openRuntimeLibrary(const std::filesystem::path& file);

/* The address of an exported function, or null. */
void* runtimeLibrarySymbol(void* library, const char* name);

void closeRuntimeLibrary(void* library);

/* The folder of the shared library (or program) whose code holds `address`; the
 * program's folder, or ".", when that cannot be told. */
std::filesystem::path folderOfModuleHolding(const void* address);

} // namespace vr
