// The showcase's diagnostics log: what goes wrong or happens inside the program, for developers.
// The texts the user reads in the console list do not go through it. The level comes from
// SONIVALE_LOG ("error", "warn", "info" or "debug"; "warn" when unset).
#pragma once

#include "orvix_common/leveled_log.h"

namespace sonivale {

inline orvix_common::LeveledLog&
Log() {
    static orvix_common::LeveledLog log("SONIVALE_LOG", orvix_common::LogLevel::warn);
    return log;
}

} // namespace sonivale
