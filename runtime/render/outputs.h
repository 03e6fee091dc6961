/*
 * The outputs of a registered headset: its render slot's life (initRender,
 * shutdownHmd), attaching the host's graphics device, frames, and the
 * time-warp request. Called on the host's rendering thread. The exports of
 * orvix.h and orvix_render.h forward here.
 */
#pragma once

namespace orvix {

/* Initialises the registry when it is empty and makes a render slot per headset. status (if
 * given): 0 ready, 1 a panel of headset 0 has no display, 3 no headset, 4 headset 0 is gone. */
void initRenderSlots(int index, int* status);

/* Switches the headset's IMU off, closes its outputs (stopping its render thread), then frees
 * the registry. */
void shutdownOutputs(int index);
/* The same for the Direct3D eye outputs of a render thread, keeping the OpenGL output and the
 * registry. */
void shutdownOutputsKeepingRegistry(int index);
/* Frees the registry, then deletes the eye outputs an attach without render thread made. */
void shutdownOutputsWithoutThread(int index);

/* Attaches the host's device of kind (0 Direct3D 11, 2 OpenGL) to the headset's slot: for
 * OpenGL, device points to the host's current GLXContext and the output opens a window on
 * each panel display; for Direct3D 11 it is the host's ID3D11Device and a render thread
 * makes an eye window on each panel display. Nothing happens when a panel has no display. */
void attachOutput(int index, int kind, void* device);
/* Attaches a Direct3D 11 device on the calling thread, without a render thread. */
void attachOutputHere(int index, void* device);

/* Renders and presents the headset's Direct3D eyes once more. */
void presentOutputsAgain(int index);
/* suspend: frees the registry and blanks the headset's Direct3D eyes; otherwise initialises
 * the registry when it is empty. */
void suspendOutputs(int index, bool suspend);

/* One texture (by pointer to its name) on both panels of slot 0; index selects no slot. */
void drawSingleImage(int index, const void* texture);
/* The two eye textures of the headset's frame, through the lens warp (and time warp). */
void drawEyeImages(int index, const void* left, const void* right);
/* The same without the time-warp step. */
void drawEyeImagesWithoutTimeWarp(int index, const void* left, const void* right);

/* Whether the headset's slot has its Direct3D eye outputs. */
bool hasEyeRenderer(int index);

/* Stores the headset's time-warp request and, with its eye outputs, sets their flags. */
void requestTimeWarp(int index, int flag);

} // namespace orvix
