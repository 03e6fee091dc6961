// Reverb response arithmetic against points worked out by hand.
#include "reverb_graph/reverb_response.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sonivale {
namespace {

TEST(ReverbResponse, Axes) {
    EXPECT_DOUBLE_EQ(FrequencyToX(20.0), 0.0);
    EXPECT_DOUBLE_EQ(FrequencyToX(20000.0), 1.0);
    EXPECT_NEAR(FrequencyToX(632.46), 0.5, 1e-5);
    EXPECT_DOUBLE_EQ(ResponseFrequency(0), 20.0);
    EXPECT_NEAR(ResponseFrequency(kResponsePoints - 1), 20000.0, 1e-9);
    EXPECT_DOUBLE_EQ(LevelToHeight(0.0), 1.0);
    EXPECT_DOUBLE_EQ(LevelToHeight(-10000.0), 0.0);
    EXPECT_DOUBLE_EQ(LevelToHeight(-2500.0), 0.75);
    EXPECT_DOUBLE_EQ(LevelToHeight(-10001.0), 0.0);
    EXPECT_DOUBLE_EQ(LevelToHeight(-20000.0), 0.0); // not negative
    EXPECT_DOUBLE_EQ(TimeToDepth(2.0, 5.0), 1.0);
}

TEST(ReverbResponse, ShelvesAtTheirEnds) {
    // The high shelf is unity at 0 Hz; at the Nyquist frequency N / D is g^4, so 200 x G.
    for (double shelf : {-12.0, -1.0, 0.5, 6.0}) {
        EXPECT_NEAR(HighShelfResponse(0.0, shelf, 5000.0), 0.0, 1e-9) << shelf;
        EXPECT_NEAR(HighShelfResponse(24000.0, shelf, 5000.0), 200.0 * shelf, 1e-6) << shelf;
        EXPECT_NEAR(LowShelfResponse(24000.0, shelf, 250.0), 0.0, 1e-9) << shelf;
        EXPECT_NEAR(LowShelfResponse(0.0, shelf, 250.0), 200.0 * shelf, 1e-6) << shelf;
    }
    // Halfway in level at the corner frequency, by symmetry of the bilinear shelf.
    EXPECT_NEAR(HighShelfResponse(5000.0, -6.0, 5000.0), -600.0, 1.0);
}

TEST(ReverbResponse, Curves) {
    ReverbGraphValues v;
    v.room = -1000;
    v.roomHF = 0;
    v.roomLF = 0;
    v.reflections = -500;
    v.reverb = -300;
    v.decayTime = 2.0f;
    v.decayHFRatio = 1.0f;
    v.decayLFRatio = 1.0f;
    v.reflectionsDelay = 0.02f;
    v.reverbDelay = 0.04f;
    v.decayHFLimit = 0;
    // Flat shelves: the early reflections sit at room + reflections everywhere.
    for (const EarlyReflectionPoint& p : EarlyReflectionCurve(v)) {
        EXPECT_DOUBLE_EQ(p.levelMb, -1500.0);
        EXPECT_FLOAT_EQ(p.delay, 0.02f);
    }
    // Late reverb: room + reverb + trunc(10 log10(6 ln 10 / 2)) = -1300 + 8, ending 6000 mB lower
    // after the decay time (no HF or LF change, so T(f) = T).
    for (const LateReverbPoint& p : LateReverbCurve(v)) {
        EXPECT_DOUBLE_EQ(p.startLevelMb, -1292.0);
        EXPECT_DOUBLE_EQ(p.endLevelMb, -7292.0);
        EXPECT_NEAR(LevelToHeight(p.startLevelMb) - LevelToHeight(p.endLevelMb), 0.6, 1e-12);
        EXPECT_NEAR(p.startTime, 0.06, 1e-7);
        EXPECT_NEAR(p.endTime, 2.06, 1e-6);
    }
    // A shorter HF decay shortens the tail at the top, not at the bottom.
    v.decayHFRatio = 0.5f;
    const auto late = LateReverbCurve(v);
    EXPECT_NEAR(late.front().endTime - late.front().startTime, 2.0, 0.01);
    EXPECT_LT(late.back().endTime - late.back().startTime, 1.9);
}

TEST(ReverbResponse, DecayHFLimitByAirAbsorption) {
    ReverbGraphValues v;
    v.decayTime = 10.0f;
    v.decayHFRatio = 1.0f;
    v.airAbsorptionHF = -5.0f; // -60 / (-0.05 x 340) = 3.529 s
    v.decayHFLimit = 1;
    EXPECT_NEAR(HighFrequencyDecayTime(v), 60.0 / 17.0, 1e-9);
    v.decayHFLimit = 0;
    EXPECT_DOUBLE_EQ(HighFrequencyDecayTime(v), 10.0);
    v.decayHFLimit = 1;
    v.airAbsorptionHF = 0.0f;
    EXPECT_DOUBLE_EQ(HighFrequencyDecayTime(v), 10.0);
}

TEST(ReverbResponse, DragTurnsAFifthOfADegreePerPixel) {
    const ViewTurn turn = DragTurn(50, 0);
    EXPECT_DOUBLE_EQ(turn.aboutY, 10.0);
    EXPECT_DOUBLE_EQ(turn.aboutX, 0.0);
    EXPECT_DOUBLE_EQ(DragTurn(0, -7).aboutX, -1.4);
}

} // namespace
} // namespace sonivale
