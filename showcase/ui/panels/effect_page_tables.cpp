// What each effect page shows: group, label, parameter, step and decimals of every control.
// Ranges come from the parameter table (the EFX 1.0 limits).
#include "panels/effect_page_tables.h"

#include <deque>
#include <string>

namespace sonivale {

namespace {

using Kind = EffectControlSpec::Kind;

// An axis of -1 marks a scalar parameter; 0, 1 and 2 pick one component of a vector parameter, as
// the X/Y/Z pan pots do.
EffectControlSpec
Pot(const char* group, const char* label, const char* param, double step, int decimals, int axis = -1) {
    return {Kind::Pot, group, label, param, step, decimals, axis};
}

// A checkbox has a step of 1 and 0 decimals; its axis stays at the default.
EffectControlSpec
Check(const char* group, const char* label, const char* param) {
    return {Kind::Check, group, label, param, 1.0, 0};
}

// The items are the combo's entries. effect_pages.cpp passes the parameter default, cast to int,
// as the combo's starting value.
EffectControlSpec
Combo(const char* group, const char* label, const char* param, std::vector<const char*> items) {
    return {Kind::Combo, group, label, param, 1.0, 0, -1, std::move(items)};
}

// These shared lists are copied into each Combo spec that uses them.
const std::vector<const char*> kTwoWaveforms = {"Sinusoid", "Triangle"};
// The 30 phoneme entries are shared by both Phoneme A and Phoneme B.
const std::vector<const char*> kPhonemes = {"A",  "E",  "I",  "O",  "U",  "AA", "AE", "AH", "AO", "EH",
                                            "ER", "IH", "IY", "UH", "UW", "B",  "D",  "F",  "G",  "J",
                                            "K",  "L",  "M",  "N",  "P",  "R",  "S",  "T",  "V",  "Z"};
const std::vector<const char*> kDirections = {"Down", "Up", "Off"};

// 27 controls in 9 groups. Each pan vector becomes three pots that share one parameter name and
// differ only in axis 0, 1 or 2.
std::vector<EffectControlSpec>
EAXReverbControls() {
    return {
        Pot("Reverb", "Gain", "AL_EAXREVERB_GAIN", 0.01, 3),
        Pot("Reverb", "GainLF", "AL_EAXREVERB_GAINLF", 0.01, 3),
        Pot("Reverb", "GainHF", "AL_EAXREVERB_GAINHF", 0.01, 3),
        Pot("Ref. Frequencies", "LF", "AL_EAXREVERB_LFREFERENCE", 1.0, 1),
        Pot("Ref. Frequencies", "HF", "AL_EAXREVERB_HFREFERENCE", 10.0, 1),
        Pot("Environment", "Density", "AL_EAXREVERB_DENSITY", 0.01, 2),
        Pot("Environment", "Diffusion", "AL_EAXREVERB_DIFFUSION", 0.01, 2),
        Pot("Distance Effects", "Room Rolloff\nFactor", "AL_EAXREVERB_ROOM_ROLLOFF_FACTOR", 0.1, 2),
        Pot("Distance Effects", "Air Absorption\nHF", "AL_EAXREVERB_AIR_ABSORPTION_GAINHF", 0.001, 3),
        Pot("Echo", "Time", "AL_EAXREVERB_ECHO_TIME", 0.001, 3),
        Pot("Echo", "Depth", "AL_EAXREVERB_ECHO_DEPTH", 0.01, 2),
        Pot("Modulation", "Time", "AL_EAXREVERB_MODULATION_TIME", 0.01, 2),
        Pot("Modulation", "Depth", "AL_EAXREVERB_MODULATION_DEPTH", 0.01, 2),
        Pot("Decay", "Time", "AL_EAXREVERB_DECAY_TIME", 0.01, 2),
        Pot("Decay", "LFRatio", "AL_EAXREVERB_DECAY_LFRATIO", 0.01, 2),
        Pot("Decay", "HFRatio", "AL_EAXREVERB_DECAY_HFRATIO", 0.01, 2),
        Check("Decay", "Limit HF decay", "AL_EAXREVERB_DECAY_HFLIMIT"),
        Pot("Reflections", "Gain", "AL_EAXREVERB_REFLECTIONS_GAIN", 0.01, 2),
        Pot("Reflections", "Delay", "AL_EAXREVERB_REFLECTIONS_DELAY", 0.001, 3),
        Pot("Reflections", "Pan\nX", "AL_EAXREVERB_REFLECTIONS_PAN", 0.01, 2, 0),
        Pot("Reflections", "Pan\nY", "AL_EAXREVERB_REFLECTIONS_PAN", 0.01, 2, 1),
        Pot("Reflections", "Pan\nZ", "AL_EAXREVERB_REFLECTIONS_PAN", 0.01, 2, 2),
        Pot("Late Reverberation", "Gain", "AL_EAXREVERB_LATE_REVERB_GAIN", 0.01, 2),
        Pot("Late Reverberation", "Delay", "AL_EAXREVERB_LATE_REVERB_DELAY", 0.001, 3),
        Pot("Late Reverberation", "Pan\nX", "AL_EAXREVERB_LATE_REVERB_PAN", 0.01, 2, 0),
        Pot("Late Reverberation", "Pan\nY", "AL_EAXREVERB_LATE_REVERB_PAN", 0.01, 2, 1),
        Pot("Late Reverberation", "Pan\nZ", "AL_EAXREVERB_LATE_REVERB_PAN", 0.01, 2, 2),
    };
}

// 13 controls. Environment comes first here, so it takes the first grid cell on the page.
std::vector<EffectControlSpec>
ReverbControls() {
    return {
        Pot("Environment", "Density", "AL_REVERB_DENSITY", 0.01, 2),
        Pot("Environment", "Diffusion", "AL_REVERB_DIFFUSION", 0.01, 2),
        Pot("Reverb", "Gain", "AL_REVERB_GAIN", 0.01, 3),
        Pot("Reverb", "GainHF", "AL_REVERB_GAINHF", 0.01, 3),
        Pot("Decay", "Time", "AL_REVERB_DECAY_TIME", 0.01, 2),
        Pot("Decay", "HFRatio", "AL_REVERB_DECAY_HFRATIO", 0.01, 2),
        Check("Decay", "Limit HF decay", "AL_REVERB_DECAY_HFLIMIT"),
        Pot("Reflections", "Gain", "AL_REVERB_REFLECTIONS_GAIN", 0.01, 2),
        Pot("Reflections", "Delay", "AL_REVERB_REFLECTIONS_DELAY", 0.001, 3),
        Pot("Reverberation", "Gain", "AL_REVERB_LATE_REVERB_GAIN", 0.01, 2),
        Pot("Reverberation", "Delay", "AL_REVERB_LATE_REVERB_DELAY", 0.001, 3),
        Pot("Distance Effects", "Room Rolloff\nFactor", "AL_REVERB_ROOM_ROLLOFF_FACTOR", 0.1, 2),
        Pot("Distance Effects", "Air Absorption\nHF", "AL_REVERB_AIR_ABSORPTION_GAINHF", 0.001, 3),
    };
}

// Chorus and flanger share these six suffixes and differ only in prefix and delay step. For
// example, "AL_CHORUS_" + "WAVEFORM" gives "AL_CHORUS_WAVEFORM".
std::vector<EffectControlSpec>
ModulationControls(const char* prefix, double delayStep) {
    const std::string p = prefix;
    // The parameter names live as long as the program; a deque never moves its strings.
    static std::deque<std::string> names;
    // The specs keep only the const char*, so each string must outlive this call. This function
    // runs once per type inside EffectPageControls' static table, so the store ends up holding 12
    // names.
    const auto name = [&](const char* suffix) {
        names.push_back(p + suffix);
        return names.back().c_str();
    };
    // An empty group string puts these controls in the page's ungrouped row.
    return {
        Combo("", "Waveform", name("WAVEFORM"), kTwoWaveforms),
        Pot("", "Phase", name("PHASE"), 1.0, 0),
        Pot("", "Rate", name("RATE"), 0.1, 2),
        Pot("", "Depth", name("DEPTH"), 0.1, 2),
        Pot("", "Feedback", name("FEEDBACK"), 0.1, 2),
        Pot("", "Delay", name("DELAY"), delayStep, 4),
    };
}

// Types not listed in the switch, and Empty, fall through to an empty table.
std::vector<EffectControlSpec>
BuildControls(EffectType type) {
    switch (type) {
    case EffectType::EAXReverb:
        return EAXReverbControls();
    case EffectType::Reverb:
        return ReverbControls();
    case EffectType::Compressor:
        // The compressor page has a single checkbox and no pots.
        return {Check("", "AGC Compressor", "AL_COMPRESSOR_ONOFF")};
    case EffectType::Autowah:
        return {
            Pot("", "Attack Time", "AL_AUTOWAH_ATTACK_TIME", 0.001, 4),
            Pot("", "Release Time", "AL_AUTOWAH_RELEASE_TIME", 0.001, 4),
            Pot("", "Resonance", "AL_AUTOWAH_RESONANCE", 1.0, 1),
            Pot("", "Peak Level", "AL_AUTOWAH_PEAK_GAIN", 10.0, 2),
        };
    case EffectType::Chorus:
        // Both chorus and flanger show the delay with 4 decimals; flanger uses a step ten times
        // finer.
        return ModulationControls("AL_CHORUS_", 0.001);
    case EffectType::Flanger:
        return ModulationControls("AL_FLANGER_", 0.0001);
    case EffectType::Distortion:
        return {
            Pot("", "Edge", "AL_DISTORTION_EDGE", 0.01, 2),
            Pot("", "Gain", "AL_DISTORTION_GAIN", 0.01, 2),
            Pot("", "Low Pass Cut-Off", "AL_DISTORTION_LOWPASS_CUTOFF", 10.0, 1),
            Pot("", "EQ Center", "AL_DISTORTION_EQCENTER", 10.0, 1),
            Pot("", "EQ Bandwidth", "AL_DISTORTION_EQBANDWIDTH", 10.0, 1),
        };
    case EffectType::Echo:
        return {
            Pot("", "Delay", "AL_ECHO_DELAY", 0.01, 3),     Pot("", "LR Delay", "AL_ECHO_LRDELAY", 0.01, 3),
            Pot("", "Damping", "AL_ECHO_DAMPING", 0.01, 2), Pot("", "Feedback", "AL_ECHO_FEEDBACK", 0.01, 2),
            Pot("", "Spread", "AL_ECHO_SPREAD", 0.01, 2),
        };
    // Four groups fill exactly one grid row of four.
    case EffectType::Equalizer:
        return {
            Pot("Low", "Low Gain", "AL_EQUALIZER_LOW_GAIN", 0.1, 3),
            Pot("Low", "Low Cut-off", "AL_EQUALIZER_LOW_CUTOFF", 10.0, 1),
            Pot("Mid 1", "Mid1 Gain", "AL_EQUALIZER_MID1_GAIN", 0.1, 3),
            Pot("Mid 1", "Mid1 Center", "AL_EQUALIZER_MID1_CENTER", 10.0, 1),
            Pot("Mid 1", "Mid1 Width", "AL_EQUALIZER_MID1_WIDTH", 0.01, 2),
            Pot("Mid 2", "Mid2 Gain", "AL_EQUALIZER_MID2_GAIN", 0.1, 3),
            Pot("Mid 2", "Mid2 Center", "AL_EQUALIZER_MID2_CENTER", 100.0, 1),
            Pot("Mid 2", "Mid2 Width", "AL_EQUALIZER_MID2_WIDTH", 0.01, 2),
            Pot("High", "High gain", "AL_EQUALIZER_HIGH_GAIN", 0.1, 3),
            Pot("High", "High Cut-off", "AL_EQUALIZER_HIGH_CUTOFF", 10.0, 1),
        };
    // The waveform list is specific to this page and has three entries.
    case EffectType::VocalMorpher:
        return {
            Combo("", "Phoneme A", "AL_VOCAL_MORPHER_PHONEMEA", kPhonemes),
            Combo("", "Phoneme B", "AL_VOCAL_MORPHER_PHONEMEB", kPhonemes),
            Combo("", "Waveform", "AL_VOCAL_MORPHER_WAVEFORM", {"Sinusoid", "Triangle", "Sawtooth"}),
            Pot("", "Phoneme A Coarse Tuning", "AL_VOCAL_MORPHER_PHONEMEA_COARSE_TUNING", 1.0, 0),
            Pot("", "Phoneme B Coarse Tuning", "AL_VOCAL_MORPHER_PHONEMEB_COARSE_TUNING", 1.0, 0),
            Pot("", "Rate", "AL_VOCAL_MORPHER_RATE", 0.1, 2),
        };
    case EffectType::PitchShifter:
        return {
            Pot("", "Coarse Tune", "AL_PITCH_SHIFTER_COARSE_TUNE", 1.0, 0),
            Pot("", "Fine Tune", "AL_PITCH_SHIFTER_FINE_TUNE", 1.0, 0),
        };
    case EffectType::RingModulator:
        return {
            Combo("", "Waveform", "AL_RING_MODULATOR_WAVEFORM", {"Sinusoid", "Sawtooth", "Square"}),
            Pot("", "Frequency", "AL_RING_MODULATOR_FREQUENCY", 10.0, 1),
            Pot("", "High Pass Cut-off", "AL_RING_MODULATOR_HIGHPASS_CUTOFF", 10.0, 1),
        };
    case EffectType::FrequencyShifter:
        return {
            Pot("", "Frequency", "AL_FREQUENCY_SHIFTER_FREQUENCY", 10.0, 1),
            Combo("", "Left Direction", "AL_FREQUENCY_SHIFTER_LEFT_DIRECTION", kDirections),
            Combo("", "Right Direction", "AL_FREQUENCY_SHIFTER_RIGHT_DIRECTION", kDirections),
        };
    // An Empty type gets no controls, so such a page would hold only its buttons.
    case EffectType::Empty:
        break;
    }
    return {};
}

} // namespace

// The first call builds every table once; later calls return references into the same static
// storage, so they stay valid for the program's life.
const std::vector<EffectControlSpec>&
EffectPageControls(EffectType type) {
    static const std::vector<std::vector<EffectControlSpec>> tables = [] {
        std::vector<std::vector<EffectControlSpec>> all;
        // Entry t is built from the type with value t, so the tables can be indexed directly by
        // the enum value. This relies on types running 0..kEffectTypeCount-1 without gaps.
        for (int t = 0; t < kEffectTypeCount; ++t) {
            all.push_back(BuildControls(static_cast<EffectType>(t)));
        }
        return all;
    }();
    // Passing a type at or past kEffectTypeCount throws std::out_of_range.
    return tables.at(static_cast<std::size_t>(type));
}

} // namespace sonivale
