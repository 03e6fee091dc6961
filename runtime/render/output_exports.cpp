/*
 * The entry points of the outputs: render slots, attaching a host's graphics
 * device, and frames.
 */
#include "orvix.h"
#include "orvix_render.h"

#include "api/export_guard.h"
#include "render/outputs.h"
#include "render/render_state.h"

using namespace orvix;

extern "C" {

// Each export runs its work inside guardedVoid or guarded under its own name; initRenderSlots
// ignores index and always checks headset 0.
ORVIX_API void
initRender(int index, int* status) {
    guardedVoid("initRender", [&] { initRenderSlots(index, status); });
}

ORVIX_API void
shutdownHmd(int index) {
    guardedVoid("shutdownHmd", [&] { shutdownOutputs(index); });
}

// freeHMDDevice is a second exported name for the same code as shutdownHmd, made with the
// GCC/Clang alias attribute.
ORVIX_API void freeHMDDevice(int index) __attribute__((alias("shutdownHmd")));

ORVIX_API void
shutdownWHmd(int index) {
    // Unlike shutdownHmd, this stops the render thread but leaves the OpenGL output and the
    // registry in place.
    guardedVoid("shutdownWHmd", [&] { shutdownOutputsKeepingRegistry(index); });
}

ORVIX_API void
shutdownHmdNM(int index) {
    guardedVoid("shutdownHmdNM", [&] { shutdownOutputsWithoutThread(index); });
}

ORVIX_API void
attachDevice(int index, int kind, void* device) {
    guardedVoid("attachDevice", [&] { attachOutput(index, kind, device); });
}

// The same as attachDevice, except that the render state's gfxDeviceAttach flag is set before
// attaching.
ORVIX_API void
attachHMDGfxDevice(int index, int kind, void* device) {
    guardedVoid("attachHMDGfxDevice", [&] {
        renderState().gfxDeviceAttach.store(true);
        attachOutput(index, kind, device);
    });
}

ORVIX_API void
attachDeviceNM(int index, int /*kind*/, void* device) {
    // kind is ignored: the device is always attached as a Direct3D 11 device on the calling
    // thread.
    guardedVoid("attachDeviceNM", [&] { attachOutputHere(index, device); });
}

ORVIX_API void
drawHMDImage(int index, void* texture) {
    guardedVoid("drawHMDImage", [&] { drawSingleImage(index, texture); });
}

// DrawImage and, below, drawHMDImageLR are aliases in the same way as freeHMDDevice.
ORVIX_API void DrawImage(int index, void* texture) __attribute__((alias("drawHMDImage")));

ORVIX_API void
drawImageLR(int index, void* left, void* right) {
    guardedVoid("drawImageLR", [&] { drawEyeImages(index, left, right); });
}

ORVIX_API void drawHMDImageLR(int index, void* left, void* right) __attribute__((alias("drawImageLR")));

ORVIX_API void
drawImageLRnoW(int index, void* left, void* right) {
    guardedVoid("drawImageLRnoW", [&] { drawEyeImagesWithoutTimeWarp(index, left, right); });
}

ORVIX_API void
Sync(int index) {
    // Sync presents only the Direct3D eyes again; an OpenGL window output is not redrawn.
    guardedVoid("Sync", [&] { presentOutputsAgain(index); });
}

ORVIX_API void
suspendRender(int index, bool suspend) {
    guardedVoid("suspendRender", [&] { suspendOutputs(index, suspend); });
}

ORVIX_API bool
isRenderer(int index) {
    // false is the fallback guarded is given, besides the answer for a headset without a left eye
    // output.
    return guarded("isRenderer", false, [&] { return hasEyeRenderer(index); });
}

} // extern "C"
