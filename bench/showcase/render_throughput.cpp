// Render throughput of the scene renderer on OpenAL Soft's loopback device: 8 looping sources
// through 4 effect slots (EAX reverb, chorus, echo, equalizer) on 4 aux sends each, against the
// same sources dry. The counter x_realtime is seconds of audio rendered per second of CPU.
#include "scene.h"
#include "scene_renderer.h"
#include "wav_writer.h"

#include <benchmark/benchmark.h>

#include "../bench_smoke.h"
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr int kSources = 8;

// A function-local static, so every call and the exit handler share one path; it stays empty until
// the first SourceFile call.
std::filesystem::path&
SoundDir() {
    static std::filesystem::path dir;
    return dir;
}

void
RemoveSoundDir() {
    // The error_code overload keeps a failed removal at exit from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(SoundDir(), ignored);
}

// Two seconds of a tone with some noise per source, written once into a temporary folder.
std::string
SourceFile(int index) {
    std::filesystem::path& dir = SoundDir();
    // The folder is made only on the first call, so the exit handler is registered once; the
    // process id in its name keeps concurrent runs apart.
    if (dir.empty()) {
        dir = std::filesystem::temp_directory_path() / ("sonivale-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::atexit(RemoveSoundDir);
    }
    const std::filesystem::path file = dir / ("source" + std::to_string(index) + ".wav");
    // An existing file is reused, so the dry and effects benchmarks read the same files and each
    // is written once.
    if (!std::filesystem::exists(file)) {
        // Seeding with the index makes each source's noise repeatable.
        std::mt19937 random(static_cast<unsigned>(index));
        std::uniform_real_distribution<double> noise(-0.1, 0.1);
        // Two seconds of mono: 2 * 48000 = 96000 samples.
        std::vector<std::int16_t> samples(2 * kRate);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // Frequency is 220 * (index + 1): source 0 at 220 Hz, source 7 at 1760 Hz; the peak
            // 0.3 + 0.1 scaled by 32767 is about 13107, well inside the int16 range.
            const double tone =
                0.3 * std::sin(2.0 * M_PI * (220.0 * (index + 1)) * static_cast<double>(i) / kRate);
            samples[i] = static_cast<std::int16_t>(32767.0 * (tone + noise(random)));
        }
        sonivale::WavWriter writer;
        writer.Open(file.string(), kRate, 1);
        writer.Write(samples.data(), static_cast<int>(samples.size()));
        writer.Close();
    }
    return file.string();
}

sonivale::Scene
BenchScene(bool withEffects) {
    sonivale::Scene scene;
    scene.rate = kRate;
    scene.sends = 4;
    // The dry scene keeps the same sources and positions but has no slots and no sends, so effects
    // are the only difference.
    if (withEffects) {
        const sonivale::EffectType types[] = {sonivale::EffectType::EAXReverb, sonivale::EffectType::Chorus,
                                              sonivale::EffectType::Echo, sonivale::EffectType::Equalizer};
        for (int i = 0; i < 4; ++i) {
            sonivale::SceneSlot slot;
            slot.index = i;
            slot.effect = static_cast<int>(types[i]);
            scene.slots.push_back(slot);
        }
    }
    for (int i = 0; i < kSources; ++i) {
        sonivale::SceneSource source;
        source.file = SourceFile(i);
        source.looping = true;
        // Sources sit evenly on a circle of radius 2 in the horizontal plane: source 0 at (0, 0,
        // -2), source 2 at (2, 0, 0).
        const double angle = 2.0 * M_PI * i / kSources;
        source.position = {static_cast<float>(2.0 * std::sin(angle)), 0.0f,
                           static_cast<float>(-2.0 * std::cos(angle))};
        if (withEffects) {
            // One send entry per number 0 to 3, matching the four slots made above.
            for (int send = 0; send < 4; ++send) {
                source.sends.push_back({send, send, 1.0f, 1.0f});
            }
        }
        scene.sources.push_back(source);
    }
    return scene;
}

void
RenderThroughput(benchmark::State& state, bool withEffects) {
    sonivale::SceneRenderer renderer;
    std::string error;
    if (!renderer.Setup(BenchScene(withEffects), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // One second of audio per iteration; the sink only keeps the samples from being optimised away.
    std::int64_t checksum = 0;
    const auto sink = [&](const std::int16_t* samples, int frames) {
        // Reading index 2 * frames - 1 means the buffer holds two values per frame.
        checksum += samples[0] + samples[2 * frames - 1];
        return true;
    };
    for (auto _ : state) {
        // kRate frames per call, so each iteration renders one second of audio.
        if (!renderer.Render(kRate, sink, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    benchmark::DoNotOptimize(checksum);
    // kIsRate divides the iteration count by the measured time, so 50 iterations in one second
    // gives 50.
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK_CAPTURE(RenderThroughput, dry_8_sources, false)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(orvix_bench::smokeSeconds(2.0));
BENCHMARK_CAPTURE(RenderThroughput, effects_8_sources_4_slots, true)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(orvix_bench::smokeSeconds(2.0));

BENCHMARK_MAIN();
