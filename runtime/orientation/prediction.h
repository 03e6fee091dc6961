/*
 * Orientation prediction: extrapolates from the previous to the latest IMU
 * sample to the present moment, in 32-bit float arithmetic.
 */
#pragma once

#include <cstdint>

#include "api/registry.h"

namespace orvix {

/* The headset's time step between two samples, with the stamp's wrap-around;
 * never 0. */
uint32_t deviceTimeStep(uint32_t latestStamp, uint32_t previousStamp);

/* The prediction horizon: the orientation is extrapolated at most this far past the latest
 * sample's arrival, so a stream that stops (IMU switched off, a stalled headset) leaves the
 * head still instead of turning on. */
inline constexpr uint32_t kMaxPredictionUs = 50000;

/* Extrapolation factor 1 + elapsed / step, elapsed in whole microseconds since
 * the latest sample arrived, at most kMaxPredictionUs. */
float extrapolationFactor(int64_t sampleTimeNs, int64_t nowNs, uint32_t step);

/* The predicted orientation from the latest sample, the one before it, their
 * device time stamps and the latest one's arrival time, at nowNs. */
Quaternion predictOrientation(const Quaternion& latest,
                              const Quaternion& previous,
                              uint32_t latestStamp,
                              uint32_t previousStamp,
                              int64_t sampleTimeNs,
                              int64_t nowNs);

/* Narrows an incoming component: values beyond the float range become
 * infinities rather than undefined conversions. */
float narrowToFloat(double value);

} // namespace orvix
