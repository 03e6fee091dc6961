/*
 * One simulated headset registered with the runtime, for the benchmarks: the
 * simulator on a pty found through TETHRA_PORTS, initHMDDevices, the IMU
 * stream switched on.
 */
#pragma once

#include "headset_simulator.h"

#include <functional>
#include <memory>
#include <string>

class SimulatedHeadset {
public:
    /* Starts the simulator (after beforeStart, if given) and the runtime; exits the
     * program when no headset registers. */
    explicit SimulatedHeadset(hmdsim::Config config,
                              const std::function<void(hmdsim::Simulator&)>& beforeStart = {});
    ~SimulatedHeadset();

    hmdsim::Simulator& simulator() { return *sim_; }

private:
    std::string dir_;
    std::unique_ptr<hmdsim::Simulator> sim_;
};

/* Sets TETHRA_PORTS for the headset; call first in main, before any thread starts. */
void prepareSimulatedPort();
