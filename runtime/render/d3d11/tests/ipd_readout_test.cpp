/*
 * The IPD read-out: its text and offsets per eye, and when the text goes.
 */
#include "render/d3d11/ipd_readout.h"

#include <gtest/gtest.h>

namespace {

using namespace orvix::render::d3d11;

TEST(IpdReadout, TextAndOffsetsFollowTheRawValues) {
    // raw 1300 is 27.70 mm, raw 5000 is 32.65 mm (27.7 + 0.0013376623 * 3700).
    const IpdReadout readout = makeIpdReadout(1300, 5000);
    EXPECT_EQ(readout.text, L"Left: 27.70mm Right: 32.65mm");
    // The left eye's centre lies right of the middle for a small IPD, the right eye's near it.
    EXPECT_NEAR(readout.left.imageOffset, (27.7f - 32.5f) * -0.007934f, 1e-6f);
    EXPECT_NEAR(readout.right.imageOffset, (32.649403f - 32.5f) * 0.007934f, 1e-6f);
    for (const EyeReadout& eye : {readout.left, readout.right}) {
        EXPECT_EQ(eye.textY, 600.0f);
        EXPECT_EQ(eye.textSize, 48.0f);
    }
}

TEST(IpdReadout, TextExpiresThreeSecondsAfterTheLastChange) {
    constexpr int64_t kSecond = 10'000'000;
    const int64_t changed = 133'000'000'000'000'000 + 0xFFFFFF00; // low 32 bits about to wrap
    struct Case {
        int64_t now;
        bool expired;
    };
    const Case cases[] = {
        {changed, false},
        {changed + 3 * kSecond, false},
        {changed + 3 * kSecond + 1, true},
        // Seven minutes later the low 32 bits alone would say 100 units have passed.
        {changed + (int64_t{1} << 32) + 100, true},
        {changed - kSecond, false}, // the clock was set back
    };
    for (const Case& c : cases)
        EXPECT_EQ(readoutExpired(changed, c.now), c.expired) << c.now - changed;
}

} // namespace
