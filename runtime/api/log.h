/*
 * The runtime's logger: one levelled log for liborvix, its level read from
 * ORVIX_LOG (error, warn, info, debug; default warn, which prints what the
 * library has always printed). Lines go to standard error unless a sink is set.
 */
#pragma once

#include "orvix_common/leveled_log.h"

namespace orvix {

orvix_common::LeveledLog& log();

using orvix_common::LogLevel;

} // namespace orvix
