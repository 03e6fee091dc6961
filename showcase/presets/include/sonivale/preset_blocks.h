// Preset parameter blocks: the unit conversions between block fields and EFX values, and the block
// layout of every effect type (4 bytes per field, vectors 12, little-endian).
#pragma once

#include "sonivale/effect_params.h"

#include <cstdint>
#include <span>
#include <vector>

namespace sonivale {

// ---- unit conversions ----
inline constexpr int kSilenceMillibels = -10000;
// Smallest gain the EAX reverb block converts; anything quieter but not silent is raised to it.
inline constexpr float kEaxReverbMinGain = 0.00001f;
// Flags bit of the EAX reverb block that holds the decay HF limit.
inline constexpr std::uint32_t kDecayHFLimitFlag = 0x20;

// -10000 is silence (0); otherwise 10^(mB / 2000).
float MillibelsToGain(double millibels);
// 0 (and anything not above 0) is -10000; otherwise ln(gain) x 868.589, in float millibels.
// With `eaxReverbFloor`, gains below 0.00001 are raised to it first.
float GainToFloatMillibels(float gain, bool eaxReverbFloor);
// The same truncated toward zero, for the integer millibel fields.
int GainToMillibels(float gain, bool eaxReverbFloor);
// (16 x density)^0.333, at least 1; a density below 0 gives -10000000, above 1 gives 10000000.
float DensityToEnvironmentSize(float density);
// min(1, size^3 x 0.0625).
float EnvironmentSizeToDensity(float size);

// ---- blocks ----
// The EFX values of one effect type, in the order of its parameter table (effect_params.h).
using EffectValues = std::vector<ParamValue>;

// Bytes of the block of an effect type (0 for the empty effect).
std::size_t PresetBlockSize(EffectType type);
// The block of the values; `values` holds one entry per parameter of the type.
std::vector<std::uint8_t> EncodePresetBlock(EffectType type, std::span<const ParamValue> values);
// The values of a block, in block (and parameter table) order. False when the block is shorter than
// the layout; bytes beyond it are ignored.
bool DecodePresetBlock(EffectType type, std::span<const std::uint8_t> block, EffectValues& values);

} // namespace sonivale
