// Block layouts and unit conversions. Every block lists its effect's parameters in table order; what
// differs per field is only how the EFX value is stored, which FieldCodecOf decides.
#include "sonivale/preset_blocks.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace sonivale {
namespace {

// How one parameter's value is laid out in a preset block; every codec takes 4 bytes except
// Vector, which takes 12 (see FieldBytes).
enum class FieldCodec {
    Float,           // f: the EFX value
    Int,             // i: the EFX value (bools as 0 or 1)
    Millibels,       // mB: an EFX gain as integer millibels
    FloatMillibels,  // fmB: an EFX gain as float millibels
    EnvironmentSize, // f: the EAX reverb density as environment size
    Flags,           // u32: the EAX reverb decay HF limit as bit 5
    Vector,          // 3 x f
};

// The EAX reverb block starts with an environment number, written as 0 and ignored on reading.
constexpr std::size_t kEaxEnvironmentBytes = 4;

FieldCodec
FieldCodecOf(const EffectParam& param) {
    // The parameter's index comes from its address inside the flat AllEffectParams table, so
    // `param` has to be an element of that table, not a copy of one.
    const auto index = static_cast<EffectParamIndex>(&param - AllEffectParams().data());
    // The listed gain parameters get the millibel codecs and two EAX reverb parameters get their
    // own; every other parameter falls through to the codec of its form.
    switch (index) {
    case kParamEAXReverbDensity:
        return FieldCodec::EnvironmentSize;
    case kParamEAXReverbDecayHFLimit:
        return FieldCodec::Flags;
    case kParamEAXReverbGain:
    case kParamEAXReverbGainHF:
    case kParamEAXReverbGainLF:
    case kParamEAXReverbReflectionsGain:
    case kParamEAXReverbLateReverbGain:
    case kParamReverbGain:
    case kParamReverbGainHF:
    case kParamReverbReflectionsGain:
    case kParamReverbLateReverbGain:
    case kParamAutowahResonance:
    case kParamAutowahPeakGain:
    case kParamDistortionGain:
    case kParamEqualizerLowGain:
    case kParamEqualizerMid1Gain:
    case kParamEqualizerMid2Gain:
    case kParamEqualizerHighGain:
        return FieldCodec::Millibels;
    case kParamEAXReverbAirAbsorptionGainHF:
    case kParamReverbAirAbsorptionGainHF:
        return FieldCodec::FloatMillibels;
    default:
        break;
    }
    switch (param.form) {
    case ParamForm::Float:
        return FieldCodec::Float;
    case ParamForm::Vector:
        return FieldCodec::Vector;
    case ParamForm::Int:
    case ParamForm::Bool:
        return FieldCodec::Int;
    }
    // Reached only for a form value outside the enumerators handled above.
    return FieldCodec::Float;
}

std::size_t
FieldBytes(FieldCodec codec) {
    return codec == FieldCodec::Vector ? 12 : 4;
}

std::size_t
PrefixBytes(EffectType type) {
    // Only the EAX reverb block carries the 4-byte environment prefix before its fields.
    return type == EffectType::EAXReverb ? kEaxEnvironmentBytes : 0;
}

std::span<const EffectParam>
ParamsOf(EffectType type) {
    const EffectTypeInfo* info = FindEffectType(static_cast<int>(type));
    // An unknown type yields an empty span, so its block has no fields and a size of 0.
    return info == nullptr ? std::span<const EffectParam>() : info->params;
}

void
PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    // Little-endian, low byte first, the same order GetU32 reads back.
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void
PutFloat(std::vector<std::uint8_t>& out, float value) {
    std::uint32_t bits;
    // The float's bit pattern is moved into a word so it is written in the same byte order as
    // integers.
    std::memcpy(&bits, &value, 4);
    PutU32(out, bits);
}

std::uint32_t
GetU32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

float
GetFloat(const std::uint8_t* at) {
    const std::uint32_t bits = GetU32(at);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

std::int32_t
GetI32(const std::uint8_t* at) {
    return static_cast<std::int32_t>(GetU32(at));
}

} // namespace

float
MillibelsToGain(double millibels) {
    // The silence value maps to exactly 0 rather than to a tiny positive power.
    if (millibels == kSilenceMillibels) {
        return 0.0f;
    }
    // gain = 10^(mB / 2000): -2000 mB gives 0.1, and 0 mB gives 1.
    return static_cast<float>(std::pow(10.0, millibels / 2000.0));
}

float
GainToFloatMillibels(float gain, bool eaxReverbFloor) {
    // Not above 0 also catches NaN: silence rather than a value no field can hold.
    if (!(gain > 0.0f)) {
        return static_cast<float>(kSilenceMillibels);
    }
    // For EAX reverb fields, gains below kEaxReverbMinGain are raised to it, so the stored value
    // never goes under that floor.
    if (eaxReverbFloor && gain < kEaxReverbMinGain) {
        gain = kEaxReverbMinGain;
    }
    // ln(gain) times 868.589 (2000 / ln 10) equals 2000 * log10(gain): a gain of 0.5 gives about
    // -602.06, and a gain of 1 gives 0.
    return static_cast<float>(std::log(static_cast<double>(gain)) * 868.589);
}

int
GainToMillibels(float gain, bool eaxReverbFloor) {
    // Truncation goes toward zero, so -602.06 is stored as -602, not -603.
    const double millibels = std::trunc(static_cast<double>(GainToFloatMillibels(gain, eaxReverbFloor)));
    // An infinite gain must not become an out-of-range conversion.
    if (millibels >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(millibels);
}

float
DensityToEnvironmentSize(float density) {
    // Densities outside [0, 1] become -1e7 or 1e7.
    if (density < 0.0f) {
        return -10000000.0f;
    }
    if (density > 1.0f) {
        return 10000000.0f;
    }
    // size = (16 * density)^0.333, floored at 1: density 1 gives about 2.52, and any density below
    // 1/16 gives 1.
    const float size = static_cast<float>(std::pow(16.0 * density, 0.333));
    return size < 1.0f ? 1.0f : size;
}

float
EnvironmentSizeToDensity(float size) {
    // density = size³ / 16, capped at 1. Size 2 gives 0.5, and size 1 gives 0.0625, so a density
    // below 1/16 that was encoded comes back as 0.0625.
    const double density = static_cast<double>(size) * size * size * 0.0625;
    return density < 1.0 ? static_cast<float>(density) : 1.0f;
}

std::size_t
PresetBlockSize(EffectType type) {
    // Prefix plus 4 bytes per scalar field and 12 per vector: three scalars and one vector need 24
    // bytes, or 28 for EAX reverb.
    std::size_t size = PrefixBytes(type);
    for (const EffectParam& param : ParamsOf(type)) {
        size += FieldBytes(FieldCodecOf(param));
    }
    return size;
}

// Writes each parameter in table order with the codec FieldCodecOf picks, so the block has exactly
// PresetBlockSize bytes; missing values are encoded from a value-initialised ParamValue, and extra
// values are ignored.
std::vector<std::uint8_t>
EncodePresetBlock(EffectType type, std::span<const ParamValue> values) {
    const bool eaxReverb = type == EffectType::EAXReverb;
    std::vector<std::uint8_t> block;
    block.reserve(PresetBlockSize(type));
    if (eaxReverb) {
        // The environment number is written as 0; decoding skips it.
        PutU32(block, 0);
    }
    const std::span<const EffectParam> params = ParamsOf(type);
    for (std::size_t i = 0; i < params.size(); ++i) {
        const ParamValue value = i < values.size() ? values[i] : ParamValue{};
        switch (FieldCodecOf(params[i])) {
        case FieldCodec::Float:
            PutFloat(block, value.f[0]);
            break;
        case FieldCodec::Int:
            // A negative int keeps its bits through the unsigned cast, and GetI32 restores it on
            // reading.
            PutU32(block, static_cast<std::uint32_t>(value.i));
            break;
        case FieldCodec::Millibels:
            // The unsigned cast keeps the bits of a negative millibel value such as -602.
            PutU32(block, static_cast<std::uint32_t>(GainToMillibels(value.f[0], eaxReverb)));
            break;
        case FieldCodec::FloatMillibels:
            PutFloat(block, GainToFloatMillibels(value.f[0], eaxReverb));
            break;
        case FieldCodec::EnvironmentSize:
            PutFloat(block, DensityToEnvironmentSize(value.f[0]));
            break;
        case FieldCodec::Flags:
            // Only an exact 1 sets the flag; any other value stores 0.
            PutU32(block, value.i == 1 ? kDecayHFLimitFlag : 0u);
            break;
        case FieldCodec::Vector:
            for (float component : value.f) {
                PutFloat(block, component);
            }
            break;
        }
    }
    return block;
}

// A block shorter than the type's layout is refused and `values` is left untouched; a longer block
// decodes its leading fields and ignores the rest. On success `values` is replaced with one entry
// per parameter.
bool
DecodePresetBlock(EffectType type, std::span<const std::uint8_t> block, EffectValues& values) {
    if (block.size() < PresetBlockSize(type)) {
        return false;
    }
    values.clear();
    // Starts past the EAX reverb environment prefix, which is never read.
    const std::uint8_t* at = block.data() + PrefixBytes(type);
    for (const EffectParam& param : ParamsOf(type)) {
        const FieldCodec codec = FieldCodecOf(param);
        switch (codec) {
        case FieldCodec::Float:
            values.push_back(ParamValue::Float(GetFloat(at)));
            break;
        case FieldCodec::Int:
            // Any nonzero word reads as true.
            values.push_back(param.form == ParamForm::Bool ? ParamValue::Bool(GetI32(at) != 0)
                                                           : ParamValue::Int(GetI32(at)));
            break;
        case FieldCodec::Millibels:
            values.push_back(ParamValue::Float(MillibelsToGain(GetI32(at))));
            break;
        case FieldCodec::FloatMillibels:
            values.push_back(ParamValue::Float(MillibelsToGain(GetFloat(at))));
            break;
        case FieldCodec::EnvironmentSize:
            values.push_back(ParamValue::Float(EnvironmentSizeToDensity(GetFloat(at))));
            break;
        case FieldCodec::Flags:
            values.push_back(ParamValue::Bool((GetU32(at) & kDecayHFLimitFlag) != 0));
            break;
        case FieldCodec::Vector:
            values.push_back(ParamValue::Vector(GetFloat(at), GetFloat(at + 4), GetFloat(at + 8)));
            break;
        }
        // Advances by 4 or 12; the size check at the top keeps every read inside the block.
        at += FieldBytes(codec);
    }
    return true;
}

} // namespace sonivale
