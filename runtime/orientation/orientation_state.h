/*
 * Library-wide orientation switches: prediction on or off, and the host's IMU
 * callback. Both live for the library's lifetime.
 */
#pragma once

#include "orvix.h"

namespace orvix {

bool predictionEnabled();
void setPredictionEnabled(bool on);

CallbackIMU imuCallback();
void setImuCallback(CallbackIMU cb);

} // namespace orvix
