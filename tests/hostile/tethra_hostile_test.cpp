/*
 * libTethra under hostile callers: every export with null pointers, unknown and
 * extreme ids, odd lengths and time-outs, before Init, while started with a
 * simulated headset, after Deinit, and with Init and Deinit called twice.
 */
#include "tethra.h"

#include "headset_simulator.h"

#include "orvix_testing/wait_for.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Temporary folder made once per run; it holds the link hmd9 that TETHRA_PORTS maps to id 9, and
// it is removed in TearDown.
std::string gFolder;

class HostileEnvironment : public testing::Environment {
public:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array; without
        // the folder no test can run, hence the abort.
        char pattern[] = "/tmp/tethra-hostile-XXXXXX";
        if (!::mkdtemp(pattern))
            std::abort();
        gFolder = pattern;
        ::setenv("TETHRA_PORTS", ("9=" + gFolder + "/hmd9").c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(gFolder); }
};
// Registering the environment during static initialisation makes gtest call SetUp before any test,
// so TETHRA_PORTS is set before the library is first used.
const auto* const gEnvironment = testing::AddGlobalTestEnvironment(new HostileEnvironment);

// Only 9 is mapped to a port; 10 is just past it, and the rest are zero, negative and both int
// extremes.
constexpr int kIds[] = {-1, INT_MIN, 0, 9, 10, INT_MAX};

struct Call {
    const char* name;
    std::function<void(int id)> run;
};

void
callEverything() {
    // Built once and reused by all three phases of the test.
    static const std::vector<Call> calls = {
        {"GetIds",
         [](int) {
             GetIds(nullptr, 0);
             GetIds(nullptr, 16); // no room behind the pointer: nothing may be written
             int one = -7;
             GetIds(&one, 1);
             std::vector<int> ids;
             Tethra::GetIds(ids);
         }},
        {"SendCmd",
         [](int id) {
             char reply[8];
             // A null command, null or zero-length replies, and time-outs of 0, -1 and -5 each
             // exercise one argument check.
             EXPECT_FALSE(SendCmd(id, nullptr, reply, sizeof reply - 1, 50));
             SendCmd(id, "IDENT\n", nullptr, 100, 50);
             SendCmd(id, "IDENT\n", reply, 0, -5);
             SendCmd(id, "", reply, sizeof reply - 1, 0);
             std::string response;
             Tethra::SendCmd(id, "", response, std::chrono::milliseconds(-1));
             Tethra::SendCmd(id, std::string(1, '\0'), response, std::chrono::milliseconds(50));
         }},
        {"GetIdent",
         [](int id) {
             Tethra::Ident ident;
             // Once started, id 9 is the simulated headset and may answer, so only the other ids
             // are required to fail.
             if (id != 9) {
                 EXPECT_FALSE(Tethra::GetIdent(id, ident));
             }
         }},
        {"GetIpd",
         [](int id) {
             Tethra::Ipd ipd;
             if (id != 9) {
                 EXPECT_FALSE(Tethra::GetIpd(id, ipd));
             }
         }},
        {"Imu",
         [](int id) {
             if (id != 9) {
                 EXPECT_FALSE(Tethra::Imu(id, false, true, true));
             }
         }},
        {"Test",
         [](int id) {
             // unsigned(id) turns -1 and INT_MIN into large unsigned numbers.
             EXPECT_FALSE(Test(unsigned(id), nullptr, nullptr, 10));
             char out[4];
             // A four-byte buffer keeps three characters and a terminator, so strlen must be 3
             // even though the call reports failure.
             EXPECT_FALSE(Test(unsigned(id), "too long for four bytes", out, sizeof out));
             EXPECT_EQ(std::strlen(out), 3u);
             EXPECT_FALSE(Test(unsigned(id), nullptr, out, 0));
         }},
        {"TestSimple",
         [](int id) { EXPECT_EQ(TestSimple(id, INT_MAX), int(unsigned(id) + unsigned(INT_MAX))); }},
        {"GetTimePoint", [](int) { Tethra::GetTimePoint(); }},
    };
    // Every call runs with every id; SCOPED_TRACE names the call and id in any failure.
    for (const Call& call : calls)
        for (int id : kIds) {
            SCOPED_TRACE(std::string(call.name) + " id " + std::to_string(id));
            call.run(id);
        }
}

TEST(HostileCallers, EveryExportBeforeInitStartedAfterDeinitAndTwice) {
    {
        SCOPED_TRACE("before Init");
        callEverything();
        // Deinit without a prior Init must be harmless.
        Deinit();
    }
    // The simulator's pseudo-terminal is linked at gFolder/hmd9, the path TETHRA_PORTS names for
    // id 9.
    hmdsim::Simulator headset;
    headset.openPty();
    headset.linkTo(gFolder + "/hmd9");
    headset.start();
    {
        SCOPED_TRACE("started, with hostile vendor/product pairs");
        Init(nullptr, 3, nullptr, nullptr, nullptr); // no pairs behind a non-zero count
        Deinit();
        // Texts that fill their fields without a terminator.
        vid_pid_pair_t unterminated{};
        std::memset(unterminated.vid, 'V', sizeof unterminated.vid);
        std::memset(unterminated.pid, 'P', sizeof unterminated.pid);
        // Each hostile Init is followed by Deinit, so the next case starts from nothing.
        Init(&unterminated, 1, nullptr, nullptr, nullptr);
        Deinit();
        const vid_pid_pair_t simulated{"VID_1D6B", "PID_0008"};
        Tethra::Init(&simulated, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        Tethra::Init(nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); // twice: nothing
        // Registration happens in the background, so the test polls until GetIds, called without a
        // buffer, reports exactly one id.
        ASSERT_TRUE(orvix_testing::waitFor([] { return GetIds(nullptr, 0) == 1; }));
        callEverything();
    }
    {
        SCOPED_TRACE("after Deinit, twice");
        Deinit();
        Deinit();
        // The simulator is still running, yet after Deinit no ids remain.
        EXPECT_EQ(GetIds(nullptr, 0), 0u);
        callEverything();
    }
}

} // namespace
