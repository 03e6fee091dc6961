// Renders a Scene through the EFX object layer on OpenAL Soft's loopback device: 16-bit stereo
// frames, handed to a sink block by block, as fast as the mixer runs.
#pragma once

#include "scene.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace sonivale {

// Receives `frames` interleaved stereo frames; returns false to stop the render.
using FrameSink = std::function<bool(const std::int16_t* samples, int frames)>;

struct RenderStats {
    std::uint64_t frames = 0;
    int grantedSends = 0;
};

// A scene set up on its own loopback device, rendered block by block.
class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Creates the listener, slots and sources of the scene and starts the sources; call once.
    bool Setup(const Scene& scene, std::string& error);
    // Renders the next `frames` frames into the sink.
    bool Render(std::uint64_t frames, const FrameSink& sink, std::string& error);
    int GrantedSends() const;

private:
    class Session;
    std::unique_ptr<Session> m_session;
};

// Frames a scene lasts: its seconds at its rate, rounded to the nearest frame.
std::uint64_t SceneFrameCount(const Scene& scene);

// Sets the scene up (every refusal is an error naming the entry and quoting the object's log),
// starts all sources together and renders SceneFrameCount frames into the sink.
bool RenderScene(const Scene& scene, const FrameSink& sink, RenderStats& stats, std::string& error);

} // namespace sonivale
