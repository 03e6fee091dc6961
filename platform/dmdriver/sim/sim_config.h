/*
 * What the simulated driver simulates: its displays and their modes, whether
 * direct mode starts enabled, and the status each call returns. Read from the
 * JSON file named in ORVIX_DMSIM (format in the README); without it, two
 * displays 0x1001 and 0x1002 with one 1440 x 2560 mode at 90 Hz, colour
 * format 21, direct mode starting disabled, and every call succeeding.
 */
#pragma once

#include "dm_abi.h"

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace dmsim {

struct SimMode {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t refreshHz = 0;
    uint32_t colourFormat = 0;
};

struct SimDisplay {
    uint32_t id = 0;
    std::vector<SimMode> modes;
};

/* A configured status: the first `after` calls succeed, every later one returns status. */
struct ConfiguredStatus {
    platform::dmdriver::Status status = platform::dmdriver::kStatusOk;
    uint32_t after = 0;
};

struct SimConfig {
    std::vector<SimDisplay> displays;
    bool directModeEnabled = false;
    std::map<std::string, ConfiguredStatus> statuses; // by call name, as in the call log
};

class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/* The names of the calls whose status can be configured, as they appear in the log. */
const std::vector<std::string>& callNames();

SimConfig defaultConfig();
/* Parses a configuration; throws ConfigError naming the offending field. */
SimConfig parseConfig(const std::string& json);
/* The configuration from ORVIX_DMSIM, or the default when it is unset; throws ConfigError. */
SimConfig configFromEnvironment();

} // namespace dmsim
