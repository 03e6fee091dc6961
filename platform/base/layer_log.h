/*
 * Where the platform layers write their diagnostics: the levelled logger of the
 * library they are linked into. Each shared library holds its own copy of the
 * layers and installs its logger once; until it does, the layers write warnings
 * and errors to standard error. The layers never choose a library's log level.
 */
#pragma once

#include "orvix_common/leveled_log.h"

namespace platform {

using orvix_common::LogLevel;

/* The logger installed last, or the fallback. Thread-safe. */
orvix_common::LeveledLog& layerLog() noexcept;

/* Makes the layers write to log from now on; log must outlive every later call of the layers. */
void setLayerLog(orvix_common::LeveledLog& log) noexcept;

} // namespace platform
