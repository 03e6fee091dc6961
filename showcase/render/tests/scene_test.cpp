// Scene reading: the documented example, and an error naming the entry for every bad one.
#include "scene.h"
#include "scene_renderer.h"

#include "sonivale/preset_effects.h"
#include "sonivale/preset_file.h"
#include "sonivale/preset_slot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace sonivale {
namespace {

// One echo slot (effect 7) and one source. The slot's parameters are given feedback first, then
// delay. The preset test below shows the effect's own list starts with AL_ECHO_DELAY, so the order
// check here tells file order apart from that list.
const char* kExample = R"({ "seconds": 2.0, "rate": 48000, "sends": 4,
  "listener": {"position": [0, 0, 0], "at": [0, 0, -1], "up": [0, 1, 0], "gain": 1.0, "distance_model": 2},
  "slots": [ {"index": 0, "effect": 7, "gain": 1.0, "send_auto": true,
              "params": {"AL_ECHO_FEEDBACK": 0.0, "AL_ECHO_DELAY": 0.1}} ],
  "sources": [ {"file": "tone.wav", "position": [0, 0, -1], "gain": 1.0, "looping": false,
                "direct": {"gain": 1.0, "gainhf": 0.5},
                "sends": [ {"send": 0, "slot": 0, "gain": 1.0, "gainhf": 1.0} ]} ] })";

TEST(SceneTest, ReadsTheExampleScene) {
    Scene scene;
    std::string error;
    // The base directory "/scenes" is joined to the source's relative file name, which gives the
    // "/scenes/tone.wav" checked further down.
    ASSERT_TRUE(ParseScene(kExample, "/scenes", scene, error)) << error;
    EXPECT_DOUBLE_EQ(scene.seconds, 2.0);
    EXPECT_EQ(scene.rate, 48000);
    EXPECT_EQ(scene.sends, 4);
    EXPECT_EQ(scene.listener.distanceModel, 2);
    ASSERT_EQ(scene.slots.size(), 1u);
    EXPECT_EQ(scene.slots[0].effect, 7);
    // Parameters keep the file's order.
    ASSERT_EQ(scene.slots[0].params.size(), 2u);
    EXPECT_STREQ(scene.slots[0].params[0].param->name, "AL_ECHO_FEEDBACK");
    EXPECT_STREQ(scene.slots[0].params[1].param->name, "AL_ECHO_DELAY");
    // A float parameter's value is read from value.f[0]; here it is the AL_ECHO_DELAY value of 0.1
    // written in the file.
    EXPECT_FLOAT_EQ(scene.slots[0].params[1].value.f[0], 0.1f);
    ASSERT_EQ(scene.sources.size(), 1u);
    EXPECT_EQ(scene.sources[0].file, "/scenes/tone.wav");
    EXPECT_FLOAT_EQ(scene.sources[0].directGainHF, 0.5f);
    ASSERT_EQ(scene.sources[0].sends.size(), 1u);
    EXPECT_EQ(scene.sources[0].sends[0].slot, 0);
    // The frame count is seconds times rate: 2.0 s at 48000 Hz gives 96000 frames.
    EXPECT_EQ(SceneFrameCount(scene), 96000u);
}

// Each case is parsed alone with an empty base directory. A case passes when parsing fails and the
// expected text appears anywhere in the error, so expectations are substrings. For example,
// "seconds: must be above 0" also matches the longer "…and at most 3600" message, and a number too
// large for a double (1e309) is reported as invalid JSON.
TEST(SceneTest, BadEntriesAreNamed) {
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {"{", "not valid JSON"},
        {R"({"seconds": 1e309})", "not valid JSON"},
        {"[]", "must be an object"},
        {R"({"bogus": 1})", "unknown key 'bogus'"},
        {R"({"seconds": 0})", "seconds: must be above 0"},
        {R"({"seconds": 1e9})", "seconds: must be above 0 and at most 3600"},
        {R"({"rate": 1000})", "rate: must be 8000 to 192000, not 1000"},
        {R"({"sends": 5})", "sends: must be 1 to 4, not 5"},
        {R"({"listener": {"distance_model": 7}})", "listener.distance_model: must be 0 to 6, not 7"},
        {R"({"listener": {"position": [0, 0]}})", "listener.position: must be an array of three numbers"},
        {R"({"listener": {"gian": 1}})", "listener: unknown key 'gian'"},
        {R"({"slots": [{"index": 0, "effect": 14}]})", "slots[0].effect: must be 0 to 13, not 14"},
        {R"({"slots": [{"index": 4, "effect": 1}]})", "slots[0].index: must be 0 to 3, not 4"},
        {R"({"slots": [{"effect": 1}]})", "slots[0]: needs \"index\" and \"effect\""},
        {R"({"slots": [{"index": 0, "effect": 1}, {"index": 0, "effect": 2}]})",
         "slots[1]: slot index 0 is given twice"},
        {R"({"slots": [{"index": 0, "effect": 7, "params": {"AL_CHORUS_RATE": 1}}]})",
         "slots[0].params.AL_CHORUS_RATE: is not a parameter of effect 7 (Echo)"},
        {R"({"slots": [{"index": 0, "effect": 5, "params": {"AL_CHORUS_WAVEFORM": 0.5}}]})",
         "slots[0].params.AL_CHORUS_WAVEFORM: must be an integer"},
        // Integers are checked against their parameter's limits as written, before any conversion.
        {R"({"slots": [{"index": 0, "effect": 5, "params": {"AL_CHORUS_PHASE": 18446744073709551615}}]})",
         "slots[0].params.AL_CHORUS_PHASE: must be -180 to 180, not 18446744073709551615"},
        {R"({"slots": [{"index": 0, "effect": 5, "params": {"AL_CHORUS_PHASE": 181}}]})",
         "slots[0].params.AL_CHORUS_PHASE: must be -180 to 180, not 181"},
        {R"({"slots": [{"index": 0, "effect": 5, "params": {"AL_CHORUS_PHASE": -181}}]})",
         "slots[0].params.AL_CHORUS_PHASE: must be -180 to 180, not -181"},
        {R"({"rate": 18446744073709551615})", "rate: must be 8000 to 192000, not 18446744073709551615"},
        {R"({"sources": [{"file": "a.wav", "gain": 1e300}]})",
         "sources[0].gain: is beyond the range of a float"},
        {R"({"sources": [{"file": "tone.wav\u0000ignored"}]})",
         "sources[0].file: must not contain a NUL character"},
        {R"({"slots": [{"index": 0, "effect": 1, "params": {"AL_EAXREVERB_REFLECTIONS_PAN": 1}}]})",
         "slots[0].params.AL_EAXREVERB_REFLECTIONS_PAN: must be an array of three numbers"},
        {R"({"slots": [{"index": 0, "effect": 1, "send_auto": 1}]})",
         "slots[0].send_auto: must be true or false"},
        {R"({"sources": [{"position": [0, 0, 0]}]})", "sources[0]: needs \"file\""},
        {R"({"sources": [{"file": "a.wav", "positon": [0, 0, 0]}]})", "sources[0]: unknown key 'positon'"},
        {R"({"sources": [{"file": "a.wav", "direct": {"gainHF": 1}}]})",
         "sources[0].direct: unknown key 'gainHF'"},
        {R"({"sources": [{"file": "a.wav", "sends": [{"send": 0, "slot": 1}]}]})",
         "sources[0]: send 0 feeds slot 1, which the scene does not define"},
        {R"({"slots": [{"index": 1, "effect": 7}], "sources": [{"file": "a.wav", "sends": [{"send": 0, "slot": 1},
            {"send": 0, "slot": 1}]}]})",
         "sources[0].sends[1]: send 0 is given twice"},
    };
    for (const Case& c : cases) {
        // On failure, gtest prints the case's JSON, so the failing entry can be told apart from
        // the others.
        SCOPED_TRACE(c.json);
        Scene scene;
        std::string error;
        // The same error string is expected to carry the entry's path, such as slots[1] or
        // sources[0].sends[1], followed by the reason.
        EXPECT_FALSE(ParseScene(c.json, "", scene, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// Integer limits are inclusive: -180 and 180 are both accepted. Integer values are read from
// value.i, and each slot keeps its parameters in file order, so slot 1's only parameter sits at
// index 0.
TEST(SceneTest, IntegerParametersAtTheirLimitsAreRead) {
    Scene scene;
    std::string error;
    ASSERT_TRUE(ParseScene(
        R"({"slots": [{"index": 0, "effect": 5, "params": {"AL_CHORUS_PHASE": -180, "AL_CHORUS_WAVEFORM": 0}},
                      {"index": 1, "effect": 9, "params": {"AL_FLANGER_PHASE": 180}}]})",
        "", scene, error))
        << error;
    EXPECT_EQ(scene.slots[0].params[0].value.i, -180);
    EXPECT_EQ(scene.slots[0].params[1].value.i, 0);
    EXPECT_EQ(scene.slots[1].params[0].value.i, 180);
}

// The whole message is compared, not a substring, so it must name the path exactly as it was
// given.
TEST(SceneTest, UnreadableSceneFileIsNamed) {
    Scene scene;
    std::string error;
    EXPECT_FALSE(LoadScene("/nonexistent/scene.json", scene, error));
    EXPECT_EQ(error, "cannot read scene file '/nonexistent/scene.json'");
}

// A bank with one echo preset (delay 0.2, feedback 0.3) in a group, written next to the scene.
class ScenePresetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory name carries the process id, so test processes running at the same time
        // write separate banks; TearDown removes the directory again.
        dir = std::filesystem::temp_directory_path() / ("sonivale-scene-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        // The group "Rooms" holding the preset "Hall" is made under child 6 of a new tree; the
        // test reaches it as "Echo/Rooms/Hall".
        std::unique_ptr<ChunkNode> root = NewPresetTree();
        ChunkNode& echo = *root->Children()[6];
        ChunkNode& group = *CreatePresetGroup(&echo).node;
        group.SetName(u"Rooms");
        EffectValues values;
        // The list starts from every Echo parameter's default, so the encoded block has a value
        // for each of them (six, as the test sees).
        for (const EffectParam& p : FindEffectType(static_cast<int>(EffectType::Echo))->params) {
            values.push_back(DefaultParamValue(p));
        }
        // Entry 0, which the test reads back as AL_ECHO_DELAY, becomes 0.2 and entry 3 becomes
        // 0.3; every other entry keeps its default.
        values[0] = ParamValue::Float(0.2f);
        values[3] = ParamValue::Float(0.3f);
        auto preset = std::make_unique<ChunkNode>(ChunkKind::Preset);
        preset->SetName(u"Hall");
        preset->data = EncodePresetBlock(EffectType::Echo, values);
        group.AppendChild(std::move(preset));
        std::string error;
        // The bank is written into dir, the same directory the tests pass to ParseScene as the
        // base for "bank.efx".
        ASSERT_TRUE(WritePresetFile(*root, (dir / "bank.efx").string(), error)) << error;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
};

// The preset supplies the effect and all six values in the effect's order. The scene's own
// AL_ECHO_FEEDBACK of 0.1 then replaces the value in its existing position (index 5), so the count
// stays at 6 rather than growing to 7.
TEST_F(ScenePresetTest, APresetSetsTheEffectAndItsValuesBeforeTheScenesOwn) {
    Scene scene;
    std::string error;
    ASSERT_TRUE(
        ParseScene(R"({"slots": [{"index": 0, "preset": {"file": "bank.efx", "name": "Echo/Rooms/Hall"},
                                          "params": {"AL_ECHO_FEEDBACK": 0.1}}]})",
                   dir.string(), scene, error))
        << error;
    const SceneSlot& slot = scene.slots.at(0);
    EXPECT_EQ(slot.effect, static_cast<int>(EffectType::Echo));
    ASSERT_EQ(slot.params.size(), 6u);
    EXPECT_STREQ(slot.params[0].param->name, "AL_ECHO_DELAY");
    EXPECT_FLOAT_EQ(slot.params[0].value.f[0], 0.2f);
    EXPECT_FLOAT_EQ(slot.params[3].value.f[0], 0.3f);
    EXPECT_STREQ(slot.params[5].param->name, "AL_ECHO_FEEDBACK");
    EXPECT_FLOAT_EQ(slot.params[5].value.f[0], 0.1f);

    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"slots": [{"index": 0, "preset": {"file": "none.efx", "name": "Echo/Rooms/Hall"}}]})",
         "slots[0].preset: cannot open"},
        {R"({"slots": [{"index": 0, "preset": {"file": "bank.efx", "name": "Echo/Rooms"}}]})",
         "bank.efx: no preset 'Echo/Rooms'"},
        {R"({"slots": [{"index": 0, "preset": {"file": "bank.efx"}}]})", "slots[0].preset: needs \"file\""},
        {R"({"slots": [{"index": 0, "effect": 5, "preset": {"file": "bank.efx", "name": "Echo/Rooms/Hall"}}]})",
         "slots[0].effect: is 5, the preset is of effect 7 (Echo)"},
    };
    // Each case gets a fresh Scene but reuses the same error string. The cases cover a missing
    // bank, a name that reaches only a group, a preset without "name" (reported with the text
    // asserted), and an "effect" that contradicts the preset's.
    for (const Case& c : cases) {
        Scene bad;
        EXPECT_FALSE(ParseScene(c.json, dir.string(), bad, error)) << c.json;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

} // namespace
} // namespace sonivale
