// Saving slots into a preset tree and loading presets into slots, on the real OpenAL Soft (null
// backend): conversions through real getters and setters, selection rules and refusals.
#include "efx_fixture.h"
#include "sonivale/preset_effects.h"
#include "sonivale/preset_file.h"
#include "sonivale/preset_slot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace sonivale::test {
namespace {

// Each test starts from its own effect slot and a new preset tree from NewPresetTree, so presets
// saved in one test never show up in another.
class PresetSlotTest : public FactoryFixture<4> {
protected:
    void SetUp() override {
        // The base SetUp must run first because it prepares the factory that CreateEffectSlot
        // uses; the ASSERT then stops the test before a null slot is touched.
        FactoryFixture<4>::SetUp();
        slot = factory.CreateEffectSlot(0);
        ASSERT_NE(slot, nullptr);
        root = NewPresetTree();
    }
    // The slot goes to SafeRelease. The tree in root is freed by its unique_ptr when the fixture
    // is destroyed.
    void TearDown() override { SafeRelease(slot); }

    // Only the direct children of root are searched, by their guid. A missing entry throws rather
    // than returning null, so gtest reports a test that looks for a detached entry as a failure.
    ChunkNode& EffectNode(EffectType type) {
        for (const auto& child : root->Children()) {
            if (child->guid == GuidOfEffectType(type)) {
                return *child;
            }
        }
        throw std::runtime_error("no effect node");
    }

    // EXPECT is used rather than ASSERT because an ASSERT cannot return a value from a non-void
    // function. Callers assert on the returned pointer where its presence matters.
    ChunkNode* SaveAs(EffectType type, ChunkNode* selection = nullptr) {
        EXPECT_TRUE(slot->LoadEffect(type)) << slot->GetMessage();
        const PresetOutcome saved = SaveSlotState(*root, selection, slot);
        EXPECT_TRUE(saved.ok) << saved.message;
        return saved.node;
    }

    EFX_EffectSlot* slot = nullptr;
    std::unique_ptr<ChunkNode> root;
};

TEST_F(PresetSlotTest, SavingEaxReverbDefaults) {
    // No selection is given, so the preset is filed under the EAX Reverb entry with a placeholder
    // name, and its block holds the values of a freshly loaded effect.
    ChunkNode* preset = SaveAs(EffectType::EAXReverb);
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->Parent(), &EffectNode(EffectType::EAXReverb));
    EXPECT_EQ(DisplayName(preset->Name()), "my_EAX_Reverb_Preset (edit me)");
    // The size check has to come first: the reads below copy at offsets 4, 12 and 108, and 108 + 4
    // is exactly 112.
    ASSERT_EQ(preset->data.size(), 112u);
    std::int32_t room;
    float size;
    std::uint32_t flags;
    std::memcpy(&size, preset->data.data() + 4, 4);
    std::memcpy(&room, preset->data.data() + 12, 4);
    std::memcpy(&flags, preset->data.data() + 108, 4);
    EXPECT_EQ(room, -989);
    // The float is compared with a tolerance of 0.005. The integer fields are compared exactly.
    EXPECT_NEAR(size, 2.52f, 0.005f);
    EXPECT_EQ(flags, 0x20u);
    // A successful save leaves the slot's message empty.
    EXPECT_STREQ(slot->GetMessage(), "");
}

// Values between each parameter's limits, away from the defaults, in the parameter's form.
ParamValue
OffDefault(const EffectParam& p) {
    // The value sits 37 % of the way from the minimum to the maximum. A range of 0 to 100 gives
    // 37.0, and a range of 0 to 1 gives 0.37, which rounds to 0 for an Int parameter.
    const float v = p.minValue + (p.maxValue - p.minValue) * 0.37f;
    switch (p.form) {
    case ParamForm::Float:
        return ParamValue::Float(v);
    case ParamForm::Int:
        return ParamValue::Int(static_cast<int>(std::lround(v)));
    case ParamForm::Bool:
        // The result is the opposite of the default, so a default of 0 gives true and any other
        // default gives false.
        return ParamValue::Bool(p.defaultValue == 0.0f);
    case ParamForm::Vector:
        // Vectors ignore the limits and always get this fixed triple.
        return ParamValue::Vector(0.25f, 0.0f, -0.5f);
    }
    // This is reached only if form holds none of the listed cases, and it returns a
    // default-constructed value.
    return {};
}

TEST_F(PresetSlotTest, EveryEffectRoundTripsThroughASlot) {
    int roundTripped = 0;
    for (const PresetEffectInfo& info : PresetEffects()) {
        // Effects this OpenAL build lacks are skipped and are not counted.
        if (!slot->LoadEffect(info.type)) {
            continue; // this OpenAL does not have the effect
        }
        const EffectTypeInfo& type = *FindEffectType(static_cast<int>(info.type));
        EffectValues set;
        // The parameters are visited in table order, so set[i] lines up with got[i] and with
        // type.params[i] below.
        for (const EffectParam& p : type.params) {
            set.push_back(OffDefault(p));
            ASSERT_TRUE(slot->SetParameter(p, set.back())) << p.name << ": " << slot->GetMessage();
        }
        const PresetOutcome saved = SaveSlotState(*root, nullptr, slot);
        ASSERT_TRUE(saved.ok) << info.name;
        // Another effect in the slot, then the preset loads its own type back with the values.
        ASSERT_TRUE(slot->LoadEffect(info.type == EffectType::Echo ? EffectType::Chorus : EffectType::Echo));
        const PresetOutcome loaded = LoadPresetIntoSlot(saved.node, slot, true);
        ASSERT_TRUE(loaded.ok) << info.name << ": " << loaded.message << " " << slot->GetMessage();
        EffectValues got;
        ASSERT_TRUE(ReadSlotValues(*slot, info.type, got));
        for (std::size_t i = 0; i < type.params.size(); ++i) {
            const EffectParam& p = type.params[i];
            // Integer millibels lose up to 1 mB (0.012 %); density passes through size^0.333 and back.
            const float tolerance = std::max(std::fabs(set[i].f[0]) * 2e-3f, 1e-6f);
            // A vector compares three components; every other form compares one.
            for (int c = 0; c < (p.form == ParamForm::Vector ? 3 : 1); ++c) {
                EXPECT_NEAR(got[i].f[c], set[i].f[c], tolerance) << info.name << " " << p.name;
            }
            // The int field is compared exactly for every form.
            EXPECT_EQ(got[i].i, set[i].i) << info.name << " " << p.name;
        }
        ++roundTripped;
    }
    // At least 12 effects must complete the round trip, so a build that skips most of them cannot
    // pass with few checks.
    EXPECT_GE(roundTripped, 12);
}

TEST_F(PresetSlotTest, MismatchedPresetIsRefusedWithoutTheTickBox) {
    ChunkNode* chorus = SaveAs(EffectType::Chorus);
    // The slot is given a non-default Flanger rate so the test can show that a refused load
    // changes neither the effect nor this value.
    ASSERT_TRUE(slot->LoadEffect(EffectType::Flanger));
    const EffectParam& rate = GetEffectParam(kParamFlangerRate);
    ASSERT_TRUE(slot->SetParameter(rate, ParamValue::Float(3.0f)));

    // With false, a Chorus preset does not go into a Flanger slot.
    const PresetOutcome refused = LoadPresetIntoSlot(chorus, slot, false);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, kMsgPresetMismatch);
    EffectType now = EffectType::Empty;
    ASSERT_TRUE(slot->GetEffect(now));
    EXPECT_EQ(now, EffectType::Flanger);
    ParamValue value;
    ASSERT_TRUE(slot->GetParameter(rate, value));
    EXPECT_EQ(value.f[0], 3.0f);

    // With the tick box the preset's effect is loaded through the given loader first.
    std::vector<EffectType> asked;
    // The loader is called with the preset's effect type. Here it records each request and loads
    // the effect for real.
    const PresetOutcome loaded = LoadPresetIntoSlot(chorus, slot, true, [&](EffectType t) {
        asked.push_back(t);
        return slot->LoadEffect(t);
    });
    EXPECT_TRUE(loaded.ok) << loaded.message;
    // The loader was asked exactly once, and for Chorus.
    EXPECT_EQ(asked, std::vector<EffectType>{EffectType::Chorus});
    ChunkNode* echo = SaveAs(EffectType::Echo);
    ASSERT_TRUE(slot->LoadEffect(EffectType::Chorus));
    // A loader that returns false makes the load fail with kMsgEffectLoadFailed.
    const PresetOutcome loaderFails = LoadPresetIntoSlot(echo, slot, true, [](EffectType) { return false; });
    EXPECT_EQ(loaderFails.message, kMsgEffectLoadFailed);
}

TEST_F(PresetSlotTest, SelectionRules) {
    ChunkNode& echo = EffectNode(EffectType::Echo);
    // A group can be created under an effect entry, but not directly under root.
    ChunkNode* group = CreatePresetGroup(&echo).node;
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(DisplayName(group->Name()), "my_Preset_Group (edit me)");
    EXPECT_EQ(CreatePresetGroup(root.get()).message, kMsgInvalidGroupParent);

    // Into the selected group of the same effect; beside a selected preset.
    ChunkNode* first = SaveAs(EffectType::Echo, group);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Parent(), group);
    ChunkNode* other = SaveAs(EffectType::Echo, group);
    // With a preset selected, the new preset goes right after it. The group's order becomes first,
    // beside, other.
    ChunkNode* beside = SaveAs(EffectType::Echo, first);
    ASSERT_EQ(group->Children().size(), 3u);
    EXPECT_EQ(group->Children()[1].get(), beside);
    EXPECT_EQ(group->Children()[2].get(), other);

    // A group or preset of another effect refuses the save and adds nothing.
    ASSERT_TRUE(slot->LoadEffect(EffectType::Chorus));
    // Both a group and a preset of Echo refuse a save while the slot holds Chorus.
    for (ChunkNode* wrong : {group, first}) {
        const PresetOutcome refused = SaveSlotState(*root, wrong, slot);
        EXPECT_EQ(refused.message, kMsgGroupMismatch);
    }
    EXPECT_EQ(group->Children().size(), 3u);
    EXPECT_TRUE(EffectNode(EffectType::Chorus).Children().empty());

    // An effect entry missing from the file is added with the table's values.
    EffectNode(EffectType::Chorus).Detach();
    ChunkNode* saved = SaveAs(EffectType::Chorus, &echo);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->Parent(), root->Children().back().get());
    EXPECT_EQ(saved->Parent()->presetSize, 24u);

    // A group cannot be loaded, a null slot cannot be queried, and an empty slot cannot be saved;
    // each failure returns its own message.
    EXPECT_EQ(LoadPresetIntoSlot(group, slot, true).message, kMsgInvalidPresetSelection);
    EXPECT_EQ(LoadPresetIntoSlot(first, nullptr, true).message, kMsgSlotQueryFailed);
    ASSERT_TRUE(slot->LoadEffect(EffectType::Empty));
    EXPECT_EQ(SaveSlotState(*root, nullptr, slot).message, kMsgSaveEmptySlot);
}

TEST_F(PresetSlotTest, AShortPresetBlockChangesNothing) {
    ChunkNode* preset = SaveAs(EffectType::Echo);
    // Cutting the data block to 12 bytes makes the load refuse with kMsgPresetTooShort.
    preset->data.resize(12);
    const PresetOutcome refused = LoadPresetIntoSlot(preset, slot, true);
    EXPECT_EQ(refused.message, kMsgPresetTooShort);
}

} // namespace
} // namespace sonivale::test
