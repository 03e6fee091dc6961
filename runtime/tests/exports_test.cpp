/*
 * The runtime's exports as a host sees them with no headset connected: the
 * error model, the fixed answers, the projection family and the IHMD slot
 * order. Runs in a process of its own: the first test sees a fresh library.
 */
#include "orvix.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One call of the error callback: the index and text passed, and what getHMDLastError returned
// while the callback ran, which shows whether the text is stored before or after the call.
struct ErrorCall {
    int index;
    std::string text;
    std::string lastErrorDuringCall;
};
// A global, because the error callback is a bare function pointer with no user data to carry a
// container.
std::vector<ErrorCall> gErrors;

void
recordError(int index, const char* text) {
    gErrors.push_back({index, text, getHMDLastError()});
}

// Installs recordError for each test and removes it afterwards, so tests outside this fixture add
// nothing to gErrors.
class EmptyRegistry : public testing::Test {
protected:
    void SetUp() override {
        gErrors.clear();
        setCallbackError(recordError);
    }
    void TearDown() override { setCallbackError(nullptr); }
};

// Holds only while no earlier test in the process has touched the runtime: the left-handed pair
// reads all zeros until adjustPerceivedSizeLH or adjustPerceivedSizeLHAt fills it, as
// LeftHandedPairAndItsCopies does.
TEST(FreshLibrary, StartsWithAnEmptyErrorAndAZeroLeftHandedPair) {
    EXPECT_STREQ(getHMDLastError(), "");
    EXPECT_EQ(getVersion(), 6401);
    EXPECT_EQ(getHMDDeviceCount(), 0);
    for (bool eye : {false, true}) {
        float* m = nullptr;
        getProjMatrixLH(eye, &m);
        ASSERT_NE(m, nullptr);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(m[i], 0.0f) << "eye " << eye << " position " << i;
        }
    }
}

// The lambdas capture nothing, so they convert to plain function pointers. The value 7 in the
// outputs is a sentinel: if it survives, the export wrote nothing.
TEST_F(EmptyRegistry, PerHeadsetExportsReportNotInitializedAndWriteNothing) {
    struct Case {
        const char* name;
        void (*call)();
    } cases[] = {
        {"getHMDQuaternion",
         [] {
             float v = 7;
             getHMDQuaternion(0, &v, &v, &v, &v);
             EXPECT_EQ(v, 7);
         }},
        {"getHMDIPD",
         [] {
             int v = 7;
             getHMDIPD(0, &v, &v);
             EXPECT_EQ(v, 7);
         }},
        {"setHMDIMU", [] { EXPECT_TRUE(setHMDIMU(0, true)); }},
        {"resetHMDIMU", [] { EXPECT_TRUE(resetHMDIMU(0)); }},
        {"setHMDIMUmag", [] { EXPECT_TRUE(setHMDIMUmag(0, true)); }},
        {"setCallbackButtons", [] { EXPECT_TRUE(setCallbackButtons(0, nullptr)); }},
        {"setCallbackIMUwithTime", [] { EXPECT_TRUE(setCallbackIMUwithTime(0, nullptr)); }},
        {"setHMDFramerate", [] { setHMDFramerate(0, 90); }},
        {"setCallbackIPD", [] { setCallbackIPD(nullptr); }},
        {"setCallbackIMU", [] { setCallbackIMU(nullptr); }},
    };
    for (const auto& c : cases) {
        gErrors.clear();
        c.call();
        EXPECT_STREQ(getHMDLastError(), "HMD is not initialized.") << c.name;
        ASSERT_EQ(gErrors.size(), 1u) << c.name;
        // The report uses index -1, not the index of 0 that was asked for.
        EXPECT_EQ(gErrors[0].index, -1) << c.name;
        EXPECT_EQ(gErrors[0].text, "HMD is not initialized.") << c.name;
    }
}

// A host callback that throws must not unwind through the C interface into a caller that
// may not be C++: the export returns normally and the error state is still set.
TEST_F(EmptyRegistry, AnExceptionFromAHostCallbackStaysInsideTheLibrary) {
    setCallbackError([](int, const char*) { throw std::runtime_error("thrown by the host"); });
    int v = 7;
    EXPECT_NO_THROW(getHMDIPD(0, &v, &v));
    EXPECT_EQ(v, 7);
    EXPECT_STREQ(getHMDLastError(), "HMD is not initialized.");
    EXPECT_NO_THROW(setHMDIMU(0, true));
    float* m = nullptr;
    // The returned matrix is heap memory, released with std::free as take does below.
    EXPECT_NO_THROW(m = getGLProjectionMatrix(false));
    std::free(m);
}

TEST_F(EmptyRegistry, IpdInMetresIsWrittenForRawZeroOnABadIndex) {
    float left = 0;
    float right = 0;
    // Index 3 is out of range, yet both outputs get 0.025961 m, the value for a raw IPD of 0, and
    // the not-initialized error is still set.
    getHMDIPDinM(3, &left, &right);
    EXPECT_NEAR(left, 0.025961f, 1e-6f);
    EXPECT_NEAR(right, 0.025961f, 1e-6f);
    EXPECT_STREQ(getHMDLastError(), "HMD is not initialized.");

    float offset = 1;
    // Eye 1 gives the left offset negated, eye 2 the right one, and any other eye 0.
    getOffset(5, 1, &offset);
    EXPECT_NEAR(offset, -0.025961f, 1e-6f);
    getOffset(5, 2, &offset);
    EXPECT_NEAR(offset, 0.025961f, 1e-6f);
    getOffset(5, 0, &offset);
    EXPECT_EQ(offset, 0.0f);

    // Lens centres for raw 0 with the unscaled share: k = 0.5 - 0.31.
    float leftX = 0;
    float rightX = 0;
    getHMDScreenRealOrthoCenter(0, &leftX, &rightX);
    // 0.5 - 0.31 = 0.19 is added to the 0.051880 of raw 0, giving 0.24188; the right centre is its
    // mirror.
    EXPECT_NEAR(leftX, 0.051880f + 0.19f, 1e-5f);
    EXPECT_NEAR(rightX, -0.051880f - 0.19f, 1e-5f);
}

TEST_F(EmptyRegistry, InitialisationWithoutHeadsetReportsNotFoundAndCanBeRetried) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        gErrors.clear();
        // Two rounds show that a failed initialisation leaves nothing behind that would block a
        // retry.
        EXPECT_EQ(initHMDDevices(), -1);
        EXPECT_STREQ(getHMDLastError(), "HMD not found.");
        EXPECT_EQ(getHMDDeviceCount(), 0);
        ASSERT_EQ(gErrors.size(), 1u);
        EXPECT_EQ(gErrors[0].index, -1);
        EXPECT_EQ(gErrors[0].text, "HMD not found.");
        // The callback runs before the text is stored.
        EXPECT_EQ(gErrors[0].lastErrorDuringCall, "No error.");
    }
    int status = -5;
    // With no headset, status 3 overwrites the -5 sentinel, and freeHMDDevices afterwards keeps
    // the last error text.
    initRender(0, &status);
    EXPECT_EQ(status, 3);
    freeHMDDevices();
    EXPECT_STREQ(getHMDLastError(), "HMD not found.");
}

TEST_F(EmptyRegistry, GetHmdRefusesBadIndexesWithoutReporting) {
    // Starts non-null, so the EXPECT on nullptr proves that a failed getHMD clears the output;
    // gErrors staying empty shows that none of the three refusals calls the error callback.
    IHMD* hmd = reinterpret_cast<IHMD*>(&gErrors);
    EXPECT_EQ(getHMD(0, &hmd), -1);
    EXPECT_EQ(hmd, nullptr);
    EXPECT_EQ(getHMD(-1, &hmd), -1);
    EXPECT_EQ(getHMD(0, nullptr), -1);
    EXPECT_TRUE(gErrors.empty());
}

TEST(FixedAnswers, PanelWindowAndCommand) {
    int values[4] = {};
    // Indexes 9 and -4 are out of range, yet both calls still answer with the fixed panel values.
    getWindowParameters(9, &values[0], &values[1], &values[2], &values[3]);
    EXPECT_EQ(std::vector<int>(values, values + 4), (std::vector<int>{2560, 1440, 5120, 1440}));
    getHMDResolutionFramerate(-4, &values[0], &values[1], &values[2]);
    EXPECT_EQ(std::vector<int>(values, values + 3), (std::vector<int>{2560, 1440, 60}));
    EXPECT_EQ(sendQuorvelixCommand(0, "IDENT\n"), 0);
    getWindowParameters(0, nullptr, nullptr, nullptr, nullptr); // null outputs are skipped
}

TEST(FixedAnswers, NowIsAFileTimeOfTheSystemClock) {
    const auto unix100ns =
        std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(
            std::chrono::system_clock::now().time_since_epoch())
            .count();
    const int64_t now = getNow();
    // 116444736000000000 is the FILETIME epoch offset in 100 ns units; subtracting it leaves Unix
    // time in the same units. The tolerance 1e7 is one second.
    EXPECT_NEAR(static_cast<double>(now - 116444736000000000LL), static_cast<double>(unix100ns), 1e7);
}

// ---- Projection without a headset ----------------------------------------------------------

std::vector<float>
take(float* m) {
    // Copies the 16 values, then frees the heap matrix the export returned.
    std::vector<float> values(m, m + 16);
    std::free(m);
    return values;
}

TEST(ProjectionWithoutHeadset, GlMatricesAreUnscaled) {
    const std::vector<float> left = take(getGLProjectionMatrix(false));
    // Unscaled values: m[5] = 1 / tan(34 degrees) = 1.4826 for the 68 degree field; m[8] = 2 *
    // 0.31 - 1 = -0.38; m[10] = -(1000 + 0.03) / (1000 - 0.03); m[14] = -2 * 0.03 * 1000 / 999.97
    // = -0.060002.
    EXPECT_NEAR(left[0], 0.83394f, 5e-5f);
    EXPECT_NEAR(left[5], 1.4826f, 5e-5f);
    EXPECT_NEAR(left[8], -0.38f, 5e-5f);
    EXPECT_NEAR(left[10], -1.0001f, 5e-5f);
    EXPECT_EQ(left[11], -1.0f);
    EXPECT_NEAR(left[14], -0.060002f, 5e-6f);
    EXPECT_NEAR(take(getGLProjectionMatrix(true))[8], 0.38f, 5e-5f);
    EXPECT_NEAR(take(getProjMatrixSk(false, 0.03f, 1000.0f))[8], -0.48f, 5e-5f);

    // Every path to the default matrix gives the same 16 values.
    float out[16];
    EXPECT_EQ(getDX11ProjectionMatrix(out, false), out);
    EXPECT_EQ(std::vector<float>(out, out + 16), left);
    // A field of 68 degrees with near 0.03, far 1000 and a last argument of 0 (or -0.0f below)
    // reproduces the default matrix exactly.
    getProjMatrix(false, 68.0f, 0.03f, 1000.0f, 0.0f, out);
    EXPECT_EQ(std::vector<float>(out, out + 16), left);
    getGLProjMatrixAt(4, false, 68.0f, 0.03f, 1000.0f, -0.0f, out);
    EXPECT_EQ(std::vector<float>(out, out + 16), left);
    EXPECT_EQ(take(getGLProjectionMatrixAt(2, false)), left);
    EXPECT_EQ(take(getGLProjectionMatrixNearFar(false, 0.03f, 1000.0f)), left);

    float* l = nullptr;
    float* r = nullptr;
    getGLProjectionMatrices(0, &l, &r, 0.03f, 1000.0f);
    EXPECT_EQ(take(l), left);
    EXPECT_NEAR(take(r)[8], 0.38f, 5e-5f);
}

TEST(ProjectionWithoutHeadset, LeftHandedPairAndItsCopies) {
    adjustPerceivedSizeLHAt(0, 1.0f, 0.03f, 1000.0f);
    float* pair[2] = {};
    // These pointers keep pointing at the pair's storage: the later adjustPerceivedSizeLH calls
    // refill it, and pair[0] is read again without another getProjMatrixLH.
    getProjMatrixLH(false, &pair[0]);
    getProjMatrixLH(true, &pair[1]);
    EXPECT_NEAR(pair[0][0], 0.83394f, 5e-5f);
    // In this layout the lens offset sits at position 2 with its sign flipped against OpenGL (left
    // +0.38), near is at 11 and 1 at 14.
    EXPECT_NEAR(pair[0][2], 0.38f, 5e-5f);
    EXPECT_NEAR(pair[1][2], -0.38f, 5e-5f);
    EXPECT_NEAR(pair[0][11], 0.03f, 1e-7f);
    EXPECT_EQ(pair[0][14], 1.0f);

    float out[16];
    EXPECT_EQ(getDXProjectionMatrix(out, 0, true), out);
    EXPECT_EQ(std::vector<float>(out, out + 16), std::vector<float>(pair[1], pair[1] + 16));
    getDXProjectionMatrixNearFar(out, 0, false, 0.1f, 10.0f);
    EXPECT_NEAR(out[11], 0.1f, 1e-7f);

    // Scale widens the field of view; without time warp adjustPerceivedSizeLH fills the same pair.
    adjustPerceivedSizeLH(1.0f, 0.03f, 1000.0f);
    EXPECT_NEAR(pair[0][0], 0.83394f, 5e-5f);
    adjustPerceivedSizeLH(1.2f, 0.03f, 1000.0f);
    // A scale of 1.2 lowers m[5], which widens the field of view.
    EXPECT_LT(pair[0][5], 1.4826f);

    float* left = nullptr;
    float* right = nullptr;
    getDXProjectionMatricesLH(0, &left, &right, 0.03f, 1000.0f);
    const std::vector<float> l = take(left);
    // These copies hold the pair transposed: the offset at 8 and the 1 at 11.
    EXPECT_NEAR(l[8], 0.38f, 5e-5f);
    EXPECT_EQ(l[11], 1.0f);
    EXPECT_NEAR(take(right)[8], -0.38f, 5e-5f);
}

// ---- IHMD -----------------------------------------------------------------------------------

// A virtual member pointer holds 1 + the byte offset of its vtable slot (Itanium C++ ABI).
template <class F>
ptrdiff_t
slotOf(F IHMD::*member) {
    ptrdiff_t raw[2];
    static_assert(sizeof(member) == sizeof(raw));
    std::memcpy(raw, &member, sizeof raw);
    // For example, on 64-bit slot 3 sits at byte offset 24, the raw word is 25, and (25 - 1) / 8
    // gives 3.
    return (raw[0] - 1) / static_cast<ptrdiff_t>(sizeof(void*));
}

TEST(IhmdInterface, KeepsTheTwelveOperationsInSlotOrder) {
    // Fixes each of the twelve virtuals, reserved ones included, at its vtable index; reordering
    // IHMD's declarations changes these indexes and fails here.
    EXPECT_EQ(slotOf(&IHMD::initialize), 0);
    EXPECT_EQ(slotOf(&IHMD::getProjectionMatrices), 1);
    EXPECT_EQ(slotOf(&IHMD::getDefaultProjectionMatrices), 2);
    EXPECT_EQ(slotOf(&IHMD::drawLR), 3);
    EXPECT_EQ(slotOf(&IHMD::reserved4), 4);
    EXPECT_EQ(slotOf(&IHMD::shutdown), 5);
    EXPECT_EQ(slotOf(&IHMD::getIPD), 6);
    EXPECT_EQ(slotOf(&IHMD::getOrientation), 7);
    EXPECT_EQ(slotOf(&IHMD::initPositionTracker), 8);
    EXPECT_EQ(slotOf(&IHMD::recenter), 9);
    EXPECT_EQ(slotOf(&IHMD::getPositionOrientation), 10);
    EXPECT_EQ(slotOf(&IHMD::reserved11), 11);
}

} // namespace
