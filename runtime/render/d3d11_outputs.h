/*
 * The Direct3D branches of the outputs: attaching a Direct3D host (with a
 * render thread, or on the host's thread alone), its frames, Sync, blanking,
 * and stopping. Called from outputs.cpp on the host's rendering thread.
 */
#pragma once

#include <orvix_gfx.h>

namespace orvix {

struct RenderSlot;

/* Sets up the eye outputs of slot h on a render thread, for the panel monitors named. A
 * set-up that fails is shown to the host as a message box and leaves the slot without
 * outputs. */
void attachDirect3D(int h, ID3D11Device* device, const char* leftMonitor, const char* rightMonitor);
/* The same on the calling thread, without a render thread; Unity mode makes the eyes read
 * halves of one side-by-side texture in format 28. */
void attachDirect3DHere(int h, ID3D11Device* device, const char* leftMonitor, const char* rightMonitor);

/* Textures are what the host passed: its ID3D11Texture2D*, or with the direct-mode interop
 * bridge a pointer to an OpenGL texture name. */

/* One texture for both eyes of slot (slot 0), with the render pose of headset h. */
void drawDirect3DOneTexture(RenderSlot& slot, int h, const void* texture);
/* The two eye textures of headset h's slot, warped (with time warp when it is on). */
void drawDirect3DEyes(RenderSlot& slot, int h, const void* left, const void* right);
/* The two eye textures without warp or time warp. */
void drawDirect3DEyesWithoutWarp(RenderSlot& slot, const void* left, const void* right);
/* Renders and presents each existing eye once more. */
void presentDirect3DEyes(RenderSlot& slot);
/* Clears each existing eye to opaque black and presents it. */
void blankDirect3DEyes(RenderSlot& slot);

/* Stops the slot's render thread, which deletes its eye outputs; nothing without one. */
void stopRenderThread(RenderSlot& slot);
/* Deletes eye outputs made without a render thread (stopping a render thread first). */
void tearDownDirect3D(RenderSlot& slot);

/* Whether a Direct3D attach succeeded since the last shutdown. */
bool direct3DAttached();

} // namespace orvix
