/*
 * The outputs of a build without rendering (the Windows build so far): the
 * entry points keep their registry side (initRender registers the headsets,
 * shutdownHmd switches the IMU stream off and frees the registry) and answer
 * the rest with one line per entry point and process, so a host learns why
 * nothing appears without a line per frame.
 */
#include "render/outputs.h"

#include "api/headsets.h"
#include "api/log.h"
#include "api/out_param.h"
#include "orientation/orientation.h"

#include <atomic>

namespace orvix {
namespace {

enum class Entry { initRender, attach, draw, timeWarp, count };

void
reportUnavailable(Entry entry, const char* what) {
    static std::atomic<bool> reported[size_t(Entry::count)];
    if (!reported[size_t(entry)].exchange(true))
        log().printf(orvix_common::LogLevel::error, "orvix: %s: rendering is not part of this build", what);
}

bool
isRegistered(int index) {
    return index >= 0 && static_cast<size_t>(index) < headsetCount();
}

} // namespace

/* status: 3 when no headset is registered (as with rendering), else -1: there are no render slots. */
void
initRenderSlots(int /*index*/, int* status) {
    if (headsetCount() == 0)
        initHeadsets();
    if (headsetCount() == 0) {
        put(status, 3);
        return;
    }
    reportUnavailable(Entry::initRender, "initRender");
    put(status, -1);
}

void
shutdownOutputs(int index) {
    if (isRegistered(index))
        switchImu(index, false, false);
    freeHeadsets();
}

/* Switches the headset's IMU off; there are no eye outputs, and the registry stays. */
void
shutdownOutputsKeepingRegistry(int index) {
    if (isRegistered(index))
        switchImu(index, false, false);
}

void
shutdownOutputsWithoutThread(int /*index*/) {
    freeHeadsets();
}

void
attachOutput(int /*index*/, int /*kind*/, void* /*device*/) {
    reportUnavailable(Entry::attach, "attachDevice");
}

void
attachOutputHere(int /*index*/, void* /*device*/) {
    reportUnavailable(Entry::attach, "attachDevice");
}

void
presentOutputsAgain(int /*index*/) {
    reportUnavailable(Entry::draw, "drawing");
}

/* The registry side only: suspending frees the registry, resuming initialises it when empty. */
void
suspendOutputs(int /*index*/, bool suspend) {
    if (suspend)
        freeHeadsets();
    else if (headsetCount() == 0)
        initHeadsets();
}

void
drawSingleImage(int /*index*/, const void* /*texture*/) {
    reportUnavailable(Entry::draw, "drawing");
}

void
drawEyeImages(int /*index*/, const void* /*left*/, const void* /*right*/) {
    reportUnavailable(Entry::draw, "drawing");
}

void
drawEyeImagesWithoutTimeWarp(int /*index*/, const void* /*left*/, const void* /*right*/) {
    reportUnavailable(Entry::draw, "drawing");
}

bool
hasEyeRenderer(int /*index*/) {
    return false;
}

void
requestTimeWarp(int /*index*/, int /*flag*/) {
    reportUnavailable(Entry::timeWarp, "setHMDTimeWarp");
}

} // namespace orvix
