// Run-time lookup of the EFX entry points through alGetProcAddress.
// The lookup can be replaced (tests use it to take one entry point away).
#pragma once

#include "sonivale/exec_log.h"

namespace sonivale {

using ProcLoader = void* (*)(const char* name);

// Replaces the lookup for every later initialisation; null restores alGetProcAddress.
void SetProcLoader(ProcLoader loader);

// The entry point of that name, or null.
void* LoadProc(const char* name);

template <typename Fn>
bool
LoadProcInto(Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(LoadProc(name));
    return fn != nullptr;
}

// Loads the entry point, or appends `missing` to the log and fails.
template <typename Fn>
bool
LoadProcOrLog(ExecLog& log, Fn& fn, const char* name, const char* missing) {
    if (LoadProcInto(fn, name)) {
        return true;
    }
    log.AddMessage(missing);
    return false;
}

} // namespace sonivale
