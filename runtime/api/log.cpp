/*
 * The runtime's logger instance.
 */
#include "api/log.h"

namespace orvix {

orvix_common::LeveledLog&
log() {
    // Never destroyed: the serial link's threads may still log while the process unloads us.
    static auto* instance = new orvix_common::LeveledLog("ORVIX_LOG", LogLevel::warn);
    return *instance;
}

} // namespace orvix
