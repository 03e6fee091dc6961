/*
 * The position tracking bridge between the headset registry and the tracking
 * extension orvixt: the tracker's start, the per-headset tracking mode, the
 * fused pose, and the calibration phase the IMU notification runs for each
 * sample.
 */
#pragma once

#include "tracking/tracking_fusion.h"

namespace orvix {

/* True once the tracking extension started; it stays true for the process. */
bool positionTrackerInitialized();

/* Sets the tracking mode of headset index (-1 off, 0 tracker only, 1 tracker with the IMU,
 * which starts with a calibration phase), starting the tracker when a mode needs it.
 * 0 success, -1 failure or unknown mode, -2 index not below the count. */
int startPositionTracking(int index, int mode);

/* The tracker's position, or the fixed head position (0, 0, 1.2) without a tracker. */
tracking::Position headsetPosition();

/* Position and orientation of headset index in its tracking mode; false, with nothing written,
 * when the index is not registered. */
bool headsetPose(int index, tracking::Position& position, tracking::Orientation& orientation);

/* Recalibrates the tracker's origin when it runs. */
void recalibratePosition();

/* Runs on the headset's I/O thread after each IMU sample was stored: while the
 * headset is calibrating (tracking mode 2) it reads the tracker and counts the
 * sample; the 102nd sample ends the phase (tracking mode 1). Takes the registry
 * lock, never while calling out. */
void runCalibrationPhase(int deviceId);

} // namespace orvix
