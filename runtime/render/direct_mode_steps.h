/*
 * The steps of attaching, set-up and frames that belong to driver direct mode.
 * Without the direct-mode output every step does nothing: a slot then never
 * holds a vertical-blank waiter, a presenter or an interop bridge, and the
 * callers take their windowed branches.
 */
#pragma once

#include <orvix_gfx.h>

namespace orvix {

struct RenderSlot;

namespace directmode_steps {

/* OpenGL host with direct mode active: makes the interop bridge for the host's context and
 * stores it in the slot. Returns the bridge's Direct3D device the Direct3D output then uses,
 * or null when there is no bridge (the attach stops). */
ID3D11Device* attachInteropBridge(RenderSlot& slot, void* hostContext);

/* The panel value of headset h's left (eye 0) or right panel, which turns the direct-mode
 * quads; 0 without one. */
int panelValue(int h, int eye);

/* Render-thread set-up with time-warp mode 2: the vertical-blank waiter for the right eye's
 * display, stored in the slot; none when it cannot be set up. */
void createVBlankWaiter(RenderSlot& slot, int h);

/* Time-warp mode 3, the slot having a waiter: hands the frame to the presenter (made on
 * first use), which shows it instead of the eye renderers. */
void presentThroughPresenter(RenderSlot& slot, const void* left, const void* right);

/* Waits for the waiter's next vertical blank; returns at once without a waiter. */
void waitForVBlank(RenderSlot& slot);

/* Host textures are what the host passed: an ID3D11Texture2D*, or with an interop bridge a
 * pointer to an OpenGL texture name. */

/* With an interop bridge: passes the host's one texture through it and returns the bridge's
 * Direct3D texture; null without a bridge. */
ID3D11Texture2D* bridgeOneTexture(RenderSlot& slot, const void* texture);
/* With an interop bridge: copies the host's two textures through it into left and right;
 * false without a bridge. */
bool bridgeTwoTextures(RenderSlot& slot,
                       const void* leftTexture,
                       const void* rightTexture,
                       ID3D11Texture2D*& left,
                       ID3D11Texture2D*& right);
/* With an interop bridge: releases what it holds for this frame. */
void releaseBridgeFrame(RenderSlot& slot);

/* Direct mode active: waits up to 1000 ms for both eyes' direct-mode surfaces; on a timeout
 * shows "Timeout" and the frame goes on. */
void waitForDirectModeSurfaces(RenderSlot& slot);

/* suspendRender in direct mode: blanks the eyes' direct-mode displays. False when the eyes
 * are windowed. */
bool blankDirectModeEyes(RenderSlot& slot);

/* Deletes the slot's presenter and waiter (render thread end, shutdown), before the eyes go. */
void releaseDirectModePieces(RenderSlot& slot);
/* Takes the slot's interop bridge out of use (a Direct3D host attaches in its place). Its device
 * stays alive until the process ends, since eye objects made on it may still be going away. */
void retireInteropBridge(RenderSlot& slot);

} // namespace directmode_steps
} // namespace orvix
