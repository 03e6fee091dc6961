// The entry point lookup, alGetProcAddress unless a test replaced it.
#include "sonivale/efx_procs.h"

#include <AL/al.h>

namespace sonivale {
namespace {

void*
DefaultLoader(const char* name) {
    return alGetProcAddress(name);
}

ProcLoader g_loader = DefaultLoader;

} // namespace

void
SetProcLoader(ProcLoader loader) {
    g_loader = loader != nullptr ? loader : DefaultLoader;
}

void*
LoadProc(const char* name) {
    return g_loader(name);
}

} // namespace sonivale
