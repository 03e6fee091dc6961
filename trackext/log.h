/*
 * The tracking extension's diagnostics: one levelled logger for the library,
 * its level from ORVIXT_LOG ("error", "warn", "info" or "debug"; "warn" when
 * unset). Lines keep their "orvixt: " prefix.
 */
#pragma once

#include "orvix_common/leveled_log.h"

namespace orvixt {

inline orvix_common::LeveledLog&
log() {
    static orvix_common::LeveledLog instance("ORVIXT_LOG", orvix_common::LogLevel::warn);
    return instance;
}

using orvix_common::LogLevel;

} // namespace orvixt
