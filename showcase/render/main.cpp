// sonivale-render scene.json out.wav: renders an effect scene to a 16-bit stereo WAV file.
#include "scene.h"
#include "scene_renderer.h"
#include "wav_writer.h"

#include "sonivale/log.h"

#include <ctime>
#include <cstdio>
#include <string>

namespace {

double
CpuSeconds() {
    // clock measures the processor time used by this process, not wall time, so the real-time
    // factor below reflects the CPU spent.
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

int
Usage() {
    std::fprintf(stderr,
                 "usage: sonivale-render scene.json out.wav\n"
                 "Renders the scene's sources through its effect slots into a 16-bit stereo WAV file.\n");
    return 2;
}

} // namespace

int
main(int argc, char** argv) {
    if (argc != 3) {
        return Usage();
    }
    const std::string scenePath = argv[1];
    const std::string outPath = argv[2];
    sonivale::Scene scene;
    std::string error;
    if (!sonivale::LoadScene(scenePath, scene, error)) {
        sonivale::Log().printf(orvix_common::LogLevel::error, "sonivale-render: %s", error.c_str());
        return 1;
    }
    sonivale::WavWriter writer;
    // The output takes the scene's rate and has two channels.
    if (!writer.Open(outPath, scene.rate, 2)) {
        sonivale::Log().printf(orvix_common::LogLevel::error, "sonivale-render: cannot write '%s'",
                               outPath.c_str());
        return 1;
    }
    const double start = CpuSeconds();
    sonivale::RenderStats stats;
    // Each block of samples the renderer produces is passed straight to the writer, and the lambda
    // returns writer.Write's result to the renderer.
    const bool rendered = sonivale::RenderScene(
        scene, [&](const std::int16_t* samples, int frames) { return writer.Write(samples, frames); }, stats,
        error);
    const double cpu = CpuSeconds() - start;
    // Close runs even when rendering failed. Its failure replaces error only when the render
    // succeeded, so an earlier render error is kept.
    if (!writer.Close() && rendered) {
        error = "cannot write '" + outPath + "'";
    }
    // On any failure, the partly written output file is removed.
    if (!rendered || !error.empty()) {
        std::remove(outPath.c_str());
        sonivale::Log().printf(orvix_common::LogLevel::error, "sonivale-render: %s", error.c_str());
        return 1;
    }
    // The audio length is frames divided by rate: 96000 frames at 48000 Hz gives 2.000 s.
    const double audio = static_cast<double>(stats.frames) / scene.rate;
    std::printf("%s: %.3f s of audio at %d Hz, %zu sources, %zu slots, %d sends granted, %.3f s CPU",
                outPath.c_str(), audio, scene.rate, scene.sources.size(), scene.slots.size(),
                stats.grantedSends, cpu);
    // The ratio is skipped when clock shows no CPU time, which would otherwise divide by zero.
    if (cpu > 0.0) {
        std::printf(" (%.0fx real time)", audio / cpu);
    }
    std::printf("\n");
    return 0;
}
