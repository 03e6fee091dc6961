/* Discovery: matching Plug and Play entities against vendor/product pairs, and TETHRA_PORTS. */
#include "log.h"
#include "orvix_testing/log_capture.h"
#include "pnp.h"
#include "port_prober.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using platform::pnp::Entity;

// Both pairs share a vendor; FindPorts takes the pair count, here 2, from the caller.
const vid_pid_pair_t kPairs[] = {{"VID_1D6B", "PID_0008"}, {"VID_1D6B", "PID_0009"}};

TEST(FindPorts, MatchesNameAndIdsAndReadsThePortNumber) {
    // Only A, B and G match. B's "&MI_00" and G's extra "1" follow a matching prefix, and G's id
    // is atoi of the text after its first "COM", "7) (COM8)", which gives 7.
    const std::vector<Entity> entities = {
        {"USB Serial Device (COM12)", "USB\\VID_1D6B&PID_0008\\A", "/dev/a"},
        {"USB Serial Device (COM3)", "USB\\VID_1D6B&PID_0009&MI_00\\B", "/dev/b"},
        {"USB Serial Device", "USB\\VID_1D6B&PID_0008\\C", "/dev/c"},  // no "(COM"
        {"Other (COM4)", "USB\\VID_1D6B&PID_0007\\D", "/dev/d"},       // other product
        {"Other (COM5)", "USB\\VID_1d6b&PID_0008\\E", "/dev/e"},       // case-sensitive
        {"Other (COM6)", "HID\\VID_1D6B", "/dev/f"},                   // no "PID_"
        {"Odd (COM7) (COM8)", "USB\\VID_1D6B&PID_00081\\G", "/dev/g"}, // prefix match, first token
    };
    int ports[8] = {};
    std::vector<std::string> paths;
    const size_t count = tethra::FindPorts(entities, kPairs, 2, ports, 8, &paths);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(ports[0], 12);
    EXPECT_EQ(ports[1], 3);
    EXPECT_EQ(ports[2], 7);
    EXPECT_EQ(paths[0], "/dev/a");
    EXPECT_EQ(paths[2], "/dev/g");
    // The prober gives the same ports with their nodes.
    const auto found =
        tethra::PortProber([&] { return entities; }).probe({std::begin(kPairs), std::end(kPairs)});
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[1].id, 3);
    EXPECT_EQ(found[1].node, "/dev/b");
}

// Five matches with capacity 2: ports 0 and 1 are stored, the third slot keeps -1, and the count
// still reports all five, even with no array at all.
TEST(FindPorts, CountsBeyondCapacityWithoutStoring) {
    std::vector<Entity> entities;
    for (int i = 0; i < 5; ++i)
        entities.push_back({"P (COM" + std::to_string(i) + ")", "USB\\VID_1D6B&PID_0008\\X", "/dev/x"});
    int ports[3] = {-1, -1, -1};
    EXPECT_EQ(tethra::FindPorts(entities, kPairs, 2, ports, 2), 5u);
    EXPECT_EQ(ports[1], 1);
    EXPECT_EQ(ports[2], -1);
    EXPECT_EQ(tethra::FindPorts(entities, kPairs, 2, nullptr, 0), 5u);
}

TEST(VirtualPorts, ReportsExistingPathsInTheUsbTextShapes) {
    char file[] = "/tmp/tethra-virtual-XXXXXX";
    const int fd = mkstemp(file);
    ASSERT_GE(fd, 0);
    const std::string path = file;
    const std::string withAt = path + "@notids"; // "@notids" is no vendor:product pair: part of the path
    std::fclose(std::fopen(withAt.c_str(), "w"));
    std::vector<std::string> malformed;
    // Spaces around entries are dropped. Entry 7 names a missing path and is left out without
    // being reported, while "bad" and "x=/a" are reported as malformed. A bare path gets VID_1D6B
    // and PID_0008, and abcd:1 becomes VID_ABCD and PID_0001.
    const auto entities = platform::pnp::parseVirtualPorts(
        " 5=" + path + " ; 6=" + path + "@abcd:1 ;7=/missing/port;bad;x=/a;9=" + withAt, &malformed);
    // The files are removed before the assertions, so a failing ASSERT, which returns early,
    // leaves nothing behind in /tmp.
    close(fd);
    unlink(file);
    unlink(withAt.c_str());
    ASSERT_EQ(entities.size(), 3u);
    EXPECT_EQ(entities[0].name, "Virtual serial port (COM5)");
    EXPECT_EQ(entities[0].deviceId, "USB\\VID_1D6B&PID_0008\\VIRTUAL5");
    EXPECT_EQ(entities[0].node, path);
    EXPECT_EQ(entities[0].portNumber, 5);
    EXPECT_EQ(entities[1].deviceId, "USB\\VID_ABCD&PID_0001\\VIRTUAL6");
    EXPECT_EQ(entities[1].vendorId, 0xABCD);
    EXPECT_EQ(entities[1].productId, 0x0001);
    EXPECT_EQ(entities[2].node, withAt);
    EXPECT_EQ(malformed, (std::vector<std::string>{"bad", "x=/a"}));
}

// TETHRA_PORTS is read at every scan; each malformed entry is reported once, not once a second.
TEST(VirtualPorts, MalformedEntriesOfTheEnvironmentAreReportedOnce) {
    // Two scans of the same environment must log the malformed entry once, and the missing path
    // logs nothing.
    orvix_testing::LogCapture log(tethra::log());
    setenv("TETHRA_PORTS", "5=/missing/port;not-an-entry", 1);
    tethra::listHeadsetPortEntities();
    tethra::listHeadsetPortEntities();
    unsetenv("TETHRA_PORTS");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"TETHRA_PORTS: ignoring malformed entry \"not-an-entry\" "
                                                    "(expected <n>=<path>[@<VID>:<PID>])"});
}

} // namespace
