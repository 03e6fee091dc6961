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

/* Switches the headset's IMU off, closes its outputs, then frees the registry. */
void shutdownOutputs(int index);

/* Attaches the host's device of kind (0 Direct3D 11, 2 OpenGL) to the headset's slot: for
 * OpenGL, device points to the host's current GLXContext and the output opens a window on
 * each panel display. Nothing happens when a panel has no display. */
void attachOutput(int index, int kind, void* device);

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
