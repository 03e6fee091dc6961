/*
 * The VR client: finds a VR runtime library at run time, starts it and hands out
 * its interfaces, as an application's VR client library does.
 *
 * Where the runtime is: the library named by ORVIXT_VR_RUNTIME when that is set;
 * otherwise "orvixt-vr/vrsim.so" ("orvixt-vr\vrsim.dll" on Windows) in the folder
 * of the shared library (or program) that holds this client. All functions are thread-safe.
 */
#pragma once

#include "vr_system.h"

#include <string>

namespace vr {

/* Loads and starts the runtime. Returns a non-zero token on success (the same
 * token while started), 0 with *error set otherwise; a failed call may be retried. */
uint32_t VR_InitInternal(EVRInitError* error, EVRApplicationType applicationType);

/* The token of the running runtime, 0 when none was started. */
uint32_t VR_GetInitToken();

/* The runtime's interface of the given version ("IVRSystem_015"), or null with
 * *error set (error may be null). */
void* VR_GetGenericInterface(const char* interfaceVersion, EVRInitError* error);

/* The runtime library path VR_InitInternal would load now. */
std::string VR_RuntimePath();

} // namespace vr
