/*
 * Checks that guardedCall passes the body's result through untouched, and that a throw from either
 * barrier yields the fallback while the report callback records the export name and text; the
 * report lambda is noexcept so it satisfies FailureReport.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <system_error>

#include "orvix_common/abi_barrier.h"

using orvix_common::guardedCall;
using orvix_common::guardedVoidCall;

namespace {

struct Reported {
    std::string name;
    std::string what;
};

} // namespace

TEST(AbiBarrier, ResultPassesThroughAndThrowsBecomeTheFallback) {
    Reported reported;
    auto report = [&](const char* name, const char* what) noexcept {
        reported.name = name;
        reported.what = what;
    };
    EXPECT_EQ(guardedCall("ok", report, -1, [] { return 7; }), 7);
    EXPECT_TRUE(reported.name.empty());

    EXPECT_EQ(
        guardedCall("Init", report, -1,
                    []() -> int { throw std::system_error(EAGAIN, std::generic_category(), "thread"); }),
        -1);
    EXPECT_EQ(reported.name, "Init");
    EXPECT_NE(reported.what.find("thread"), std::string::npos);

    // A thrown int is not a std::exception, so the catch-all branch supplies the fixed text.
    guardedVoidCall("Deinit", report, [] { throw 42; });
    EXPECT_EQ(reported.name, "Deinit");
    EXPECT_EQ(reported.what, "unexpected failure");
}
