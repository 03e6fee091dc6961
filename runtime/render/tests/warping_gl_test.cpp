/*
 * WarpingGL in a host's core-profile context: each eye warped as the CPU
 * reference says (lens centre, black edge, chromatic spread, IPD shift), the
 * side-by-side texture, release, and the factory's refusals.
 */
#include "orvix.h"
#include "orvix_render.h"

#include "gl_host.h"
#include "warp_reference.h"

#include <GL/glx.h>

#include <cmath>

namespace {

// The warped eye textures have the same size as the patterns, so the texture and output dimensions
// passed to the reference agree.
constexpr int kWidth = 2560;
constexpr int kHeight = 1440;

class WarpingGLTest : public GLHostTest {
protected:
    void SetUp() override {
        GLHostTest::SetUp();
        // A skipped or failed host leaves no usable context, so the factory is not called.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_EQ(getGLWarping(&warping_), 0);
        ASSERT_NE(warping_, nullptr);
        // No headset is registered: headset 0's IPD reads as raw 0, which puts the lens
        // centres off the middle (sL > 0, sR < 0), so a wrong sign shows.
        getHMDIPDScreenPos(0, &sL_, &sR_);
    }
    // Release runs before the host is torn down, so the warper's GL objects are deleted while its
    // context still exists.
    void TearDown() override {
        if (warping_) {
            warping_->release();
            delete warping_;
        }
        GLHostTest::TearDown();
    }

    /* Warps every pattern with left and right as the same kind, and reads both results. */
    void warpPatterns(const warptest::Patterns& p, warptest::Warped& left, warptest::Warped& right) {
        const GLuint sources[4] = {p.fineU, p.coarseU, p.fineV, p.coarseV};
        std::vector<uint8_t>* leftOut[4] = {&left.fineU, &left.coarseU, &left.fineV, &left.coarseV};
        std::vector<uint8_t>* rightOut[4] = {&right.fineU, &right.coarseU, &right.fineV, &right.coarseV};
        for (int k = 0; k < 4; ++k) {
            unsigned l = 0;
            unsigned r = 0;
            warping_->warp(sources[k], sources[k], &l, &r);
            *leftOut[k] = readTexture(l, kWidth, kHeight);
            *rightOut[k] = readTexture(r, kWidth, kHeight);
        }
        left.width = right.width = kWidth;
        left.height = right.height = kHeight;
    }

    WarpingGL* warping_ = nullptr;
    float sL_ = 0.0f;
    float sR_ = 0.0f;
};

TEST_F(WarpingGLTest, WarpsEachEyeAsTheReferenceWithTheShiftOfItsLensCentre) {
    ASSERT_GT(std::fabs(sR_), 0.01f);
    auto patterns = warptest::createPatterns(kWidth, kHeight);
    warptest::Warped left;
    warptest::Warped right;
    warpPatterns(patterns, left, right);
    warptest::deletePatterns(patterns);

    // Unlike the window output, WarpingGL takes -sR for the right eye as well, so both eyes use
    // the negated lens-centre shift.
    EXPECT_EQ(warptest::compareWithReference(left, -1.0f, -sL_, kWidth, kHeight, 5),
              std::vector<std::string>{});
    EXPECT_EQ(warptest::compareWithReference(right, 1.0f, -sR_, kWidth, kHeight, 5),
              std::vector<std::string>{});

    // On either side of each lens centre blue lands further out than green and red further
    // in, so the lens's own spread cancels.
    struct Case {
        const warptest::Warped* image;
        float eye;
        float shift;
        // Offsets of ±0.3 lie on either side of the centre and well inside the unblack area at
        // this row.
        float offset; // from the lens centre, in input coordinates
    };
    const Case cases[] = {{&left, -1.0f, -sL_, 0.3f},
                          {&left, -1.0f, -sL_, -0.3f},
                          {&right, 1.0f, -sR_, -0.3f},
                          {&right, 1.0f, -sR_, 0.3f}};
    for (const Case& c : cases) {
        // Matches referenceWarp's lens centre: 0.55 for eye -1, 0.45 for eye +1.
        const float lensCentre = 0.5f - c.eye * 0.05f;
        // Output column whose input coordinate is centre + offset; the shift is subtracted because
        // the input coordinate is x / width + shift.
        const int x = static_cast<int>((lensCentre + c.offset - c.shift) * kWidth);
        // Forty rows off the middle, so the vertical displacement is not zero.
        const int y = kHeight / 2 + 40;
        const size_t at = (static_cast<size_t>(y) * kWidth + x) * 3;
        // Only the U images are decoded, giving each channel's horizontal texel.
        const int red = warptest::decodeIndex(c.image->fineU[at], c.image->coarseU[at]);
        const int green = warptest::decodeIndex(c.image->fineU[at + 1], c.image->coarseU[at + 1]);
        const int blue = warptest::decodeIndex(c.image->fineU[at + 2], c.image->coarseU[at + 2]);
        // Multiplying by the outward sign turns "blue further out, red further in" into the same
        // two inequalities on both sides.
        const int outwards = c.offset > 0 ? 1 : -1;
        SCOPED_TRACE(testing::Message() << "eye " << c.eye << " offset " << c.offset);
        EXPECT_LT((red - green) * outwards, 0);
        EXPECT_GT((blue - green) * outwards, 0);
    }
}

TEST_F(WarpingGLTest, ShowsTheImageColourAtTheLensCentreInAllChannels) {
    // Grey everywhere except a small block of one colour around both lens centres.
    std::vector<uint8_t> texels(static_cast<size_t>(kWidth) * kHeight * 3, 90);
    // A 9x9 block at each lens centre: for example, 0.55 * 2560 gives column 1408 and 0.45 gives
    // column 1152, both around row 720.
    for (float centre : {0.55f, 0.45f}) {
        const int ci = static_cast<int>(centre * kWidth);
        for (int j = kHeight / 2 - 4; j <= kHeight / 2 + 4; ++j) {
            for (int i = ci - 4; i <= ci + 4; ++i) {
                uint8_t* t = &texels[(static_cast<size_t>(j) * kWidth + i) * 3];
                t[0] = 200;
                t[1] = 120;
                t[2] = 60;
            }
        }
    }
    const GLuint image = warptest::rgbTexture(kWidth, kHeight, texels);

    unsigned left = 0;
    unsigned right = 0;
    // A magenta clear colour would show if the warp cleared with the host's colour; reading it
    // back afterwards checks that the host's value is kept.
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f); // the host's clear colour shows nowhere and stays the host's
    warping_->warp(image, image, &left, &right);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(std::vector<float>(clear, clear + 4), (std::vector<float>{1.0f, 0.0f, 1.0f, 1.0f}));
    const struct {
        unsigned texture;
        float centre;
        float shift;
    } eyes[] = {{left, 0.55f, -sL_}, {right, 0.45f, -sR_}};
    for (const auto& eye : eyes) {
        const auto rgb = readTexture(eye.texture, kWidth, kHeight);
        // The output pixel whose input coordinate is the lens centre.
        const int x = static_cast<int>(std::lround((eye.centre - eye.shift) * kWidth - 0.5f));
        const uint8_t* p = &rgb[(static_cast<size_t>(kHeight / 2) * kWidth + x) * 3];
        // At the lens centre the reference gives red, green and blue the same texel, so all three
        // channels must show the block colour unchanged.
        EXPECT_EQ(std::vector<uint8_t>(p, p + 3), (std::vector<uint8_t>{200, 120, 60}))
            << "centre " << eye.centre;
        // The outer bottom corner is beyond the lens: opaque black.
        const int outer = eye.centre > 0.5f ? 0 : kWidth - 1;
        // The reference is asked first, so the black expectation holds only where the CPU warp is
        // also black.
        ASSERT_TRUE(warptest::referenceWarp(eye.centre > 0.5f ? -1.0f : 1.0f,
                                            (outer + 0.5f) / kWidth + eye.shift, 0.5f / kHeight)
                        .black);
        const uint8_t* corner = &rgb[static_cast<size_t>(outer) * 3];
        EXPECT_EQ(std::vector<uint8_t>(corner, corner + 3), (std::vector<uint8_t>{0, 0, 0}));
    }
    glDeleteTextures(1, &image);
}

TEST_F(WarpingGLTest, SideBySidePutsTheLeftEyeLeftAndKeepsItsTextureName) {
    auto patterns = warptest::createPatterns(kWidth, kHeight);
    unsigned eyes[2] = {};
    // The side-by-side texture is twice as wide as an eye; the following warp with the same inputs
    // fills the eye textures to compare against.
    const unsigned sbs = warping_->warpSideBySide(patterns.fineU, patterns.fineV);
    // The eye textures hold what the side-by-side call warped.
    warping_->warp(patterns.fineU, patterns.fineV, &eyes[0], &eyes[1]);
    const auto left = readTexture(eyes[0], kWidth, kHeight);
    const auto right = readTexture(eyes[1], kWidth, kHeight);
    const auto combined = readTexture(sbs, 2 * kWidth, kHeight);
    int compared = 0;
    // The grid covers 39 rows by 63 columns, 2457 samples in all, which is why at least 2000
    // comparisons are expected.
    for (int y = 3; y < kHeight; y += 37) {
        for (int x = 5; x < kWidth; x += 41) {
            const size_t eyeAt = (static_cast<size_t>(y) * kWidth + x) * 3;
            // Rows of the combined texture are 2 * kWidth texels long; the right eye starts kWidth
            // texels into each row.
            const size_t leftAt = (static_cast<size_t>(y) * 2 * kWidth + x) * 3;
            const size_t rightAt = leftAt + static_cast<size_t>(kWidth) * 3;
            ASSERT_EQ(std::vector<uint8_t>(&combined[leftAt], &combined[leftAt] + 3),
                      std::vector<uint8_t>(&left[eyeAt], &left[eyeAt] + 3))
                << x << ", " << y;
            ASSERT_EQ(std::vector<uint8_t>(&combined[rightAt], &combined[rightAt] + 3),
                      std::vector<uint8_t>(&right[eyeAt], &right[eyeAt] + 3))
                << x << ", " << y;
            ++compared;
        }
    }
    EXPECT_GT(compared, 2000);
    // fineU and fineV give different images, so equal eye textures would mean one eye was copied
    // into both.
    EXPECT_NE(left, right);

    // Another call draws into the same texture.
    EXPECT_EQ(warping_->warpSideBySide(patterns.fineV, patterns.fineV), sbs);
    EXPECT_NE(readTexture(sbs, 2 * kWidth, kHeight), combined);
    warptest::deletePatterns(patterns);
}

TEST_F(WarpingGLTest, WarpsThroughItsOwnFramebufferWhenTheDefaultOneIsBound) {
    auto patterns = warptest::createPatterns(kWidth, kHeight);
    unsigned l = 0;
    unsigned r = 0;
    warping_->warp(patterns.fineU, patterns.fineU, &l, &r);
    const auto expected = readTexture(l, kWidth, kHeight);

    // With the default framebuffer and an unrelated texture bound, the warp must still render into
    // its own targets and put the default binding back.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, patterns.coarseU);
    // The coarse warp first overwrites l, so a matching result at the end can only come from the
    // last call.
    warping_->warp(patterns.coarseU, patterns.coarseU, &l, &r); // overwrite first
    warping_->warp(patterns.fineU, patterns.fineU, &l, &r);
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(readTexture(l, kWidth, kHeight), expected);
    warptest::deletePatterns(patterns);
}

TEST_F(WarpingGLTest, ReleaseDeletesTheTexturesAndLeavesNothingToWarp) {
    unsigned l = 0;
    unsigned r = 0;
    // Texture 0 as input still makes the warper hand out its eye textures.
    warping_->warp(0, 0, &l, &r);
    ASSERT_TRUE(glIsTexture(l));
    warping_->release();
    EXPECT_FALSE(glIsTexture(l));
    EXPECT_FALSE(glIsTexture(r));
    warping_->warp(0, 0, &l, &r);
    // After release the warper has no targets left and hands out 0 for every name.
    EXPECT_EQ(l, 0u);
    EXPECT_EQ(r, 0u);
    EXPECT_EQ(warping_->warpSideBySide(0, 0), 0u);
    warping_->release(); // a second release does nothing
}

TEST_F(WarpingGLTest, TheFactoryNeedsAContextAndAPlaceForTheObject) {
    EXPECT_EQ(getGLWarping(nullptr), -1);
    // With no context current, the factory must refuse and write nullptr over the 0x1 placeholder.
    glXMakeContextCurrent(host_->display(), None, None, nullptr);
    WarpingGL* none = reinterpret_cast<WarpingGL*>(0x1);
    EXPECT_EQ(getGLWarping(&none), -1);
    EXPECT_EQ(none, nullptr);
    // The host's context is made current again so that TearDown can run.
    ASSERT_TRUE(host_->makeCurrent());
}

TEST_F(WarpingGLTest, HandsOutTheProjectionsOfBothEyes) {
    float* left = nullptr;
    float* right = nullptr;
    // The caller owns the returned arrays and frees them with std::free. The left eye's projection
    // must equal the shared near/far helper's, and the right eye's must differ from it.
    warping_->getProjectionMatrices(&left, &right, 0.1f, 50.0f);
    float* expected = getGLProjectionMatrixNearFar(false, 0.1f, 50.0f);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(std::vector<float>(left, left + 16), std::vector<float>(expected, expected + 16));
    EXPECT_NE(std::vector<float>(left, left + 16), std::vector<float>(right, right + 16));
    std::free(left);
    std::free(right);
    std::free(expected);
    warping_->getDefaultProjectionMatrices(&left, &right);
    expected = getGLProjectionMatrix(true);
    EXPECT_EQ(std::vector<float>(right, right + 16), std::vector<float>(expected, expected + 16));
    std::free(left);
    std::free(right);
    std::free(expected);
}

} // namespace
