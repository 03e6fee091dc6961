/*
 * The head orientation: the library-wide switches (prediction, the host's IMU
 * callback), the predicted orientation of a headset, and the IMU stream
 * switches sent through the serial link.
 */
#pragma once

#include "orvix.h"

#include "api/registry.h"

namespace orvix {

bool predictionEnabled();
void setPredictionEnabled(bool on);

CallbackIMU imuCallback();
void setImuCallback(CallbackIMU cb);

/* Runs on a headset's I/O thread after each sample was stored, before the host's IMU callback
 * (the position tracking's calibration phase sets it). Null by default. */
using SampleObserver = void (*)(int deviceId);
SampleObserver sampleObserver();
void setSampleObserver(SampleObserver observer);

/* The index check, then the orientation of headset index at this moment (predicted when
 * prediction is on), which also becomes its render pose. False, with out unchanged, when
 * the check fails. */
bool headsetOrientation(int index, Quaternion& out);

/* The index check, then the link's IMU switch for the headset; the headset remembers whether
 * its stream is on. Returns the link's answer; true when the check fails (the hosts' "nothing
 * to do" result). */
bool switchImu(int index, bool enabled, bool reset);

} // namespace orvix
