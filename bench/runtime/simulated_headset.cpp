/*
 * The benchmarks' simulated headset.
 */
#include "simulated_headset.h"

#include "orvix.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// Set by prepareSimulatedPort; linkPath and the destructor both build on it, so
// prepareSimulatedPort must run before any SimulatedHeadset is made.
std::string gDir;

std::string
linkPath() {
    return gDir + "/hmd";
}

} // namespace

// mkdtemp fills in the six X characters in place, so pattern then holds the created directory;
// failing to create it ends the program, and TETHRA_PORTS becomes "3=" followed by that directory
// plus "/hmd".
void
prepareSimulatedPort() {
    char pattern[] = "/tmp/orvix-bench-XXXXXX";
    if (!::mkdtemp(pattern)) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    gDir = pattern;
    ::setenv("TETHRA_PORTS", ("3=" + linkPath()).c_str(), 1);
}

SimulatedHeadset::SimulatedHeadset(hmdsim::Config config,
                                   const std::function<void(hmdsim::Simulator&)>& beforeStart)
    : sim_(std::make_unique<hmdsim::Simulator>(config)) {
    // beforeStart runs before the pty opens and the simulator starts, so hooks it installs see the
    // first sample.
    if (beforeStart) {
        beforeStart(*sim_);
    }
    sim_->openPty();
    sim_->linkTo(linkPath());
    sim_->start();
    if (initHMDDevices() != 0 || !setHMDIMU(0, true)) {
        std::fprintf(stderr, "no simulated headset registered: %s\n", getHMDLastError());
        std::exit(1);
    }
}

// The IMU stream is switched off and the runtime's devices freed before the simulator stops.
SimulatedHeadset::~SimulatedHeadset() {
    setHMDIMU(0, false);
    freeHMDDevices();
    sim_->stop();
    std::filesystem::remove_all(gDir);
}
