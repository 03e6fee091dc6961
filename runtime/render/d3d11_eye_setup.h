/*
 * Making, setting up and tearing down a slot's two Direct3D eye outputs, and
 * handing the slot's per-eye warp state to their renderers. The set-up runs on
 * the render thread (or on the host's thread for an attach without one); the
 * rest on the thread that owns the outputs at the time.
 */
#pragma once

#include <orvix_gfx.h>

namespace orvix {

struct RenderSlot;

/* Makes the slot's left and right eye outputs for the two panel monitors, with the output mode
 * of the render switches (0, 2 with the graphics-device attach flag, 3 in Unity mode); the
 * side-by-side source flag is set in both when sideBySide. Outputs already there are deleted. */
void createEyeOutputs(RenderSlot& slot, const char* leftMonitor, const char* rightMonitor, bool sideBySide);

/* Sets up both eye outputs on the calling thread for headset h: windows, swap chains and
 * renderers on device, the Unreal fixed format, vertical sync, the left-handed projections
 * with time warp, the IPD read-out of headset 0, and the start warp parameters. False when an
 * eye's window or renderer could not be made (its set-up already said why). */
bool setUpEyeOutputs(RenderSlot& slot, int h, ID3D11Device* device);

/* Shuts down and deletes both eye outputs and the direct-mode pieces; clears ready. */
void tearDownEyeOutputs(RenderSlot& slot);

/* Copies the slot's per-eye time-warp flag, delta rotation and warp parameters into the
 * eye renderers. */
void pushEyeState(RenderSlot& slot);

} // namespace orvix
