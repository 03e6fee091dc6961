/*
 * The link's logger: single lines on standard error (or a sink a host or test
 * installs), at a level set by TETHRA_LOG (error, warn, info, debug). The
 * default, warn, prints every line the link has always printed.
 */
#pragma once

#include "orvix_common/leveled_log.h"

namespace tethra {

orvix_common::LeveledLog& log() noexcept;

} // namespace tethra
