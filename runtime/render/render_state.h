/*
 * Process-wide switches of the outputs: the time-warp mode, text off, the
 * graphics-device attach flag, and the Unity and Unreal conventions. Set by
 * exports on the host's thread, read by the projection and output code.
 */
#pragma once

#include <atomic>
#include <cstdint>

namespace orvix {

struct RenderState {
    std::atomic<int32_t> timeWarpMode{0}; // 0 off, 1 on, 2 paced by vertical blank, 3 presenter
    std::atomic<bool> textOff{false};
    std::atomic<bool> gfxDeviceAttach{false};
    std::atomic<bool> unityMode{false};
    std::atomic<bool> unrealMode{false};
};

RenderState& renderState();

} // namespace orvix
