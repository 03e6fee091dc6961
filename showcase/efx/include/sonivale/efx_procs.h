// Run-time lookup of the EFX entry points through alGetProcAddress.
// The lookup can be replaced (tests use it to take one entry point away).
#pragma once

namespace sonivale {

using ProcLoader = void *(*)(const char *name);

// Replaces the lookup for every later initialisation; null restores alGetProcAddress.
void SetProcLoader(ProcLoader loader);

// The entry point of that name, or null.
void *LoadProc(const char *name);

template <typename Fn> bool LoadProcInto(Fn &fn, const char *name) {
    fn = reinterpret_cast<Fn>(LoadProc(name));
    return fn != nullptr;
}

} // namespace sonivale
