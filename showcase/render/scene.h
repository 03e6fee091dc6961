// The scene that sonivale-render plays: listener, effect slots with their parameters, and sources
// with their direct filter and aux sends. Read from JSON; every unknown key, bad value or refused
// parameter is an error naming it, never a silent default.
#pragma once

#include "sonivale/effect_params.h"

#include <array>
#include <string>
#include <vector>

namespace sonivale {

using Vec3 = std::array<float, 3>;

struct SceneListener {
    Vec3 position{0.0f, 0.0f, 0.0f};
    Vec3 at{0.0f, 0.0f, -1.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};
    float gain = 1.0f;
    int distanceModel = 2; // the program's index 0 to 6
};

struct SceneParam {
    const EffectParam* param = nullptr;
    ParamValue value;
};

struct SceneSlot {
    int index = 0;  // 0 to 3
    int effect = 0; // the program's effect type 0 to 13
    float gain = 1.0f;
    bool sendAuto = true;
    // Written in order after the effect is loaded: a preset's values first, then the scene's own.
    std::vector<SceneParam> params;
};

struct SceneSend {
    int send = 0; // 0 to 3
    int slot = 0; // slot index 0 to 3
    float gain = 1.0f;
    float gainHF = 1.0f;
};

struct SceneSource {
    std::string file; // resolved against the scene file's folder
    Vec3 position{0.0f, 0.0f, -1.0f};
    Vec3 velocity{0.0f, 0.0f, 0.0f};
    float gain = 1.0f;
    float pitch = 1.0f;
    float referenceDistance = 1.0f;
    float maxDistance = 100.0f;
    float rolloffFactor = 1.0f;
    bool relative = false;
    bool looping = false;
    float directGain = 1.0f;
    float directGainHF = 1.0f;
    std::vector<SceneSend> sends;
};

struct Scene {
    double seconds = 1.0;
    int rate = 48000;
    int sends = 4; // aux sends per source to ask the device for
    SceneListener listener;
    std::vector<SceneSlot> slots;
    std::vector<SceneSource> sources;
};

// Limits the renderer accepts.
inline constexpr double kMaxSceneSeconds = 3600.0;
inline constexpr int kMinSceneRate = 8000;
inline constexpr int kMaxSceneRate = 192000;

// Parses scene JSON; relative source paths are resolved against `baseDir`.
bool ParseScene(const std::string& text, const std::string& baseDir, Scene& scene, std::string& error);
// Reads and parses the scene file at `path`.
bool LoadScene(const std::string& path, Scene& scene, std::string& error);

} // namespace sonivale
