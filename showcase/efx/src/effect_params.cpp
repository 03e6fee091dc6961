// The flat parameter table and the effect type table built from the X-macro lists.
#include "sonivale/effect_params.h"

#include <array>

namespace sonivale {
namespace {

// With one argument the label is the stringized parameter id; a list entry that adds a trailing
// argument gets that text as its label instead.
constexpr const char*
PickLabel(const char* name) {
    return name;
}
constexpr const char*
PickLabel(const char*, const char* override) {
    return override;
}

// Turns one list entry into an EffectParam holding the type, the OpenAL id, the id as text (the
// name FindEffectParam matches), the label, the form, and the default, minimum and maximum.
// __VA_OPT__ adds the comma and override only when the entry carries an extra argument, so an
// entry with id X gets name "X" and label "X" unless it supplies its own label.
#define SONIVALE_PARAM_ENTRY(E, P, ID, FORM, DEF, MIN, MAX, ...)                                             \
    EffectParam{EffectType::E,   ID,  #ID, PickLabel(#ID __VA_OPT__(, ) __VA_ARGS__),                        \
                ParamForm::FORM, DEF, MIN, MAX},
// The entries keep the order of SONIVALE_ALL_EFFECT_PARAMS, so each type's parameters must sit
// next to each other, starting at that type's first index, for the slices in kTypes to be right.
constexpr std::array<EffectParam, kEffectParamCount> kParams = {
    {SONIVALE_ALL_EFFECT_PARAMS(SONIVALE_PARAM_ENTRY)}};
#undef SONIVALE_PARAM_ENTRY

// Counts per type, from the same lists.
#define SONIVALE_COUNT(...) +1
// A view of `count` table entries beginning at index `first`; it shares the storage of kParams.
constexpr std::span<const EffectParam>
Slice(int first, int count) {
    return std::span<const EffectParam>(kParams.data() + first, static_cast<std::size_t>(count));
}

// Row i must describe the EffectType whose value is i, because FindEffectType and FindEffectParam
// index this array by the enum value. Each count is built as `0` followed by one `+1` per list
// entry, so a list of three parameters expands to 0 +1 +1 +1 = 3. The Empty row has an empty span,
// so it has no parameters.
const std::array<EffectTypeInfo, kEffectTypeCount> kTypes = {{
    {EffectType::Empty, AL_EFFECT_NULL, "Empty (no effect)", {}},
    {EffectType::EAXReverb, AL_EFFECT_EAXREVERB, "(EAX) Reverb",
     Slice(kParamEAXReverbDensity, 0 SONIVALE_EAXREVERB_PARAMS(SONIVALE_COUNT))},
    {EffectType::Reverb, AL_EFFECT_REVERB, "Reverb",
     Slice(kParamReverbDensity, 0 SONIVALE_REVERB_PARAMS(SONIVALE_COUNT))},
    {EffectType::Compressor, AL_EFFECT_COMPRESSOR, "AGC",
     Slice(kParamCompressorOnOff, 0 SONIVALE_COMPRESSOR_PARAMS(SONIVALE_COUNT))},
    {EffectType::Autowah, AL_EFFECT_AUTOWAH, "Autowah",
     Slice(kParamAutowahAttackTime, 0 SONIVALE_AUTOWAH_PARAMS(SONIVALE_COUNT))},
    {EffectType::Chorus, AL_EFFECT_CHORUS, "Chorus",
     Slice(kParamChorusWaveform, 0 SONIVALE_CHORUS_PARAMS(SONIVALE_COUNT))},
    {EffectType::Distortion, AL_EFFECT_DISTORTION, "Distortion",
     Slice(kParamDistortionEdge, 0 SONIVALE_DISTORTION_PARAMS(SONIVALE_COUNT))},
    {EffectType::Echo, AL_EFFECT_ECHO, "Echo",
     Slice(kParamEchoDelay, 0 SONIVALE_ECHO_PARAMS(SONIVALE_COUNT))},
    {EffectType::Equalizer, AL_EFFECT_EQUALIZER, "Equalizer",
     Slice(kParamEqualizerLowGain, 0 SONIVALE_EQUALIZER_PARAMS(SONIVALE_COUNT))},
    {EffectType::Flanger, AL_EFFECT_FLANGER, "Flanger",
     Slice(kParamFlangerWaveform, 0 SONIVALE_FLANGER_PARAMS(SONIVALE_COUNT))},
    {EffectType::VocalMorpher, AL_EFFECT_VOCAL_MORPHER, "Vocal Morpher",
     Slice(kParamVocalMorpherPhonemeA, 0 SONIVALE_VOCALMORPHER_PARAMS(SONIVALE_COUNT))},
    {EffectType::PitchShifter, AL_EFFECT_PITCH_SHIFTER, "Pitch Shifter",
     Slice(kParamPitchShifterCoarseTune, 0 SONIVALE_PITCHSHIFTER_PARAMS(SONIVALE_COUNT))},
    {EffectType::RingModulator, AL_EFFECT_RING_MODULATOR, "Ring Modulator",
     Slice(kParamRingModulatorFrequency, 0 SONIVALE_RINGMODULATOR_PARAMS(SONIVALE_COUNT))},
    {EffectType::FrequencyShifter, AL_EFFECT_FREQUENCY_SHIFTER, "Frequency Shifter",
     Slice(kParamFrequencyShifterFrequency, 0 SONIVALE_FREQUENCYSHIFTER_PARAMS(SONIVALE_COUNT))},
}};
#undef SONIVALE_COUNT

} // namespace

// The whole table, in list order across all types.
std::span<const EffectParam>
AllEffectParams() {
    return kParams;
}

// at() throws std::out_of_range for an index outside the table instead of reading past it.
const EffectParam&
GetEffectParam(EffectParamIndex index) {
    return kParams.at(static_cast<std::size_t>(index));
}

// The index is an EffectType value; a negative index, or one of kEffectTypeCount or more, gives
// null.
const EffectTypeInfo*
FindEffectType(int index) {
    if (index < 0 || index >= kEffectTypeCount) {
        return nullptr;
    }
    return &kTypes[static_cast<std::size_t>(index)];
}

// Linear search that returns the first row with that OpenAL type; AL_EFFECT_NULL finds the Empty
// row, and an unknown type gives null.
const EffectTypeInfo*
FindEffectTypeByAL(ALint alType) {
    for (const EffectTypeInfo& info : kTypes) {
        if (info.alType == alType) {
            return &info;
        }
    }
    return nullptr;
}

// The search covers only this type's slice, so a name that belongs to another type is not found.
// It compares against the stringized id, not the label; Empty has no parameters and always gives
// null.
const EffectParam*
FindEffectParam(EffectType type, std::string_view name) {
    const EffectTypeInfo* info = FindEffectType(static_cast<int>(type));
    if (info == nullptr) {
        return nullptr;
    }
    for (const EffectParam& param : info->params) {
        if (name == param.name) {
            return &param;
        }
    }
    return nullptr;
}

// Every default is stored as one float and converted to the parameter's form here.
ParamValue
DefaultParamValue(const EffectParam& param) {
    switch (param.form) {
    case ParamForm::Float:
        return ParamValue::Float(param.defaultValue);
    case ParamForm::Vector:
        // A vector parameter gets the single default in all three components.
        return ParamValue::Vector(param.defaultValue, param.defaultValue, param.defaultValue);
    case ParamForm::Int:
        // The conversion truncates toward zero, so 2.9 would become 2.
        return ParamValue::Int(static_cast<int>(param.defaultValue));
    case ParamForm::Bool:
        // Any non-zero default reads as true.
        return ParamValue::Bool(param.defaultValue != 0.0f);
    }
    // Reached only for a form outside the four cases; it returns a value-initialised ParamValue.
    return {};
}

} // namespace sonivale
