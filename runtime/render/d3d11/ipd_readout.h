/*
 * The IPD read-out of the Direct3D output: what the IPD change handler gives
 * each eye renderer (image offset, overlay text, its place and size) and when a
 * frame hides the text again. Pure arithmetic; times are file times (100 ns
 * units since 1601).
 */
#pragma once

#include <cstdint>
#include <string>

namespace orvix::render::d3d11 {

/* The overlay of one eye after an IPD change. */
struct EyeReadout {
    float imageOffset; // the eye camera's shift: the eye's lens-centre screen position
    float textX, textY;
    float textSize;
};

struct IpdReadout {
    std::wstring text; // "Left: %.2fmm Right: %.2fmm"
    EyeReadout left, right;
};

/* The read-out for raw IPD encoder values. */
IpdReadout makeIpdReadout(int leftRaw, int rightRaw);

/* How long the text stays after the last change: 3 s. */
inline constexpr int64_t kReadoutShownFileTime = 30'000'000;

/* True when the text must be hidden at time now after a change at changedAt. A
 * clock that went back counts as no time passed. */
bool readoutExpired(int64_t changedAt, int64_t now);

} // namespace orvix::render::d3d11
