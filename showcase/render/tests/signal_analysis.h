// Measurements the audible tests make on rendered stereo audio: energy in a time window and
// energy in a frequency band.
#pragma once

#include <cstdint>
#include <vector>

namespace sonivale::test {

// Mean square of both channels over frames [first, first + count), samples scaled to -1..1.
double WindowEnergy(const std::vector<std::int16_t>& stereo, std::size_t first, std::size_t count);

// Mean spectral energy of the left+right sum between lowHz and highHz, averaged over 4096-frame
// Hann windows.
double BandEnergy(const std::vector<std::int16_t>& stereo, int rate, double lowHz, double highHz);

} // namespace sonivale::test
