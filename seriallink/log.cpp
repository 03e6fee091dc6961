/*
 * Builds one shared logger on first use, defaulting to warn.
 */
#include "log.h"

namespace tethra {

orvix_common::LeveledLog&
log() noexcept {
    static orvix_common::LeveledLog instance("TETHRA_LOG", orvix_common::LogLevel::warn);
    return instance;
}

} // namespace tethra
