/*
 * The extension's logger instance, installed for the platform layers it links.
 */
#include "log.h"

#include "layer_log.h"

namespace orvixt {

orvix_common::LeveledLog&
log() {
    // Never destroyed: host threads may still query poses while the process exits.
    static auto* instance = [] {
        auto* created = new orvix_common::LeveledLog("ORVIXT_LOG", LogLevel::warn);
        platform::setLayerLog(*created);
        return created;
    }();
    return *instance;
}

namespace {

// Installed when the library loads, before any layer can log.
[[maybe_unused]] const bool gLayersLogToTheExtension = (log(), true);

} // namespace

} // namespace orvixt
