/*
 * The IPD read-out's texts, places and expiry.
 */
#include "render/d3d11/ipd_readout.h"

#include "ipd/ipd_math.h"

#include <cwchar>

namespace orvix::render::d3d11 {
namespace {

// The text sits in the lower middle of each 2560 x 1440 eye image, a little towards the nose,
// so the lens shows it whole.
constexpr float kLeftTextX = 1100.0f;
constexpr float kRightTextX = 900.0f;
constexpr float kTextY = 600.0f;
constexpr float kTextSize = 48.0f;

} // namespace

IpdReadout
makeIpdReadout(int leftRaw, int rightRaw) {
    IpdReadout readout;
    wchar_t text[64];
    std::swprintf(text, sizeof text / sizeof text[0], L"Left: %.2fmm Right: %.2fmm",
                  static_cast<double>(ipdMillimetres(leftRaw)),
                  static_cast<double>(ipdMillimetres(rightRaw)));
    readout.text = text;
    readout.left = {leftScreenPos(leftRaw), kLeftTextX, kTextY, kTextSize};
    readout.right = {rightScreenPos(rightRaw), kRightTextX, kTextY, kTextSize};
    return readout;
}

bool
readoutExpired(int64_t changedAt, int64_t now) {
    // Whole 64-bit times: the low 32 bits alone wrap every 7 minutes and would show the
    // text again for 3 s out of every 429.
    return now > changedAt && now - changedAt > kReadoutShownFileTime;
}

} // namespace orvix::render::d3d11
