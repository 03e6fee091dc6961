/*
 * The tracking extension's diagnostics: one levelled logger for the library,
 * its level from ORVIXT_LOG ("error", "warn", "info" or "debug"; "warn" when
 * unset). Lines keep their "orvixt: " prefix. The platform layers linked into
 * the library (the VR client) write to it too.
 */
#pragma once

#include "orvix_common/leveled_log.h"

namespace orvixt {

orvix_common::LeveledLog& log();

using orvix_common::LogLevel;

} // namespace orvixt
