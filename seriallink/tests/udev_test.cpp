/*
 * Discovery through udev, in a umockdev test bed (run under umockdev-wrapper):
 * USB serial ports are found by vendor and product, opened through their
 * emulated node, and followed when they are removed and added again.
 */
#include "headset_simulator.h"
#include "orvix_testing/event_log.h"
#include "pnp.h"
#include "quorvelix_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <umockdev.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The headset on USB port 1-<n> as /dev/ttyACM<n>.
const char* kHeadsetTty = R"(P: /devices/usb1/1-N/1-N:1.0/tty/ttyACMN
N: ttyACMN
E: DEVNAME=/dev/ttyACMN
E: SUBSYSTEM=tty

P: /devices/usb1/1-N/1-N:1.0
E: DEVTYPE=usb_interface
E: SUBSYSTEM=usb

P: /devices/usb1/1-N
E: DEVTYPE=usb_device
E: SUBSYSTEM=usb
A: idVendor=1d6b
A: idProduct=0008
A: product=Headset
A: serial=ab01
)";

const char* kOtherTtys = R"(P: /devices/usb1/1-3/1-3:1.0/tty/ttyACM6
N: ttyACM6
E: DEVNAME=/dev/ttyACM6
E: SUBSYSTEM=tty

P: /devices/usb1/1-3/1-3:1.0
E: DEVTYPE=usb_interface
E: SUBSYSTEM=usb

P: /devices/usb1/1-3
E: DEVTYPE=usb_device
E: SUBSYSTEM=usb
A: idVendor=0403
A: idProduct=6001

P: /devices/platform/serial8250/tty/ttyS0
N: ttyS0
E: DEVNAME=/dev/ttyS0
E: SUBSYSTEM=tty
)";

const char* kHeadsetSysPath = "/sys/devices/usb1/1-5/1-5:1.0/tty/ttyACM5";

// Fills the placeholders "1-N" and "ACMN" of a description with the number n.
std::string
withNumber(const std::string& text, int n) {
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool placeholder = text[i] == 'N' && i > 0 && (text[i - 1] == '-' || text[i - 1] == 'M');
        result += placeholder ? std::to_string(n) : std::string(1, text[i]);
    }
    return result;
}

class UdevTest : public testing::Test {
protected:
    void SetUp() override {
        const char* preload = std::getenv("LD_PRELOAD");
        if (!preload || !std::strstr(preload, "umockdev-preload"))
            GTEST_SKIP() << "needs umockdev-wrapper";
        testbed = umockdev_testbed_new();
        addHeadset();
        GError* error = nullptr;
        ASSERT_TRUE(umockdev_testbed_add_from_string(testbed, kOtherTtys, &error));
    }
    void TearDown() override {
        if (testbed)
            g_object_unref(testbed);
    }
    // Adds the headset as /dev/ttyACM<n> (the test bed cannot reuse a node name once removed).
    void addHeadset(int n = 5) {
        const std::string description = withNumber(kHeadsetTty, n);
        GError* error = nullptr;
        ASSERT_TRUE(umockdev_testbed_add_from_string(testbed, description.c_str(), &error))
            << (error ? error->message : "");
    }
    // The headset's side of the emulated port.
    int headsetEnd(int n = 5) {
        return umockdev_testbed_get_dev_fd(testbed, ("/dev/ttyACM" + std::to_string(n)).c_str());
    }
    // Unplugging sends no event and leaves the pty open: do both, as the kernel would. The headset's
    // own copy of the descriptor must be gone first, or the port stays up.
    void unplugHeadset(hmdsim::Simulator& headset) {
        umockdev_testbed_uevent(testbed, kHeadsetSysPath, "remove");
        headset.stop();
        const int fd = headsetEnd();
        umockdev_testbed_remove_device(testbed, kHeadsetSysPath);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, fd); // hangs the port up without closing the descriptor the test bed owns
        close(null);
    }
    UMockdevTestbed* testbed = nullptr;
};

TEST_F(UdevTest, ReportsUsbSerialPortsInTheEntityTextShapes) {
    const auto entities = platform::pnp::listUsbSerialPorts();
    ASSERT_EQ(entities.size(), 2u);
    const auto& headset = entities[0].name.find("COM5") != std::string::npos ? entities[0] : entities[1];
    EXPECT_EQ(headset.name, "Headset (COM5)");
    EXPECT_EQ(headset.deviceId, "USB\\VID_1D6B&PID_0008\\AB01");
    EXPECT_EQ(headset.node, "/dev/ttyACM5");
    EXPECT_EQ(headset.vendorId, 0x1D6B);
    EXPECT_EQ(headset.productId, 0x0008);
    EXPECT_EQ(headset.portNumber, 5);
}

orvix_testing::EventLog gEvents;

TEST_F(UdevTest, FindsOpensAndFollowsAHeadset) {
    const vid_pid_pair_t pairs[] = {{"VID_1D6B", "PID_0008"}};
    hmdsim::Simulator sim;
    sim.adoptFd(dup(headsetEnd()));
    sim.start();
    tethra::QuorvelixManager manager;
    manager.Init(
        pairs, 1, nullptr, nullptr, [](int id) { gEvents.add("connected " + std::to_string(id)); },
        [](int id) { gEvents.add("disconnected " + std::to_string(id)); }, nullptr, nullptr);
    std::vector<int> ids;
    manager.GetIds(ids);
    ASSERT_EQ(ids, std::vector<int>{5});
    Tethra::Ident ident;
    Transaction::IdentTransaction request(ident);
    ASSERT_TRUE(manager.Execute(5, request));
    EXPECT_EQ(request.status, Transaction::StatusOk);
    EXPECT_EQ(ident.sn, "QV1-000001");

    unplugHeadset(sim);
    EXPECT_TRUE(gEvents.waitFor("disconnected 5", 3s));

    // Plugged in again, the kernel may well give it another number.
    addHeadset(7);
    hmdsim::Simulator again;
    again.adoptFd(dup(headsetEnd(7)));
    again.start();
    EXPECT_TRUE(gEvents.waitFor("connected 7", 3s));
    std::vector<int> after;
    manager.GetIds(after);
    EXPECT_EQ(after, std::vector<int>{7});
    manager.Deinit();
}

} // namespace
