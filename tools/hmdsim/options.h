/* hmdsim's command line: the simulated headset's configuration and the session's script. */
#pragma once

#include "headset_simulator.h"

#include <string>

namespace hmdsim {

struct Options {
    Config config;
    std::string link;        // also make this a symbolic link to the pty
    std::string port;        // serve this terminal device instead of a new pty
    double hangupAfter = -1; // seconds; negative: never
    double replugAfter = -1;
    double duration = -1;
    bool help = false;
};

extern const char* const kUsage;

/* Throws std::invalid_argument (or what std::stod/stoi throw) for an unknown option or a bad value. */
Options parseOptions(int argc, char** argv);

} // namespace hmdsim
