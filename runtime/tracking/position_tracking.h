/*
 * The position tracking bridge between the headset registry and the tracking
 * extension orvixt: whether the tracker has been started, and the calibration
 * phase the IMU notification runs for each sample.
 */
#pragma once

namespace orvix {

/* True once the tracking extension started; it stays true for the process. */
bool positionTrackerInitialized();

/* Runs on the headset's I/O thread after each IMU sample was stored: while the
 * headset is calibrating (tracking mode 2) it reads the tracker and counts the
 * sample; the 102nd sample ends the phase (tracking mode 1). Takes the registry
 * lock, never while calling out. */
void runCalibrationPhase(int deviceId);

} // namespace orvix
