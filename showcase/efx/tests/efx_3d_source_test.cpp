// EFX_3DSource: defaults, direct filter, aux sends and their routing, sound loading, playback,
// and the messages of a source whose OpenAL object is gone.
#include "efx_fixture.h"
#include "wave_builder.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

namespace sonivale {
namespace {

using test::Owned;

// Fixture that takes the number of aux sends as a template argument and passes it to
// FactoryFixture; EfxSourceTest uses 4 and EfxTwoSendSourceTest uses 2, and the two-send test
// checks that count through GetMaxSends.
template <int Sends> class SourceFixture : public test::FactoryFixture<Sends> {
protected:
    void SetUp() override {
        test::FactoryFixture<Sends>::SetUp();
        // A null source fails this assertion and ends SetUp, so the test bodies can use source
        // without checking it.
        source.reset(this->factory.CreateSource());
        ASSERT_NE(source, nullptr);
        // Creating the source leaves its own text in the log; clearing it lets each test compare
        // GetMessage against the messages of its own calls only.
        source->ClearMessage();
    }

    Owned<EFX_3DSource> source;
};

using EfxSourceTest = SourceFixture<4>;
using EfxTwoSendSourceTest = SourceFixture<2>;

// A few values are moved away from their defaults first, so their read-backs show that SetDefaults
// rewrites them.
TEST_F(EfxSourceTest, DefaultsPutTheSourceInFrontFacingAway) {
    ASSERT_TRUE(source->SetPosition(5.0f, 5.0f, 5.0f));
    ASSERT_TRUE(source->SetDirectFilterGainHF(0.2f));
    ASSERT_TRUE(source->SetAuxSendFilterGainAuto(false));
    ASSERT_TRUE(source->SetDefaults()) << source->GetMessage();
    const std::string log = source->GetMessage();
    // Messages pile up in the log, so the log ending with the aux-send gain-auto text shows that
    // this is the last property SetDefaults sets; rfind gives that offset only when the text sits
    // at the very end.
    EXPECT_EQ(log.rfind("Source AL_AUXSEND_FILTER_GAINHF_AUTO property set"),
              log.size() - std::string("Source AL_AUXSEND_FILTER_GAINHF_AUTO property set").size());

    float x, y, z;
    ASSERT_TRUE(source->GetPosition(x, y, z));
    // The default position (0, 0, -1) puts the source one unit along -z, in front of a listener at
    // the origin that faces -z, and the cone orientation (0, 0, -1) points further along -z, away
    // from that listener.
    EXPECT_EQ((std::array{x, y, z}), (std::array{0.0f, 0.0f, -1.0f}));
    ASSERT_TRUE(source->GetConeOrientation(x, y, z));
    EXPECT_EQ((std::array{x, y, z}), (std::array{0.0f, 0.0f, -1.0f}));
    ASSERT_TRUE(source->GetVelocity(x, y, z));
    EXPECT_EQ((std::array{x, y, z}), (std::array{0.0f, 0.0f, 0.0f}));
    int inner = 0, outer = 0;
    ASSERT_TRUE(source->GetConeAngles(inner, outer));
    // Inner and outer cones of 360 degrees make the source sound the same in every direction, so
    // its facing has no effect until the angles are narrowed.
    EXPECT_EQ(inner, 360);
    EXPECT_EQ(outer, 360);
    bool relative = true;
    ASSERT_TRUE(source->GetHeadRelativeMode(relative));
    EXPECT_FALSE(relative);

    // Each case pairs a label for SCOPED_TRACE with a pointer to a float getter and the default it
    // must report, so one loop checks all thirteen getters.
    struct FloatCase {
        const char* name;
        bool (EFX_3DSource::*get)(float&);
        float expected;
    } floats[] = {
        {"gain", &EFX_3DSource::GetGain, 1.0f},
        {"cone outer gain", &EFX_3DSource::GetConeOuterGain, 1.0f},
        {"reference distance", &EFX_3DSource::GetReferenceDistance, 1.0f},
        {"max distance", &EFX_3DSource::GetMaxDistance, 100.0f},
        {"min gain", &EFX_3DSource::GetMinGain, 0.0f},
        {"max gain", &EFX_3DSource::GetALMaxGain, 1.0f},
        {"rolloff", &EFX_3DSource::GetRolloffFactor, 1.0f},
        {"pitch", &EFX_3DSource::GetPitch, 1.0f},
        {"direct gain", &EFX_3DSource::GetDirectFilterGain, 1.0f},
        {"direct gain HF", &EFX_3DSource::GetDirectFilterGainHF, 1.0f},
        {"cone outer gain HF", &EFX_3DSource::GetConeOuterGainHF, 1.0f},
        {"air absorption", &EFX_3DSource::GetAirAbsorptionFactor, 0.0f},
        {"room rolloff", &EFX_3DSource::GetRoomRolloffFactor, 0.0f},
    };
    for (const FloatCase& c : floats) {
        SCOPED_TRACE(c.name);
        // -5 is not among the expected values, so a getter that returns true without writing its
        // output cannot pass.
        float value = -5.0f;
        // The extra parentheses are needed because ->* binds more loosely than the call.
        ASSERT_TRUE((source.get()->*c.get)(value));
        EXPECT_FLOAT_EQ(value, c.expected);
    }
    // All three automatic-filter flags must default to on; each read starts as false, so an
    // unwritten output fails.
    for (auto get : {&EFX_3DSource::GetDirectFilterGainHFAuto, &EFX_3DSource::GetAuxSendFilterGainAuto,
                     &EFX_3DSource::GetAuxSendFilterGainHFAuto}) {
        bool on = false;
        ASSERT_TRUE((source.get()->*get)(on));
        EXPECT_TRUE(on);
    }
}

TEST_F(EfxSourceTest, DirectFilterChangesAreAppliedAndRefusedValuesReported) {
    EXPECT_TRUE(source->SetDirectFilterGainHF(0.1f));
    EXPECT_STREQ(source->GetMessage(), "Source Direct filter AL_LOWPASS_GAINHF property set");
    float gain = 0.0f;
    ASSERT_TRUE(source->GetDirectFilterGainHF(gain));
    EXPECT_FLOAT_EQ(gain, 0.1f);
    source->ClearMessage();
    // alFilterf refuses -1, so the setter returns false and leaves the alFilterf message.
    EXPECT_FALSE(source->SetDirectFilterGain(-1.0f));
    EXPECT_STREQ(source->GetMessage(),
                 "Error setting source direct filter AL_LOWPASS_GAIN: alFilterf() failed");
    // The refused call leaves the direct filter at its gain of 1.
    ASSERT_TRUE(source->GetDirectFilterGain(gain));
    EXPECT_FLOAT_EQ(gain, 1.0f);
}

TEST_F(EfxSourceTest, SendsAreCreatedRoutedAndDeleted) {
    // The first argument is the send index and the second the effect-slot index; here send 0 feeds
    // slot 2, which GetAuxSendTarget then reports.
    EXPECT_TRUE(source->CreateAuxSendFilter(0, 2));
    EXPECT_STREQ(source->GetMessage(), "Source low-pass aux send filter 0 created (feeding slot 2)");
    EXPECT_EQ(source->GetAuxSendTarget(0), 2);

    // Each case runs one call on send 0 and gives the exact message and the slot the send must
    // target afterwards: setting gains keeps slot 2, routing to 3 moves it, and routing to -1
    // detaches it, which is reported as -1.
    struct Case {
        const char* message;
        std::function<bool()> call;
        int target;
    } cases[] = {
        {"Source aux send filter 0 AL_LOWPASS_GAIN set",
         [&] { return source->SetAuxSendFilterGain(0, 0.5f); }, 2},
        {"Source aux send filter 0 AL_LOWPASS_GAINHF set",
         [&] { return source->SetAuxSendFilterGainHF(0, 0.25f); }, 2},
        {"Source aux send filter 0 now feeding slot 3", [&] { return source->RouteAuxSend(0, 3); }, 3},
        {"Source aux send filter 0 now disabled (feeds AL_EFFECTSLOT_NULL)",
         [&] { return source->RouteAuxSend(0, -1); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        source->ClearMessage();
        EXPECT_TRUE(c.call());
        EXPECT_STREQ(source->GetMessage(), c.message);
        EXPECT_EQ(source->GetAuxSendTarget(0), c.target);
    }
    // Routing keeps the send's filter and its gains.
    float gain = 0.0f, gainHF = 0.0f;
    // The gains are still 0.5 and 0.25 from the first two cases, after both reroutes.
    ASSERT_TRUE(source->GetAuxSendFilterGains(0, gain, gainHF));
    EXPECT_FLOAT_EQ(gain, 0.5f);
    EXPECT_FLOAT_EQ(gainHF, 0.25f);
    // Slots above 3 (and below -1) are refused without a message.
    source->ClearMessage();
    // With four slots the valid targets are 0 to 3, plus -1 through RouteAuxSend only;
    // CreateAuxSendFilter refuses -1 as well as 4, and none of the three refusals writes to the
    // log.
    EXPECT_FALSE(source->RouteAuxSend(0, 4));
    EXPECT_FALSE(source->CreateAuxSendFilter(1, 4));
    EXPECT_FALSE(source->CreateAuxSendFilter(1, -1));
    EXPECT_STREQ(source->GetMessage(), "");
    // The refused reroute leaves send 0 detached, as the last case left it.
    EXPECT_EQ(source->GetAuxSendTarget(0), -1);

    source->ClearMessage();
    // DeleteAuxSendFilter first detaches the send and then deletes its filter, so both messages
    // appear back to back with no separator.
    ASSERT_TRUE(source->DeleteAuxSendFilter(0));
    EXPECT_STREQ(
        source->GetMessage(),
        "Source aux send filter 0 now disabled (feeds AL_EFFECTSLOT_NULL)Source aux send filter 0 deleted");
    // Filter name 0 is OpenAL's null filter: it exists but takes no values.
    source->ClearMessage();
    EXPECT_FALSE(source->SetAuxSendFilterGain(0, 0.5f));
    EXPECT_STREQ(source->GetMessage(), "Error setting Aux Send filter AL_LOWPASS_GAIN (filter created?)");
    source->ClearMessage();
    EXPECT_FALSE(source->GetAuxSendFilterGains(0, gain, gainHF));
    // The get fails on the first of the two gains, so AL_LOWPASS_GAIN is the name in its message.
    EXPECT_STREQ(source->GetMessage(), "Error getting Aux Send filter AL_LOWPASS_GAIN ");
}

TEST_F(EfxTwoSendSourceTest, SendsBeyondTheGrantedOnesFailSilently) {
    // The fixture asked for two sends and the factory granted two, so only indices 0 and 1 exist
    // on this source.
    ASSERT_EQ(factory.GetMaxSends(), 2);
    EXPECT_TRUE(source->CreateAuxSendFilter(1, 0));
    source->ClearMessage();
    float gain = 0.0f, gainHF = 0.0f;
    // Indices 2 and 3 exist on a four-send source but not here, and -1 is refused as well; every
    // operation on them returns false and leaves the log empty.
    for (int send : {2, 3, -1}) {
        SCOPED_TRACE(send);
        EXPECT_FALSE(source->CreateAuxSendFilter(send, 0));
        EXPECT_FALSE(source->RouteAuxSend(send, 0));
        EXPECT_FALSE(source->RouteAuxSend(send, -1));
        EXPECT_FALSE(source->SetAuxSendFilterGain(send, 0.5f));
        EXPECT_FALSE(source->SetAuxSendFilterGainHF(send, 0.5f));
        EXPECT_FALSE(source->GetAuxSendFilterGains(send, gain, gainHF));
        EXPECT_FALSE(source->DeleteAuxSendFilter(send));
    }
    EXPECT_STREQ(source->GetMessage(), "");
    // The granted send 1 still works after all the refusals.
    EXPECT_TRUE(source->RouteAuxSend(1, -1));
    EXPECT_STREQ(source->GetMessage(), "Source aux send filter 1 now disabled (feeds AL_EFFECTSLOT_NULL)");
}

// Each case passes a value that OpenAL refuses; the call returns false and leaves one message that
// names the property.
TEST_F(EfxSourceTest, RefusedValuesLeaveTheirMessages) {
    struct Case {
        const char* message;
        std::function<bool()> call;
    } cases[] = {
        {"OpenAL Error when trying to set Source AL_PITCH", [&] { return source->SetPitch(-1.0f); }},
        {"OpenAL Error when trying to set Source AL_GAIN", [&] { return source->SetGain(-1.0f); }},
        {"OpenAL Error when trying to set Source AL_CONE_INNER_ANGLE/AL_CONE_OUTER_ANGLE",
         [&] { return source->SetConeAngles(400, 360); }},
        {"OpenAL Error when trying to set Source AL_CONE_INNER_ANGLE/AL_CONE_OUTER_ANGLE",
         [&] { return source->SetConeAngles(90, 400); }},
        {"OpenAL Error when trying to set Source AL_REFERENCE_DISTANCE",
         [&] { return source->SetReferenceDistance(-1.0f); }},
        {"OpenAL Error when trying to set AL_MAX_GAIN", [&] { return source->SetALMaxGain(-1.0f); }},
        {"Error setting AL_AIR_ABSORPTION_FACTOR in source object: alSourcef() failed",
         [&] { return source->SetAirAbsorptionFactor(20.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        source->ClearMessage();
        EXPECT_FALSE(c.call());
        EXPECT_STREQ(source->GetMessage(), c.message);
    }
    // After the refusals, a pair inside 0 to 360 is accepted and read back unchanged; 400 was
    // refused in either position.
    ASSERT_TRUE(source->SetConeAngles(90, 180));
    int inner = 0, outer = 0;
    ASSERT_TRUE(source->GetConeAngles(inner, outer));
    EXPECT_EQ(inner, 90);
    EXPECT_EQ(outer, 180);
}

// Deleting the OpenAL source directly leaves the wrapper holding a dead name, so every call below
// fails in OpenAL; the cases fix the exact message each method leaves, which differs from method
// to method and is empty for SetReferenceDistance.
TEST_F(EfxSourceTest, ASourceWhoseOpenALObjectIsGoneReportsIt) {
    const ALuint id = source->GetSourceId();
    alDeleteSources(1, &id);
    float f = 0.0f;
    bool b = false;
    struct Case {
        const char* message;
        std::function<bool()> call;
    } cases[] = {
        {"Source AL_POSITION set failed: not a source", [&] { return source->SetPosition(0, 0, 0); }},
        {"Source AL_DIRECTION set failed: no a source", [&] { return source->SetDirection(0, 0, 0); }},
        {"Source AL_GAIN failed", [&] { return source->SetGain(1.0f); }},
        {"", [&] { return source->SetReferenceDistance(1.0f); }},
        {"SetALMaxGain() failed", [&] { return source->SetALMaxGain(1.0f); }},
        {"Source AL_GAIN get failed", [&] { return source->GetGain(f); }},
        {"GetConeAngles() failed",
         [&] {
             int a, c;
             return source->GetConeAngles(a, c);
         }},
        {"Not a valid source , cannot set AL_ROOM_ROLLOFF_FACTOR property",
         [&] { return source->SetRoomRolloffFactor(0.0f); }},
        {"Not a valid source, cannot set AL_AUXSEND_FILTER_GAIN_AUTO property",
         [&] { return source->SetAuxSendFilterGainAuto(true); }},
        {"Not a valid source, cannot get AL_DIRECT_FILTER_GAINHF_AUTO property",
         [&] { return source->GetDirectFilterGainHFAuto(b); }},
        {"PlayLooped() failed", [&] { return source->Play(); }},
        {"Stop() failed", [&] { return source->Stop(); }},
    };
    // Play fails with the same text that PlayLooped uses.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        source->ClearMessage();
        EXPECT_FALSE(c.call());
        EXPECT_STREQ(source->GetMessage(), c.message);
    }
}

TEST_F(EfxSourceTest, LoadsSoundAndPlays) {
    // Loading fails in three ways here: a null path, a file that does not exist and a 24-bit PCM
    // file; only the last one leaves no message.
    EXPECT_FALSE(source->LoadWaveData(nullptr));
    EXPECT_STREQ(source->GetMessage(), "Unable to load file: invalid file or file loader");
    source->ClearMessage();
    EXPECT_FALSE(source->LoadWaveData((test::TempDir() + "/none.wav").c_str()));
    EXPECT_STREQ(source->GetMessage(), "Failed to load file.");
    source->ClearMessage();
    const std::string pcm24 = test::WriteTempFile("p24.wav", test::SimplePcmFile(1, 8000, 24, 8));
    EXPECT_FALSE(source->LoadWaveData(pcm24.c_str()));
    EXPECT_STREQ(source->GetMessage(), "");

    // One second of 16-bit mono at 44100 Hz is 44100 frames × 1 channel × 2 bytes = 88200 bytes,
    // the buffer size checked below.
    const std::string path = test::WriteTempFile("tone.wav", test::SimplePcmFile(1, 44100, 16, 44100));
    ASSERT_TRUE(source->LoadWaveData(path.c_str()));
    EXPECT_STREQ(source->GetMessage(), "Data loaded into Buffer and Buffer attached to Source");
    // The wave loader's count is back to 0 once the data is in the OpenAL buffer.
    EXPECT_EQ(factory.GetWaveLoader().GetWaveCount(), 0);
    ALint size = 0;
    alGetBufferi(source->GetBufferId(), AL_SIZE, &size);
    EXPECT_EQ(size, 88200);

    int type = 0;
    // OpenAL reports a source with one attached buffer as AL_STATIC, which shows that LoadWaveData
    // attached the buffer to this source.
    ASSERT_TRUE(source->GetSourceType(type));
    EXPECT_EQ(type, AL_STATIC);
    // PlayLooped(true) both sets AL_LOOPING and starts playback; both are read straight from
    // OpenAL, not through the wrapper.
    ASSERT_TRUE(source->PlayLooped(true));
    ALint state = 0;
    alGetSourcei(source->GetSourceId(), AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);
    ALint looping = 0;
    alGetSourcei(source->GetSourceId(), AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_TRUE);
    // Stop moves the source to AL_STOPPED, also read straight from OpenAL.
    ASSERT_TRUE(source->Stop());
    alGetSourcei(source->GetSourceId(), AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);
}

} // namespace
} // namespace sonivale
