// Unit conversions and block layouts of preset parameter blocks.
#include "sonivale/preset_blocks.h"
#include "sonivale/preset_effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace sonivale {
namespace {

TEST(PresetBlocks, MillibelConversions) {
    struct Case {
        float gain;
        bool eaxFloor;
        int millibels;
    };
    // Zero, negative and NaN gains all map to -10000. The floor flag changes only gains below
    // 0.00001. Worked values: 0.1 gives -2000, 10 gives +2000, and infinity saturates at the
    // largest int32.
    const Case cases[] = {
        {0.0f, false, -10000},
        {0.0f, true, -10000},
        {-1.0f, false, -10000},
        {NAN, true, -10000},
        {1.0f, false, 0},
        {0.32f, true, -989},
        {10.0f, false, 2000},
        {0.1f, false, -2000},
        // Quieter than 0.00001 but not silent: raised to 0.00001 in the EAX reverb block only.
        {1e-7f, true, -10000},
        {1e-7f, false, -14000},
        {INFINITY, false, 2147483647},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GainToMillibels(c.gain, c.eaxFloor), c.millibels) << c.gain << " floor " << c.eaxFloor;
    }
    // -10000 maps back to exactly zero, not to 0.00001, hence EXPECT_EQ rather than a float
    // compare.
    EXPECT_EQ(MillibelsToGain(-10000), 0.0f);
    EXPECT_FLOAT_EQ(MillibelsToGain(0), 1.0f);
    EXPECT_FLOAT_EQ(MillibelsToGain(-2000), 0.1f);
    // -989 gives 0.32025802, the same gain the tool's show prints for the default EAX reverb
    // preset.
    EXPECT_FLOAT_EQ(MillibelsToGain(-989), 0.32025802f);
}

// Densities outside 0..1 give plus or minus 10000000, and in range the size never goes below 1.
// Converting 0.5 to a size and back lands within 0.002.
TEST(PresetBlocks, EnvironmentSizeAndDensity) {
    EXPECT_NEAR(DensityToEnvironmentSize(1.0f), 2.52f, 0.005f);
    EXPECT_EQ(DensityToEnvironmentSize(0.0f), 1.0f);
    EXPECT_EQ(DensityToEnvironmentSize(0.01f), 1.0f); // (0.16)^0.333 is below 1
    EXPECT_EQ(DensityToEnvironmentSize(-0.5f), -10000000.0f);
    EXPECT_EQ(DensityToEnvironmentSize(1.5f), 10000000.0f);
    EXPECT_NEAR(EnvironmentSizeToDensity(2.0f), 0.5f, 1e-6f);
    EXPECT_EQ(EnvironmentSizeToDensity(10000000.0f), 1.0f);
    EXPECT_NEAR(EnvironmentSizeToDensity(DensityToEnvironmentSize(0.5f)), 0.5f, 0.002f);
}

// Each effect's dataSize in the table must equal the encoder's block size; Empty has a block of
// zero bytes.
TEST(PresetBlocks, LayoutSizesMatchTheEffectTable) {
    for (const PresetEffectInfo& info : PresetEffects()) {
        EXPECT_EQ(PresetBlockSize(info.type), info.dataSize) << info.name;
    }
    EXPECT_EQ(PresetBlockSize(EffectType::Empty), 0u);
}

// memcpy reads in host byte order and avoids unaligned access; there is no bounds check, so offset
// must be at most size minus 4.
float
FloatAt(const std::vector<std::uint8_t>& block, std::size_t offset) {
    float value;
    std::memcpy(&value, block.data() + offset, 4);
    return value;
}

std::int32_t
IntAt(const std::vector<std::uint8_t>& block, std::size_t offset) {
    std::int32_t value;
    std::memcpy(&value, block.data() + offset, 4);
    return value;
}

// Values are indexed by param id minus kParamEAXReverbDensity, which assumes the EAX reverb params
// run in one consecutive range starting at density. Every value is a default except the
// reflections pan and the late reverb gain.
TEST(PresetBlocks, EaxReverbFieldsSitWhereTheLayoutPutsThem) {
    const EffectTypeInfo& info = *FindEffectType(static_cast<int>(EffectType::EAXReverb));
    EffectValues values;
    for (const EffectParam& p : info.params) {
        values.push_back(DefaultParamValue(p));
    }
    values[kParamEAXReverbReflectionsPan - kParamEAXReverbDensity] = ParamValue::Vector(0.5f, 0.0f, -0.5f);
    values[kParamEAXReverbLateReverbGain - kParamEAXReverbDensity] = ParamValue::Float(0.0f);
    const std::vector<std::uint8_t> block = EncodePresetBlock(EffectType::EAXReverb, values);
    // 112 is the EAX reverb size in the effect table.
    ASSERT_EQ(block.size(), 112u);
    EXPECT_EQ(IntAt(block, 0), 0);                 // environment
    EXPECT_NEAR(FloatAt(block, 4), 2.52f, 0.005f); // environment size
    EXPECT_EQ(IntAt(block, 12), -989);             // room
    EXPECT_EQ(IntAt(block, 16), -101);             // room HF: 0.89
    EXPECT_EQ(IntAt(block, 20), 0);                // room LF
    EXPECT_FLOAT_EQ(FloatAt(block, 24), 1.49f);    // decay time
    EXPECT_EQ(FloatAt(block, 44), 0.5f);           // reflections pan x
    EXPECT_EQ(FloatAt(block, 52), -0.5f);          // reflections pan z
    EXPECT_EQ(IntAt(block, 56), -10000);           // reverb: gain 0
    EXPECT_NEAR(FloatAt(block, 92), -5.2f, 0.05f); // air absorption HF, float millibels
    EXPECT_FLOAT_EQ(FloatAt(block, 96), 5000.0f);  // HF reference
    EXPECT_EQ(IntAt(block, 108), 0x20);            // flags: decay HF limit

    EffectValues back;
    ASSERT_TRUE(DecodePresetBlock(EffectType::EAXReverb, block, back));
    EXPECT_EQ(back[kParamEAXReverbLateReverbGain - kParamEAXReverbDensity].f[0], 0.0f);
    EXPECT_EQ(back[kParamEAXReverbDecayHFLimit - kParamEAXReverbDensity].i, 1);
    EXPECT_EQ(back[kParamEAXReverbReflectionsPan - kParamEAXReverbDensity].f[2], -0.5f);

    // Short blocks are refused rather than read past their end; longer ones are fine.
    EXPECT_FALSE(DecodePresetBlock(EffectType::EAXReverb, std::span(block).first(108), back));
    std::vector<std::uint8_t> longer = block;
    // Extra trailing bytes, filled here with 0xEE, are ignored by the decoder.
    longer.resize(130, 0xEE);
    EXPECT_TRUE(DecodePresetBlock(EffectType::EAXReverb, longer, back));
    // The flags word is read by its bit 5 alone.
    longer[108] = 0xDF;
    ASSERT_TRUE(DecodePresetBlock(EffectType::EAXReverb, longer, back));
    EXPECT_EQ(back[kParamEAXReverbDecayHFLimit - kParamEAXReverbDensity].i, 0);
}

} // namespace
} // namespace sonivale
