/*
 * The simulator's control commands, one per line on hmdsim's standard input:
 * change values, send lines, inject faults, hang up and plug in again.
 */
#pragma once

#include "headset_simulator.h"

#include <string>

namespace hmdsim {

/* "still", "yaw" or "nod"; throws std::invalid_argument for anything else. */
Motion parseMotion(const std::string& text);

/* Runs one control command; false for "quit". Unknown or malformed commands are reported on
 * standard error and ignored. */
bool runControlCommand(Simulator& sim, const std::string& line);

} // namespace hmdsim
