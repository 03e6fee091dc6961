// What the effects do, heard through sonivale-render's renderer: an echo slot adds a delayed copy,
// a direct-path GainHF of 0.1 removes the highs, distance attenuates; plus render-time errors and
// the program end to end.
#include "scene.h"
#include "scene_renderer.h"
#include "signal_analysis.h"
#include "wave_builder.h"

#include "sonivale/waves.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace sonivale {
namespace {

// Matches Scene's default rate, which none of these tests change, so Frames converts seconds at
// the rate actually rendered.
constexpr int kRate = 48000;

// Collects every block the sink receives. It checks that the total is 2 × SceneFrameCount samples:
// a 0.5 s scene gives 24000 frames and 48000 samples.
std::vector<std::int16_t>
Render(const Scene& scene) {
    std::vector<std::int16_t> out;
    RenderStats stats;
    std::string error;
    const bool ok = RenderScene(
        scene,
        [&](const std::int16_t* samples, int frames) {
            out.insert(out.end(), samples, samples + 2 * frames);
            return true;
        },
        stats, error);
    EXPECT_TRUE(ok) << error;
    EXPECT_EQ(out.size(), 2 * SceneFrameCount(scene));
    return out;
}

// The sink accepts everything, so any error returned comes from setup or the device.
std::string
RenderError(const Scene& scene) {
    RenderStats stats;
    std::string error;
    EXPECT_FALSE(RenderScene(
        scene, [](const std::int16_t*, int) { return true; }, stats, error));
    return error;
}

// Truncates rather than rounds. For example, 0.02 s gives 960 frames.
std::size_t
Frames(double seconds) {
    return static_cast<std::size_t>(seconds * kRate);
}

// Every other field keeps its default, including a position one unit in front of the default
// listener.
SceneSource
SourceOf(const std::string& file) {
    SceneSource source;
    source.file = file;
    return source;
}

// The dry render already has the send to slot 0, so adding the echo slot is the only difference
// between the two renders.
TEST(RenderTest, EchoSlotFedByAnAuxSendAddsADelayedCopy) {
    // A 20 ms noise burst, then silence.
    auto burst = test::NoiseSamples(static_cast<int>(Frames(0.02)), 0.5, 7);
    // Pads the burst with zeros to the scene's 24000 frames, so the source lasts the whole render.
    burst.resize(Frames(0.5), 0);
    Scene scene;
    scene.seconds = 0.5;
    SceneSource source = SourceOf(test::WriteTempFile("burst.wav", test::Mono16File(burst, kRate)));
    source.sends.push_back({0, 0, 1.0f, 1.0f});
    scene.sources.push_back(source);
    const std::vector<std::int16_t> dry = Render(scene);

    SceneSlot echo;
    echo.index = 0;
    echo.effect = static_cast<int>(EffectType::Echo);
    // Feedback 0 keeps the echo from repeating. The windows below look only at 0.1 s to 0.12 s,
    // where the first tap of the 0.1 s delay lands.
    for (auto [name, value] : {std::pair{"AL_ECHO_DELAY", 0.1f}, std::pair{"AL_ECHO_LRDELAY", 0.1f},
                               std::pair{"AL_ECHO_FEEDBACK", 0.0f}, std::pair{"AL_ECHO_DAMPING", 0.0f}}) {
        echo.params.push_back({FindEffectParam(EffectType::Echo, name), ParamValue::Float(value)});
    }
    scene.slots.push_back(echo);
    const std::vector<std::int16_t> wet = Render(scene);

    // The windows start at 0, 0.04 s and 0.1 s. The gap window sits after the burst ends at 0.02 s
    // and before the tap.
    const double direct = test::WindowEnergy(wet, 0, Frames(0.02));
    const double gap = test::WindowEnergy(wet, Frames(0.04), Frames(0.05));
    const double tap = test::WindowEnergy(wet, Frames(0.1), Frames(0.02));
    const double dryTap = test::WindowEnergy(dry, Frames(0.1), Frames(0.02));
    EXPECT_GT(direct, 1e-3);
    EXPECT_GT(tap, 0.05 * direct) << "no echo at the echo delay";
    EXPECT_LT(gap, 1e-3 * tap) << "sound between the burst and its echo";
    EXPECT_LT(dryTap, 1e-3 * tap) << "the dry render has an echo too";
}

// A GainHF of 0.1 on the direct path must leave under a quarter of the energy above 5 kHz and over
// 70% below 1 kHz.
TEST(RenderTest, DirectFilterGainHFRemovesTheHighs) {
    Scene scene;
    scene.seconds = 1.0;
    SceneSource source = SourceOf(
        test::WriteTempFile("noise.wav", test::Mono16File(test::NoiseSamples(kRate, 0.5, 11), kRate)));
    scene.sources.push_back(source);
    const std::vector<std::int16_t> open = Render(scene);
    scene.sources[0].directGainHF = 0.1f;
    const std::vector<std::int16_t> filtered = Render(scene);

    const double highRatio =
        test::BandEnergy(filtered, kRate, 5000, 20000) / test::BandEnergy(open, kRate, 5000, 20000);
    const double lowRatio =
        test::BandEnergy(filtered, kRate, 50, 1000) / test::BandEnergy(open, kRate, 50, 1000);
    EXPECT_LT(highRatio, 0.25) << "energy above 5 kHz kept: " << highRatio;
    EXPECT_GT(lowRatio, 0.7) << "energy below 1 kHz lost: " << lowRatio;
}

// Because the default listener faces −z, z = +1 lies behind it. With reference distance 1 and
// rolloff 1, inverse distance gives a gain of 1 at z = 1 and 1/(1 + 1·(2 − 1)) = 0.5 at z = 2.
TEST(RenderTest, ASourceBehindTheListenerIsQuieterAtTwiceTheReferenceDistance) {
    Scene scene;
    scene.seconds = 0.5;
    scene.listener.distanceModel = 2;
    SceneSource source = SourceOf(test::WriteTempFile(
        "sine.wav", test::Mono16File(test::SineSamples(440.0, kRate, kRate, 0.5), kRate)));
    source.looping = true;
    source.position = {0.0f, 0.0f, 1.0f};
    scene.sources.push_back(source);
    const double near = test::WindowEnergy(Render(scene), Frames(0.1), Frames(0.3));
    scene.sources[0].position = {0.0f, 0.0f, 2.0f};
    const double far = test::WindowEnergy(Render(scene), Frames(0.1), Frames(0.3));
    // Inverse distance: half the amplitude, a quarter of the energy.
    EXPECT_GT(near, 1e-3);
    EXPECT_NEAR(far / near, 0.25, 0.05);
}

// Each step edits the same scene so that the earlier failures are cleared and the next refusal is
// reached.
TEST(RenderTest, RefusalsAtRenderTimeNameTheirEntry) {
    const std::string tone =
        test::WriteTempFile("t.wav", test::Mono16File(test::SineSamples(440.0, kRate, 4800, 0.5), kRate));
    Scene scene;
    scene.seconds = 0.1;
    SceneSlot slot;
    slot.effect = static_cast<int>(EffectType::Echo);
    slot.params.push_back({FindEffectParam(EffectType::Echo, "AL_ECHO_DELAY"), ParamValue::Float(5.0f)});
    scene.slots.push_back(slot);
    EXPECT_EQ(RenderError(scene), "slot 0: AL_ECHO_DELAY refused: Error setting AL_ECHO_DELAY in EFX Effect "
                                  "object: alEffectf() failed");

    scene.slots[0].params.clear();
    scene.sources.push_back(SourceOf(test::TempDir() + "/missing.wav"));
    EXPECT_EQ(RenderError(scene), "sources[0]: cannot load sound file '" + test::TempDir() + "/missing.wav'");

    scene.sources[0] = SourceOf(tone);
    // Asks the device for only two sends, so send index 3 falls outside what it grants.
    scene.sends = 2;
    scene.sources[0].sends.push_back({3, 0, 1.0f, 1.0f});
    EXPECT_EQ(RenderError(scene), "sources[0].send 3: the device granted only 2 sends");

    scene.sources[0].sends.clear();
    scene.sources[0].directGainHF = -1.0f;
    EXPECT_EQ(
        RenderError(scene),
        "sources[0].direct.gainhf: Error setting source direct filter AL_LOWPASS_GAINHF: alFilterf() failed");
}

// Runs the program through the shell, discarding stdout and capturing stderr in a file. It returns
// the exit code, or −1 if the program did not exit normally.
int
RunProgram(const std::string& arguments, std::string& errors) {
    const std::string errorFile = test::TempDir() + "/stderr.txt";
    const int status = std::system(
        (std::string(SONIVALE_RENDER_PROGRAM) + " " + arguments + " >/dev/null 2>" + errorFile).c_str());
    std::ifstream file(errorFile);
    std::stringstream text;
    text << file.rdbuf();
    errors = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The example scene shipped with the showcase (a 20 ms tone through an echo slot at 0.1 s).
TEST(RenderProgramTest, RendersTheExampleSceneWithItsEcho) {
    const std::string out = test::TempDir() + "/example.wav";
    std::string errors;
    ASSERT_EQ(RunProgram(std::string(SONIVALE_EXAMPLE_SCENE) + " " + out, errors), 0) << errors;

    CWaves waves;
    WaveId id = -1;
    ASSERT_EQ(waves.LoadWaveFile(out.c_str(), &id), kWaveOk);
    WaveSamples samples;
    ASSERT_EQ(waves.GetWaveSamples(id, &samples), kWaveOk);
    EXPECT_EQ(samples.format, alGetEnumValue("AL_FORMAT_STEREO16"));
    EXPECT_EQ(samples.frequency, 48000u);
    // The size is in bytes at 4 per stereo 16-bit frame, so this is 96000 frames, or 2 s at 48000.
    // That is also why the sample vector takes size / 2 int16 values.
    ASSERT_EQ(samples.size, 96000u * 4);
    const auto* first = static_cast<const std::int16_t*>(samples.data);
    const std::vector<std::int16_t> stereo(first, first + samples.size / 2);
    const double direct = test::WindowEnergy(stereo, 0, Frames(0.02));
    const double gap = test::WindowEnergy(stereo, Frames(0.04), Frames(0.05));
    const double tap = test::WindowEnergy(stereo, Frames(0.1), Frames(0.02));
    EXPECT_GT(direct, 1e-3);
    EXPECT_GT(tap, 0.05 * direct);
    EXPECT_LT(gap, 1e-3 * tap);
}

// Usage errors exit with 2 and scene or render errors exit with 1. In both cases no output file
// may be left behind.
TEST(RenderProgramTest, ReportsErrorsWithANonZeroExit) {
    std::string errors;
    EXPECT_EQ(RunProgram("", errors), 2);
    EXPECT_NE(errors.find("usage: sonivale-render scene.json out.wav"), std::string::npos);

    const std::string bad = test::WriteTempFile("bad.json", test::Bytes{'{', '"', 'x', '"', ':', '1', '}'});
    const std::string out = test::TempDir() + "/never.wav";
    EXPECT_EQ(RunProgram(bad + " " + out, errors), 1);
    EXPECT_EQ(errors, "sonivale-render: " + bad + ": unknown key 'x'\n");
    EXPECT_FALSE(std::ifstream(out).good());

    const std::string noFile = test::WriteTempFile("nofile.json", [] {
        // The relative "absent.wav" is resolved against the scene file's folder, which is why the
        // expected message carries TempDir.
        const std::string text = R"({"sources": [{"file": "absent.wav"}]})";
        return test::Bytes(text.begin(), text.end());
    }());
    EXPECT_EQ(RunProgram(noFile + " " + out, errors), 1);
    EXPECT_EQ(errors,
              "sonivale-render: sources[0]: cannot load sound file '" + test::TempDir() + "/absent.wav'\n");
    EXPECT_FALSE(std::ifstream(out).good());
}

} // namespace
} // namespace sonivale
