/*
 * The four notifications the runtime gives the serial link. They run on the
 * link's threads: onConnected on its scan thread, the others on the I/O thread
 * of the device concerned. Notifications for a device id that is not
 * registered are ignored.
 */
#pragma once

#include <chrono>

namespace orvix {

/* Registers a headset announced after initialisation, blank at first; the reconnect worker
 * fills its identity, IPD and displays off this thread. */
void onConnected(int deviceId);
/* Removes the headset; the headsets behind it move down one index. Remembers whether its
 * orientation stream was on, for its return. */
void onDisconnected(int deviceId);
/* Stores the sample as the latest one and calls the host's IMU callback. */
void onImuSample(int deviceId,
                 unsigned t,
                 std::chrono::steady_clock::time_point arrival,
                 unsigned seq,
                 double w,
                 double x,
                 double y,
                 double z);
/* Stores the raw IPD values and calls the host's IPD callbacks. */
void onIpdChanged(int deviceId, int left, int right, int focus);

} // namespace orvix
