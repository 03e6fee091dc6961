/*
 * Unsolicited lines ("[NAME] payload"): IMU samples and IPD changes go to their
 * callbacks, every other line (and those two without their callback) to the
 * message callbacks. Runs on the device's I/O thread with no lock held.
 */
#pragma once

#include "tethra.h"

#include <string>

namespace tethra {

/* The callbacks the unsolicited-line handler may call; any may be absent. */
struct UnsolicitedCallbacks {
    Tethra::MessageCallback message = nullptr;
    Tethra::MessageTextCallback messageText = nullptr;
    Tethra::ImuCallback imu = nullptr;
    Tethra::IpdCallback ipd = nullptr;
};

/* Dispatches one line; a sample or change that cannot be read is dropped with a diagnostic. */
void HandleUnsolicited(int id, const std::string& line, const UnsolicitedCallbacks& callbacks);

} // namespace tethra
