// EFX_Context: listener defaults, the distance model numbering, and the failure messages.
#include "efx_fixture.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

namespace sonivale {
namespace {

using EfxContextTest = test::FactoryFixture<2>;

TEST_F(EfxContextTest, DefaultsAreWrittenInOrderAndReadBack) {
    EFX_Context* listener = factory.CreateContext();
    ASSERT_NE(listener, nullptr);
    // Move everything away from the defaults first.
    ASSERT_TRUE(listener->SetPosition(1.0f, 2.0f, 3.0f));
    ASSERT_TRUE(listener->SetVelocity(4.0f, 5.0f, 6.0f));
    ASSERT_TRUE(listener->SetOrientation(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(listener->SetDistanceModel(5));
    ASSERT_TRUE(listener->SetSpeedOfSound(100.0f));
    ASSERT_TRUE(listener->SetGain(0.25f));
    ASSERT_TRUE(listener->SetDopplerFactor(2.0f));
    listener->ClearMessage();

    // SetDefaults writes position, orientation, doppler factor, velocity, distance model, speed of
    // sound and gain in that order; each step appends its message with no separator, so the
    // expected log fixes the order.
    ASSERT_TRUE(listener->SetDefaults());
    EXPECT_STREQ(
        listener->GetMessage(),
        "Listener AL_POSITION setListener AL_ORIENTATION setalDopplerFactor() successful"
        "Listener AL_VELOCITY setalDistanceModel() setalSpeedOfSound() successfulListener AL_GAIN set");

    float x = -1, y = -1, z = -1;
    ASSERT_TRUE(listener->GetPosition(x, y, z));
    EXPECT_EQ((std::array{x, y, z}), (std::array{0.0f, 0.0f, 0.0f}));
    ASSERT_TRUE(listener->GetVelocity(x, y, z));
    EXPECT_EQ((std::array{x, y, z}), (std::array{0.0f, 0.0f, 0.0f}));
    float at[3] = {};
    float up[3] = {};
    ASSERT_TRUE(listener->GetOrientation(at, up));
    EXPECT_EQ((std::array{at[0], at[1], at[2], up[0], up[1], up[2]}),
              (std::array{0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f}));
    int model = -1;
    ASSERT_TRUE(listener->GetDistanceModel(model));
    // Index 2 is AL_INVERSE_DISTANCE_CLAMPED in the numbering the next test checks, so that is the
    // model SetDefaults restores.
    EXPECT_EQ(model, 2);
    float value = 0.0f;
    ASSERT_TRUE(listener->GetSpeedOfSound(value));
    // 343.3 is OpenAL's default speed of sound.
    EXPECT_FLOAT_EQ(value, 343.3f);
    ASSERT_TRUE(listener->GetGain(value));
    EXPECT_FLOAT_EQ(value, 1.0f);
    ASSERT_TRUE(listener->GetDopplerFactor(value));
    EXPECT_FLOAT_EQ(value, 1.0f);
}

TEST_F(EfxContextTest, DistanceModelIndexesMapToOpenAL) {
    EFX_Context* listener = factory.CreateContext();
    ASSERT_NE(listener, nullptr);
    // The wrapper numbers the distance models 0 to 6 in this order; the loop checks both the enum
    // that OpenAL reports and the index read back through GetDistanceModel.
    const ALenum models[] = {AL_NONE,
                             AL_INVERSE_DISTANCE,
                             AL_INVERSE_DISTANCE_CLAMPED,
                             AL_LINEAR_DISTANCE,
                             AL_LINEAR_DISTANCE_CLAMPED,
                             AL_EXPONENT_DISTANCE,
                             AL_EXPONENT_DISTANCE_CLAMPED};
    for (int index = 0; index < 7; ++index) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(listener->SetDistanceModel(index));
        EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), models[index]);
        int read = -1;
        ASSERT_TRUE(listener->GetDistanceModel(read));
        EXPECT_EQ(read, index);
    }
    // 7, 8 and -1 fall outside 0 to 6; each is refused with the same message, and OpenAL stays on
    // index 6, the model the loop above set last.
    for (int bad : {7, 8, -1}) {
        SCOPED_TRACE(bad);
        listener->ClearMessage();
        EXPECT_FALSE(listener->SetDistanceModel(bad));
        EXPECT_STREQ(listener->GetMessage(), "Set Distance model failed: invalid distance model");
        EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_EXPONENT_DISTANCE_CLAMPED);
    }
    // FindDistanceModel uses the same numbering, so index 4 is the clamped linear model.
    EXPECT_STREQ(FindDistanceModel(4)->buttonText, "Linear Distance Clamped");
}

// Each value is one OpenAL refuses: a negative gain or doppler factor, a zero speed of sound and a
// NaN coordinate; the roll-off calls take no value and fail because the listener has no such
// property in OpenAL.
TEST_F(EfxContextTest, RefusedValuesLeaveTheirMessages) {
    EFX_Context* listener = factory.CreateContext();
    ASSERT_NE(listener, nullptr);
    struct Case {
        const char* message;
        std::function<bool()> call;
    } cases[] = {
        {"Set Listener AL_GAIN failed", [&] { return listener->SetGain(-1.0f); }},
        {"alDopplerFactor() failed", [&] { return listener->SetDopplerFactor(-1.0f); }},
        {"alSpeedOfSound() failed", [&] { return listener->SetSpeedOfSound(0.0f); }},
        {"Set Listener AL_POSITION failed", [&] { return listener->SetPosition(NAN, 0.0f, 0.0f); }},
        {"Set RollOff factor failed: not supported in OpenAL", [&] { return listener->SetRollOffFactor(); }},
        {"GetRollOffFactor() failed: property not supported in OpenAL",
         [&] { return listener->GetRollOffFactor(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        listener->ClearMessage();
        EXPECT_FALSE(c.call());
        EXPECT_STREQ(listener->GetMessage(), c.message);
    }
    // A refused doppler factor does not change the cached one.
    float doppler = 0.0f;
    ASSERT_TRUE(listener->GetDopplerFactor(doppler));
    EXPECT_FLOAT_EQ(doppler, 1.0f);
}

} // namespace
} // namespace sonivale
