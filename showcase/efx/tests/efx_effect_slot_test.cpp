// EFX_EffectSlot: every effect type against this OpenAL Soft (load, limits, defaults, read-back),
// the typed operations, the slot properties and the messages of success and failure.
#include "efx_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <cstdio>
#include <string>

namespace sonivale {
namespace {

// Every test starts from slot 0 of a four-send factory, with the creation message cleared.
class EfxEffectSlotTest : public test::FactoryFixture<4> {
protected:
    void SetUp() override {
        FactoryFixture::SetUp();
        slot = factory.CreateEffectSlot(0);
        ASSERT_NE(slot, nullptr);
        slot->ClearMessage();
    }

    // Asserts that the effect loaded, printing the slot's message if it did not, and clears the
    // log so the next expected message is the only one in it.
    void Load(EffectType type) {
        ASSERT_TRUE(slot->LoadEffect(type)) << slot->GetMessage();
        slot->ClearMessage();
    }

    EFX_EffectSlot* slot = nullptr;
};

// Builds a ParamValue of the parameter's form from one float: a vector gets it in x with y and z
// at 0, an int truncates it (2.9 becomes 2), and a bool is true for any nonzero value.
ParamValue
Uniform(const EffectParam& param, float v) {
    switch (param.form) {
    case ParamForm::Float:
        return ParamValue::Float(v);
    case ParamForm::Vector:
        return ParamValue::Vector(v, 0.0f, 0.0f);
    case ParamForm::Int:
        return ParamValue::Int(static_cast<int>(v));
    case ParamForm::Bool:
        return ParamValue::Bool(v != 0.0f);
    }
    // Reached only when form holds a value outside the four cases; the default ParamValue is
    // returned.
    return {};
}

// Compares one parameter according to its form: floats within a relative tolerance, vectors
// component by component within 1e-6, and ints and bools exactly through the i field.
void
ExpectValue(const EffectParam& param, const ParamValue& actual, const ParamValue& expected) {
    SCOPED_TRACE(param.name);
    switch (param.form) {
    case ParamForm::Float:
        // The tolerance grows with the value: 1e-5 for values up to 1 in size, but 0.2 for an
        // expected 20000.
        EXPECT_NEAR(actual.f[0], expected.f[0], 1e-5f * std::max(1.0f, std::fabs(expected.f[0])));
        break;
    case ParamForm::Vector:
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(actual.f[i], expected.f[i], 1e-6f);
        }
        break;
    case ParamForm::Int:
    case ParamForm::Bool:
        EXPECT_EQ(actual.i, expected.i);
        break;
    }
}

// Types the showcase's own scenes and benchmark depend on must be there; others may be missing
// from an OpenAL Soft build, and then the slot says so with the effect-type message.
bool
MayBeMissing(EffectType type) {
    return type != EffectType::Empty && type != EffectType::EAXReverb && type != EffectType::Reverb &&
           type != EffectType::Chorus && type != EffectType::Echo && type != EffectType::Equalizer;
}

// For each numbered type, either the load fails, which only the types MayBeMissing names may do,
// or the type loads, reads back, accepts both published limits of every parameter and then reports
// every default after SetDefaults.
TEST_F(EfxEffectSlotTest, EveryEffectTypeTakesItsLimitsAndDefaults) {
    std::string supported;
    std::string missing;
    for (int index = 0; index < kEffectTypeCount; ++index) {
        const EffectTypeInfo& info = *FindEffectType(index);
        SCOPED_TRACE(info.listName);
        slot->ClearMessage();
        if (!slot->LoadEffect(info.type)) {
            EXPECT_TRUE(MayBeMissing(info.type));
            EXPECT_STREQ(slot->GetMessage(),
                         "Error loading effect type in EFX Effect object: alEffecti() failed");
            // Names are joined with ", " into the two lists that are printed and recorded at the
            // end.
            missing += std::string(missing.empty() ? "" : ", ") + info.listName;
            continue;
        }
        supported += std::string(supported.empty() ? "" : ", ") + info.listName;
        EXPECT_STREQ(slot->GetMessage(),
                     "Load Effect successful (AL_EFFECT_TYPE and AL_EFFECTSLOT_EFFECT set)");
        EffectType loaded = EffectType::Empty;
        ASSERT_TRUE(slot->GetEffect(loaded));
        EXPECT_EQ(loaded, info.type);
        // Both published limits are accepted; then the defaults replace them.
        for (const EffectParam& param : info.params) {
            // Each limit goes through Uniform, so a vector parameter is tried only at (min, 0, 0)
            // and (max, 0, 0).
            for (float limit : {param.minValue, param.maxValue}) {
                ParamValue read;
                ASSERT_TRUE(slot->SetParameter(param, Uniform(param, limit))) << slot->GetMessage();
                ASSERT_TRUE(slot->GetParameter(param, read)) << slot->GetMessage();
                ExpectValue(param, read, Uniform(param, limit));
            }
        }
        slot->ClearMessage();
        // SetDefaults gets the loaded type and must overwrite the max value that the loop above
        // left in each parameter.
        ASSERT_TRUE(slot->SetDefaults(info.type)) << slot->GetMessage();
        for (const EffectParam& param : info.params) {
            ParamValue read;
            ASSERT_TRUE(slot->GetParameter(param, read)) << slot->GetMessage();
            ExpectValue(param, read, DefaultParamValue(param));
        }
    }
    // The lists go to stdout and, through RecordProperty, into the test report, showing which
    // effects this OpenAL Soft build provides.
    std::printf("OpenAL Soft effects supported: %s\nnot supported: %s\n", supported.c_str(),
                missing.empty() ? "none" : missing.c_str());
    RecordProperty("supported_effects", supported);
    RecordProperty("missing_effects", missing);
}

// Each Load replaces the slot's effect and clears the log, so one slot serves three effect types
// in turn.
TEST_F(EfxEffectSlotTest, TypedOperationsReachTheirParameter) {
    Load(EffectType::Echo);
    EXPECT_TRUE(slot->SetEchoDelay(0.05f));
    EXPECT_STREQ(slot->GetMessage(), "AL_ECHO_DELAY property set");
    float delay = 0.0f;
    ASSERT_TRUE(slot->GetEchoDelay(delay));
    EXPECT_FLOAT_EQ(delay, 0.05f);

    Load(EffectType::EAXReverb);
    // The pan is a three-float vector, so it goes through the vector setter and is read back as
    // three floats.
    ASSERT_TRUE(slot->SetEAXReverbReflectionsPan(0.1f, 0.2f, 0.3f));
    float x = 0, y = 0, z = 0;
    ASSERT_TRUE(slot->GetEAXReverbReflectionsPan(x, y, z));
    EXPECT_EQ((std::array{x, y, z}), (std::array{0.1f, 0.2f, 0.3f}));
    ASSERT_TRUE(slot->SetEAXReverbDecayHFLimit(false));
    bool limit = true;
    ASSERT_TRUE(slot->GetEAXReverbDecayHFLimit(limit));
    EXPECT_FALSE(limit);

    Load(EffectType::Chorus);
    // The chorus phase is an int and takes a negative angle here.
    ASSERT_TRUE(slot->SetChorusPhase(-45));
    int phase = 0;
    ASSERT_TRUE(slot->GetChorusPhase(phase));
    EXPECT_EQ(phase, -45);
}

TEST_F(EfxEffectSlotTest, EqualizerDefaultsLeaveTenMessages) {
    Load(EffectType::Equalizer);
    // SetEqualizerDefaults calls the ten equalizer setters in order low, mid1, mid2, high, and
    // each appends its message, so the full log fixes both the count and the order.
    ASSERT_TRUE(slot->SetEqualizerDefaults());
    EXPECT_STREQ(
        slot->GetMessage(),
        "AL_EQUALIZER_LOW_GAIN property setAL_EQUALIZER_LOW_CUTOFF property setAL_EQUALIZER_MID1_GAIN "
        "property setAL_EQUALIZER_MID1_CENTER property setAL_EQUALIZER_MID1_WIDTH property "
        "setAL_EQUALIZER_MID2_GAIN property setAL_EQUALIZER_MID2_CENTER property "
        "setAL_EQUALIZER_MID2_WIDTH property setAL_EQUALIZER_HIGH_GAIN property "
        "setAL_EQUALIZER_HIGH_CUTOFF property set");
}

TEST_F(EfxEffectSlotTest, FailuresLeaveTheirMessagesAndChangeNothing) {
    // The slot holds a reverb with decay time 3; every case below must fail and leave that state,
    // which the checks after the loop confirm.
    Load(EffectType::Reverb);
    ASSERT_TRUE(slot->SetReverbDecayTime(3.0f));
    struct Case {
        const char* message;
        std::function<bool()> call;
    } cases[] = {
        {"Unknown effect, Load failed", [&] { return slot->LoadEffect(static_cast<EffectType>(14)); }},
        {"Unknown effect, Load failed", [&] { return slot->LoadEffect(static_cast<EffectType>(-1)); }},
        {"Error setting AL_CHORUS_RATE in EFX Effect object: alEffectf() failed",
         [&] { return slot->SetChorusRate(1.0f); }},
        {"Error setting AL_CHORUS_WAVEFORM in EFX Effect object: alEffecti() failed",
         [&] { return slot->SetChorusWaveform(0); }},
        {"Error setting AL_EAXREVERB_LATE_REVERB_PAN in EFX Effect object: alEffectfv() failed",
         [&] { return slot->SetEAXReverbLateReverbPan(0.0f, 0.0f, 0.0f); }},
        {"Error setting AL_REVERB_DECAY_TIME in EFX Effect object: alEffectf() failed",
         [&] { return slot->SetReverbDecayTime(100.0f); }},
        {"Error retrieving AL_CHORUS_RATE property from EFX Effect object: alGetEffectf() failed",
         [&] {
             float v;
             return slot->GetChorusRate(v);
         }},
        {"Error retrieving AL_RINGMODULATOR_WAVEFORM property from EFX Effect object: alGetEffecti() failed",
         [&] {
             int v;
             return slot->GetRingModulatorWaveform(v);
         }},
        {"Error retrieving AL_EAXREVERB_REFLECTIONS_PAN property from EFX Effect object: alGetEffectfv() "
         "failed",
         [&] {
             float x, y, z;
             return slot->GetEAXReverbReflectionsPan(x, y, z);
         }},
        // SetDefaults of another type stops at its first setter.
        {"Error setting AL_ECHO_DELAY in EFX Effect object: alEffectf() failed",
         [&] { return slot->SetEchoDefaults(); }},
        {"Error setting EFX Aux Slot AL_EFFECTSLOT_GAIN property: alAuxiliaryEffectSlotf() failed",
         [&] { return slot->SetGain(2.0f); }},
    };
    // 14 and -1 lie outside the numbered types; the chorus, ring modulator, EAX reverb and echo
    // calls target parameters the plain reverb lacks; a decay time of 100 and a slot gain of 2 are
    // out of range.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        slot->ClearMessage();
        EXPECT_FALSE(c.call());
        EXPECT_STREQ(slot->GetMessage(), c.message);
    }
    // After all the refusals, the slot still holds the reverb with decay time 3.
    EffectType type = EffectType::Empty;
    ASSERT_TRUE(slot->GetEffect(type));
    EXPECT_EQ(type, EffectType::Reverb);
    float decay = 0.0f;
    ASSERT_TRUE(slot->GetReverbDecayTime(decay));
    EXPECT_FLOAT_EQ(decay, 3.0f);
}

// Slot gain and the aux-send-auto flag belong to the slot itself and are set here with no effect
// loaded.
TEST_F(EfxEffectSlotTest, SlotGainAndSendAutoRoundTrip) {
    EXPECT_TRUE(slot->SetGain(0.5f));
    EXPECT_STREQ(slot->GetMessage(), "AL_EFFECTSLOT_GAIN property set");
    float gain = 0.0f;
    ASSERT_TRUE(slot->GetGain(gain));
    EXPECT_FLOAT_EQ(gain, 0.5f);
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        slot->ClearMessage();
        ASSERT_TRUE(slot->SetAuxSendAuto(on));
        EXPECT_STREQ(slot->GetMessage(), "AL_EFFECTSLOT_AUXILIARY_SEND_AUTO property set");
        // read starts as the opposite of on, so a getter that writes nothing fails.
        bool read = !on;
        ASSERT_TRUE(slot->GetAuxSendAuto(read));
        EXPECT_EQ(read, on);
    }
}

// Runs without a device and checks the tables only: each type's index equals its enum value,
// lookups by OpenAL type and by parameter name return the very same entries, each default lies
// between its limits, and the parameter counts add up to kEffectParamCount.
TEST(EffectParamsTest, TablesFollowTheEffectNumbering) {
    int total = 0;
    for (int index = 0; index < kEffectTypeCount; ++index) {
        const EffectTypeInfo& info = *FindEffectType(index);
        EXPECT_EQ(static_cast<int>(info.type), index);
        EXPECT_EQ(FindEffectTypeByAL(info.alType), &info);
        for (const EffectParam& param : info.params) {
            SCOPED_TRACE(param.name);
            EXPECT_EQ(param.type, info.type);
            EXPECT_EQ(FindEffectParam(info.type, param.name), &param);
            EXPECT_LE(param.minValue, param.defaultValue);
            EXPECT_LE(param.defaultValue, param.maxValue);
        }
        total += static_cast<int>(info.params.size());
    }
    EXPECT_EQ(total, kEffectParamCount);
    // 14 is past the last numbered type, and a parameter of another effect is not found under
    // reverb.
    EXPECT_EQ(FindEffectType(14), nullptr);
    EXPECT_EQ(FindEffectParam(EffectType::Reverb, "AL_ECHO_DELAY"), nullptr);
    // For the ring modulator waveform, the label used in messages differs from the parameter's
    // name; the failing getter's message in the slot tests uses this label.
    EXPECT_STREQ(GetEffectParam(kParamRingModulatorWaveform).getLabel, "AL_RINGMODULATOR_WAVEFORM");
    EXPECT_STREQ(GetEffectParam(kParamRingModulatorWaveform).name, "AL_RING_MODULATOR_WAVEFORM");
}

} // namespace
} // namespace sonivale
