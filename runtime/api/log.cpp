/*
 * The runtime's logger instance. The platform layers linked into the library
 * (displays, windows) write to it too, so ORVIX_LOG sets their level as well.
 */
#include "api/log.h"

#include "layer_log.h"

namespace orvix {

orvix_common::LeveledLog&
log() {
    // Never destroyed: the serial link's threads may still log while the process unloads us.
    static auto* instance = [] {
        auto* created = new orvix_common::LeveledLog("ORVIX_LOG", LogLevel::warn);
        platform::setLayerLog(*created);
        return created;
    }();
    return *instance;
}

namespace {

// Installed when the library loads, before any layer can log.
[[maybe_unused]] const bool gLayersLogToTheRuntime = (log(), true);

} // namespace

} // namespace orvix
