// Renders a Scene through the EFX object layer on OpenAL Soft's loopback device: 16-bit stereo
// frames, handed to a sink block by block, as fast as the mixer runs.
#pragma once

#include "scene.h"

#include <cstdint>
#include <functional>
#include <string>

namespace sonivale {

// Receives `frames` interleaved stereo frames; returns false to stop the render.
using FrameSink = std::function<bool(const std::int16_t *samples, int frames)>;

struct RenderStats {
    std::uint64_t frames = 0;
    int grantedSends = 0;
};

// Frames a scene lasts: its seconds at its rate, rounded to the nearest frame.
std::uint64_t SceneFrameCount(const Scene &scene);

// Sets the scene up (every refusal is an error naming the entry and quoting the object's log),
// starts all sources together and renders SceneFrameCount frames into the sink.
bool RenderScene(const Scene &scene, const FrameSink &sink, RenderStats &stats, std::string &error);

} // namespace sonivale
