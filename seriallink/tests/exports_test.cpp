/* The exported interface of libTethra.so as a host sees it, against a simulated headset on TETHRA_PORTS. */
#include "tethra.h"
#include "headset_simulator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

const vid_pid_pair_t kPairs[] = {{"VID_1D6B", "PID_0008"}, {"VID_1D6B", "PID_0009"}};

class ExportsTest : public testing::Test {
protected:
    // The simulator's pty is linked at a per-process path, and TETHRA_PORTS names it port 11 with
    // no vendor:product pair. The discovery tests show that such a port gets VID_1D6B and
    // PID_0008, the first of kPairs.
    ExportsTest() {
        link = "/tmp/tethra-exports-" + std::to_string(getpid());
        sim.openPty();
        sim.linkTo(link);
        sim.start();
        setenv("TETHRA_PORTS", ("11=" + link).c_str(), 1);
    }
    // The library's manager is process-wide and a second Init does nothing, so each test must
    // Deinit for the next Init to scan with that test's environment.
    ~ExportsTest() override {
        Deinit();
        unsetenv("TETHRA_PORTS");
    }
    std::string link;
    hmdsim::Simulator sim;
};

TEST_F(ExportsTest, FlatInterface) {
    Init(kPairs, 2, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetIds(nullptr, 0), 1u);
    int id = -1;
    EXPECT_EQ(GetIds(&id, 1), 1u);
    EXPECT_EQ(id, 11);

    // The length passed is one less than the buffer, which leaves room for the NUL. A
    // four-character limit cuts the reply to "[+IP".
    char response[5];
    std::memset(response, 'x', sizeof response);
    EXPECT_TRUE(SendCmd(11, "IPD\n", response, 4, 5000));
    EXPECT_STREQ(response, "[+IP"); // four characters and a NUL in the fifth byte
    char whole[256];
    EXPECT_TRUE(SendCmd(11, "LCD_RESOLUTION {\"resolution\":2}\n", whole, sizeof whole - 1, 5000));
    EXPECT_STREQ(whole, "[+LCD_RESOLUTION] OK\r\n");
    EXPECT_FALSE(SendCmd(11, "NOSUCH\n", whole, sizeof whole - 1, 5000)); // answered without "OK"
    EXPECT_FALSE(SendCmd(12, "IPD\n", whole, sizeof whole - 1, 5000));
    EXPECT_FALSE(SendCmd(11, nullptr, whole, 0, 5000));

    char text[64];
    // With room for 10 bytes, the text is cut to nine characters plus NUL and the call reports
    // false.
    EXPECT_TRUE(::Test(7, "seven", text, sizeof text));
    EXPECT_STREQ(text, "you gave me number: 7, string: seven");
    EXPECT_FALSE(::Test(7, "seven", text, 10));
    EXPECT_STREQ(text, "you gave ");
    EXPECT_EQ(TestSimple(2, 3), 5);
}

TEST_F(ExportsTest, NamespacedInterface) {
    const auto before = std::chrono::steady_clock::now();
    Tethra::Init(kPairs, 2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_GE(Tethra::GetTimePoint(), before);
    // GetIds appends, so the 99 already there stays first.
    std::vector<int> ids = {99};
    Tethra::GetIds(ids);
    EXPECT_EQ(ids, (std::vector<int>{99, 11})); // appended; existing elements stay
    Tethra::Ident ident;
    ASSERT_TRUE(Tethra::GetIdent(11, ident));
    EXPECT_EQ(ident.sn, "QV1-000001");
    EXPECT_EQ(ident.right.sn, 4243);
    EXPECT_EQ(ident.right.orientation, Tethra::OrientationPortraitFlipped);
    Tethra::Ipd ipd;
    ASSERT_TRUE(Tethra::GetIpd(11, ipd));
    EXPECT_EQ(ipd.left, 4888);
    EXPECT_TRUE(Tethra::Imu(11, true, true, false));
    EXPECT_TRUE(Tethra::Imu(11, false, false, false));
    std::string response;
    EXPECT_TRUE(Tethra::SendCmd(11, "ident\n", response, 5000ms));
    EXPECT_EQ(response.rfind("[+IDENT] OK {", 0), 0u);
    // With the simulator's NoOk fault, replies lack OK and GetIdent fails.
    sim.inject(hmdsim::Fault::NoOk);
    EXPECT_FALSE(Tethra::GetIdent(11, ident));
}

} // namespace
