// Effect types and the parameter table of every EFX 1.0 effect: id, label, form, default and limits.
// One X-macro list per effect type drives the slot's typed setters and getters, its SetDefaults,
// and the generic name-based access used by the renderer, the presets and the panels.
#pragma once

#include <AL/al.h>
#include <AL/efx.h>

#include <span>
#include <string_view>

namespace sonivale {

// The program's effect numbering: slot panel list order and preset file value.
enum class EffectType : int {
    Empty = 0,
    EAXReverb = 1,
    Reverb = 2,
    Compressor = 3,
    Autowah = 4,
    Chorus = 5,
    Distortion = 6,
    Echo = 7,
    Equalizer = 8,
    Flanger = 9,
    VocalMorpher = 10,
    PitchShifter = 11,
    RingModulator = 12,
    FrequencyShifter = 13,
};
inline constexpr int kEffectTypeCount = 14;

// How a parameter travels through the EFX calls.
enum class ParamForm { Float, Int, Bool, Vector };

// A parameter value of any form: Float uses f[0], Vector f[0..2], Int and Bool use i.
struct ParamValue {
    float f[3] = {0.0f, 0.0f, 0.0f};
    int i = 0;

    static ParamValue Float(float v) { return {{v, 0.0f, 0.0f}, 0}; }
    static ParamValue Int(int v) { return {{0.0f, 0.0f, 0.0f}, v}; }
    static ParamValue Bool(bool v) { return {{0.0f, 0.0f, 0.0f}, v ? 1 : 0}; }
    static ParamValue Vector(float x, float y, float z) { return {{x, y, z}, 0}; }
};

struct EffectParam {
    EffectType type;
    ALenum id;            // EFX 1.0 parameter value
    const char* name;     // EFX 1.0 name; the label of the setter's messages
    const char* getLabel; // label of the getter's messages (differs for one parameter)
    ParamForm form;
    float defaultValue; // every component of a vector
    float minValue;     // EFX 1.0 published limits (per component for vectors)
    float maxValue;
};

struct EffectTypeInfo {
    EffectType type;
    ALenum alType;        // AL_EFFECT_*
    const char* listName; // name in the slot panel's effect list
    std::span<const EffectParam> params;
};

// Parameter lists: X(Effect, Parameter, EFX id, form, default, min, max [, getter label]).
// The order within a list is the slot's setter and getter order and the SetDefaults order.
// clang-format off
#define SONIVALE_EAXREVERB_PARAMS(X) \
    X(EAXReverb, Density, AL_EAXREVERB_DENSITY, Float, 1.0f, 0.0f, 1.0f) \
    X(EAXReverb, Diffusion, AL_EAXREVERB_DIFFUSION, Float, 1.0f, 0.0f, 1.0f) \
    X(EAXReverb, Gain, AL_EAXREVERB_GAIN, Float, 0.32f, 0.0f, 1.0f) \
    X(EAXReverb, GainHF, AL_EAXREVERB_GAINHF, Float, 0.89f, 0.0f, 1.0f) \
    X(EAXReverb, GainLF, AL_EAXREVERB_GAINLF, Float, 1.0f, 0.0f, 1.0f) \
    X(EAXReverb, DecayTime, AL_EAXREVERB_DECAY_TIME, Float, 1.49f, 0.1f, 20.0f) \
    X(EAXReverb, DecayHFRatio, AL_EAXREVERB_DECAY_HFRATIO, Float, 0.83f, 0.1f, 2.0f) \
    X(EAXReverb, DecayLFRatio, AL_EAXREVERB_DECAY_LFRATIO, Float, 1.0f, 0.1f, 2.0f) \
    X(EAXReverb, ReflectionsGain, AL_EAXREVERB_REFLECTIONS_GAIN, Float, 0.05f, 0.0f, 3.16f) \
    X(EAXReverb, ReflectionsDelay, AL_EAXREVERB_REFLECTIONS_DELAY, Float, 0.007f, 0.0f, 0.3f) \
    X(EAXReverb, ReflectionsPan, AL_EAXREVERB_REFLECTIONS_PAN, Vector, 0.0f, -1.0f, 1.0f) \
    X(EAXReverb, LateReverbGain, AL_EAXREVERB_LATE_REVERB_GAIN, Float, 1.26f, 0.0f, 10.0f) \
    X(EAXReverb, LateReverbDelay, AL_EAXREVERB_LATE_REVERB_DELAY, Float, 0.011f, 0.0f, 0.1f) \
    X(EAXReverb, LateReverbPan, AL_EAXREVERB_LATE_REVERB_PAN, Vector, 0.0f, -1.0f, 1.0f) \
    X(EAXReverb, EchoTime, AL_EAXREVERB_ECHO_TIME, Float, 0.25f, 0.075f, 0.25f) \
    X(EAXReverb, EchoDepth, AL_EAXREVERB_ECHO_DEPTH, Float, 0.0f, 0.0f, 1.0f) \
    X(EAXReverb, ModulationTime, AL_EAXREVERB_MODULATION_TIME, Float, 0.25f, 0.04f, 4.0f) \
    X(EAXReverb, ModulationDepth, AL_EAXREVERB_MODULATION_DEPTH, Float, 0.0f, 0.0f, 1.0f) \
    X(EAXReverb, AirAbsorptionGainHF, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, Float, 0.994f, 0.892f, 1.0f) \
    X(EAXReverb, HFReference, AL_EAXREVERB_HFREFERENCE, Float, 5000.0f, 1000.0f, 20000.0f) \
    X(EAXReverb, LFReference, AL_EAXREVERB_LFREFERENCE, Float, 250.0f, 20.0f, 1000.0f) \
    X(EAXReverb, RoomRolloffFactor, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, Float, 0.0f, 0.0f, 10.0f) \
    X(EAXReverb, DecayHFLimit, AL_EAXREVERB_DECAY_HFLIMIT, Bool, 1.0f, 0.0f, 1.0f)

#define SONIVALE_REVERB_PARAMS(X) \
    X(Reverb, Density, AL_REVERB_DENSITY, Float, 1.0f, 0.0f, 1.0f) \
    X(Reverb, Diffusion, AL_REVERB_DIFFUSION, Float, 1.0f, 0.0f, 1.0f) \
    X(Reverb, Gain, AL_REVERB_GAIN, Float, 0.32f, 0.0f, 1.0f) \
    X(Reverb, GainHF, AL_REVERB_GAINHF, Float, 0.89f, 0.0f, 1.0f) \
    X(Reverb, DecayTime, AL_REVERB_DECAY_TIME, Float, 1.49f, 0.1f, 20.0f) \
    X(Reverb, DecayHFRatio, AL_REVERB_DECAY_HFRATIO, Float, 0.83f, 0.1f, 2.0f) \
    X(Reverb, ReflectionsGain, AL_REVERB_REFLECTIONS_GAIN, Float, 0.05f, 0.0f, 3.16f) \
    X(Reverb, ReflectionsDelay, AL_REVERB_REFLECTIONS_DELAY, Float, 0.007f, 0.0f, 0.3f) \
    X(Reverb, LateReverbGain, AL_REVERB_LATE_REVERB_GAIN, Float, 1.26f, 0.0f, 10.0f) \
    X(Reverb, LateReverbDelay, AL_REVERB_LATE_REVERB_DELAY, Float, 0.011f, 0.0f, 0.1f) \
    X(Reverb, AirAbsorptionGainHF, AL_REVERB_AIR_ABSORPTION_GAINHF, Float, 0.994f, 0.892f, 1.0f) \
    X(Reverb, RoomRolloffFactor, AL_REVERB_ROOM_ROLLOFF_FACTOR, Float, 0.0f, 0.0f, 10.0f) \
    X(Reverb, DecayHFLimit, AL_REVERB_DECAY_HFLIMIT, Bool, 1.0f, 0.0f, 1.0f)

#define SONIVALE_COMPRESSOR_PARAMS(X) \
    X(Compressor, OnOff, AL_COMPRESSOR_ONOFF, Bool, 1.0f, 0.0f, 1.0f)

#define SONIVALE_AUTOWAH_PARAMS(X) \
    X(Autowah, AttackTime, AL_AUTOWAH_ATTACK_TIME, Float, 0.06f, 0.0001f, 1.0f) \
    X(Autowah, ReleaseTime, AL_AUTOWAH_RELEASE_TIME, Float, 0.06f, 0.0001f, 1.0f) \
    X(Autowah, Resonance, AL_AUTOWAH_RESONANCE, Float, 1000.0f, 2.0f, 1000.0f) \
    X(Autowah, PeakGain, AL_AUTOWAH_PEAK_GAIN, Float, 11.22f, 0.00003f, 31621.0f)

#define SONIVALE_CHORUS_PARAMS(X) \
    X(Chorus, Waveform, AL_CHORUS_WAVEFORM, Int, 1.0f, 0.0f, 1.0f) \
    X(Chorus, Phase, AL_CHORUS_PHASE, Int, 90.0f, -180.0f, 180.0f) \
    X(Chorus, Rate, AL_CHORUS_RATE, Float, 1.1f, 0.0f, 10.0f) \
    X(Chorus, Depth, AL_CHORUS_DEPTH, Float, 0.1f, 0.0f, 1.0f) \
    X(Chorus, Feedback, AL_CHORUS_FEEDBACK, Float, 0.25f, -1.0f, 1.0f) \
    X(Chorus, Delay, AL_CHORUS_DELAY, Float, 0.016f, 0.0f, 0.016f)

#define SONIVALE_DISTORTION_PARAMS(X) \
    X(Distortion, Edge, AL_DISTORTION_EDGE, Float, 0.2f, 0.0f, 1.0f) \
    X(Distortion, Gain, AL_DISTORTION_GAIN, Float, 0.05f, 0.01f, 1.0f) \
    X(Distortion, LowpassCutoff, AL_DISTORTION_LOWPASS_CUTOFF, Float, 8000.0f, 80.0f, 24000.0f) \
    X(Distortion, EQCenter, AL_DISTORTION_EQCENTER, Float, 3600.0f, 80.0f, 24000.0f) \
    X(Distortion, EQBandwidth, AL_DISTORTION_EQBANDWIDTH, Float, 3600.0f, 80.0f, 24000.0f)

#define SONIVALE_ECHO_PARAMS(X) \
    X(Echo, Delay, AL_ECHO_DELAY, Float, 0.1f, 0.0f, 0.207f) \
    X(Echo, LRDelay, AL_ECHO_LRDELAY, Float, 0.1f, 0.0f, 0.404f) \
    X(Echo, Damping, AL_ECHO_DAMPING, Float, 0.5f, 0.0f, 0.99f) \
    X(Echo, Feedback, AL_ECHO_FEEDBACK, Float, 0.5f, 0.0f, 1.0f) \
    X(Echo, Spread, AL_ECHO_SPREAD, Float, -1.0f, -1.0f, 1.0f)

#define SONIVALE_EQUALIZER_PARAMS(X) \
    X(Equalizer, LowGain, AL_EQUALIZER_LOW_GAIN, Float, 1.0f, 0.126f, 7.943f) \
    X(Equalizer, LowCutoff, AL_EQUALIZER_LOW_CUTOFF, Float, 200.0f, 50.0f, 800.0f) \
    X(Equalizer, Mid1Gain, AL_EQUALIZER_MID1_GAIN, Float, 1.0f, 0.126f, 7.943f) \
    X(Equalizer, Mid1Center, AL_EQUALIZER_MID1_CENTER, Float, 500.0f, 200.0f, 3000.0f) \
    X(Equalizer, Mid1Width, AL_EQUALIZER_MID1_WIDTH, Float, 1.0f, 0.01f, 1.0f) \
    X(Equalizer, Mid2Gain, AL_EQUALIZER_MID2_GAIN, Float, 1.0f, 0.126f, 7.943f) \
    X(Equalizer, Mid2Center, AL_EQUALIZER_MID2_CENTER, Float, 3000.0f, 1000.0f, 8000.0f) \
    X(Equalizer, Mid2Width, AL_EQUALIZER_MID2_WIDTH, Float, 1.0f, 0.01f, 1.0f) \
    X(Equalizer, HighGain, AL_EQUALIZER_HIGH_GAIN, Float, 1.0f, 0.126f, 7.943f) \
    X(Equalizer, HighCutoff, AL_EQUALIZER_HIGH_CUTOFF, Float, 6000.0f, 4000.0f, 16000.0f)

#define SONIVALE_FLANGER_PARAMS(X) \
    X(Flanger, Waveform, AL_FLANGER_WAVEFORM, Int, 1.0f, 0.0f, 1.0f) \
    X(Flanger, Phase, AL_FLANGER_PHASE, Int, 0.0f, -180.0f, 180.0f) \
    X(Flanger, Rate, AL_FLANGER_RATE, Float, 0.27f, 0.0f, 10.0f) \
    X(Flanger, Depth, AL_FLANGER_DEPTH, Float, 1.0f, 0.0f, 1.0f) \
    X(Flanger, Feedback, AL_FLANGER_FEEDBACK, Float, -0.5f, -1.0f, 1.0f) \
    X(Flanger, Delay, AL_FLANGER_DELAY, Float, 0.002f, 0.0f, 0.004f)

#define SONIVALE_FREQUENCYSHIFTER_PARAMS(X) \
    X(FrequencyShifter, Frequency, AL_FREQUENCY_SHIFTER_FREQUENCY, Float, 0.0f, 0.0f, 24000.0f) \
    X(FrequencyShifter, LeftDirection, AL_FREQUENCY_SHIFTER_LEFT_DIRECTION, Int, 0.0f, 0.0f, 2.0f) \
    X(FrequencyShifter, RightDirection, AL_FREQUENCY_SHIFTER_RIGHT_DIRECTION, Int, 0.0f, 0.0f, 2.0f)

#define SONIVALE_VOCALMORPHER_PARAMS(X) \
    X(VocalMorpher, PhonemeA, AL_VOCAL_MORPHER_PHONEMEA, Int, 0.0f, 0.0f, 29.0f) \
    X(VocalMorpher, PhonemeACoarseTuning, AL_VOCAL_MORPHER_PHONEMEA_COARSE_TUNING, Int, 0.0f, -24.0f, 24.0f) \
    X(VocalMorpher, PhonemeB, AL_VOCAL_MORPHER_PHONEMEB, Int, 10.0f, 0.0f, 29.0f) \
    X(VocalMorpher, PhonemeBCoarseTuning, AL_VOCAL_MORPHER_PHONEMEB_COARSE_TUNING, Int, 0.0f, -24.0f, 24.0f) \
    X(VocalMorpher, Waveform, AL_VOCAL_MORPHER_WAVEFORM, Int, 0.0f, 0.0f, 2.0f) \
    X(VocalMorpher, Rate, AL_VOCAL_MORPHER_RATE, Float, 1.41f, 0.0f, 10.0f)

#define SONIVALE_PITCHSHIFTER_PARAMS(X) \
    X(PitchShifter, CoarseTune, AL_PITCH_SHIFTER_COARSE_TUNE, Int, 12.0f, -12.0f, 12.0f) \
    X(PitchShifter, FineTune, AL_PITCH_SHIFTER_FINE_TUNE, Int, 0.0f, -50.0f, 50.0f)

#define SONIVALE_RINGMODULATOR_PARAMS(X) \
    X(RingModulator, Frequency, AL_RING_MODULATOR_FREQUENCY, Float, 440.0f, 0.0f, 8000.0f) \
    X(RingModulator, HighpassCutoff, AL_RING_MODULATOR_HIGHPASS_CUTOFF, Float, 800.0f, 0.0f, 24000.0f) \
    X(RingModulator, Waveform, AL_RING_MODULATOR_WAVEFORM, Int, 0.0f, 0.0f, 2.0f, "AL_RINGMODULATOR_WAVEFORM")

// Every list in the program's effect numbering, so each type's parameters are contiguous.
#define SONIVALE_ALL_EFFECT_PARAMS(X) \
    SONIVALE_EAXREVERB_PARAMS(X) SONIVALE_REVERB_PARAMS(X) SONIVALE_COMPRESSOR_PARAMS(X) \
    SONIVALE_AUTOWAH_PARAMS(X) SONIVALE_CHORUS_PARAMS(X) SONIVALE_DISTORTION_PARAMS(X) \
    SONIVALE_ECHO_PARAMS(X) SONIVALE_EQUALIZER_PARAMS(X) SONIVALE_FLANGER_PARAMS(X) \
    SONIVALE_VOCALMORPHER_PARAMS(X) SONIVALE_PITCHSHIFTER_PARAMS(X) SONIVALE_RINGMODULATOR_PARAMS(X) \
    SONIVALE_FREQUENCYSHIFTER_PARAMS(X)
// clang-format on

// Index of each parameter in the flat table, for example kParamEchoDelay.
#define SONIVALE_PARAM_INDEX(E, P, ...) kParam##E##P,
enum EffectParamIndex : int { SONIVALE_ALL_EFFECT_PARAMS(SONIVALE_PARAM_INDEX) kEffectParamCount };
#undef SONIVALE_PARAM_INDEX

// The flat parameter table, in EffectParamIndex order.
std::span<const EffectParam> AllEffectParams();
const EffectParam& GetEffectParam(EffectParamIndex index);

// The effect type of the program's number, or null outside 0 to 13.
const EffectTypeInfo* FindEffectType(int index);
// The effect type whose AL_EFFECT_* value this is, or null.
const EffectTypeInfo* FindEffectTypeByAL(ALint alType);
// A parameter of the type by its EFX 1.0 name, or null.
const EffectParam* FindEffectParam(EffectType type, std::string_view name);
// The value SetDefaults writes for the parameter.
ParamValue DefaultParamValue(const EffectParam& param);

} // namespace sonivale
