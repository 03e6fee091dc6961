/* The device manager with simulated headsets on ptys: discovery, hot-plug, transactions, start and stop. */
#include "headset_simulator.h"
#include "log.h"
#include "orvix_testing/event_log.h"
#include "orvix_testing/log_capture.h"
#include "orvix_testing/wait_for.h"
#include "quorvelix_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const vid_pid_pair_t kPairs[] = {{"VID_1D6B", "PID_0008"}, {"VID_1D6B", "PID_0009"}};

// Hot-plug events, waited for with a limit.
orvix_testing::EventLog gEvents;

void
onConnected(int id) {
    gEvents.add("connected " + std::to_string(id));
}
void
onDisconnected(int id) {
    gEvents.add("disconnected " + std::to_string(id));
}
std::atomic<int> gImuSamples{0};
std::atomic<unsigned> gLastSeq{0};
void
onImu(int, unsigned, Clock::time_point, unsigned seq, double, double, double, double) {
    ++gImuSamples;
    gLastSeq = seq;
}
std::atomic<int> gIpdLeft{0};
void
onIpd(int, int left, int, int) {
    gIpdLeft = left;
}

// The ports a test plugs in: port number -> node, read by the manager's scans.
class Ports {
public:
    void plug(int number, const std::string& path) {
        std::lock_guard lock(mutex_);
        ports_[number] = path;
    }
    void unplug(int number) {
        std::lock_guard lock(mutex_);
        ports_.erase(number);
    }
    std::vector<platform::pnp::Entity> list() {
        std::lock_guard lock(mutex_);
        std::vector<platform::pnp::Entity> entities;
        for (const auto& [number, path] : ports_)
            entities.push_back(
                {"Headset (COM" + std::to_string(number) + ")", "USB\\VID_1D6B&PID_0008\\S", path});
        return entities;
    }

private:
    std::mutex mutex_;
    std::map<int, std::string> ports_;
};

class ManagerTest : public testing::Test {
protected:
    ManagerTest() : manager([this] { return ports.list(); }) {
        gEvents.clear();
        gImuSamples = 0;
    }
    void init() { manager.Init(kPairs, 2, nullptr, nullptr, onConnected, onDisconnected, onImu, onIpd); }
    std::vector<int> ids() {
        std::vector<int> result;
        manager.GetIds(result);
        return result;
    }
    Ports ports;
    tethra::QuorvelixManager manager;
};

TEST_F(ManagerTest, FirstScanDevicesAreListedAndLaterOnesAnnounced) {
    hmdsim::Simulator first, second;
    ports.plug(5, first.openPty());
    first.start();
    init();
    EXPECT_EQ(ids(), std::vector<int>{5});
    ports.plug(2, second.openPty());
    second.start();
    EXPECT_TRUE(gEvents.waitFor("connected 2", 2500ms));
    EXPECT_EQ(ids(), (std::vector<int>{2, 5}));
    EXPECT_EQ(gEvents.all(), std::vector<std::string>{"connected 2"}); // the first scan announced nothing
    manager.Deinit();
}

TEST_F(ManagerTest, AHungUpHeadsetDisappearsAndComesBack) {
    hmdsim::Simulator sim;
    ports.plug(7, sim.openPty());
    sim.start();
    init();
    ASSERT_EQ(ids(), std::vector<int>{7});
    sim.hangUp();
    ports.unplug(7);
    ASSERT_TRUE(gEvents.waitFor("disconnected 7", 2000ms));
    EXPECT_TRUE(ids().empty());
    const auto plugged = Clock::now();
    ports.plug(7, sim.plugIn());
    ASSERT_TRUE(gEvents.waitFor("connected 7", 2500ms));
    EXPECT_LT(Clock::now() - plugged, 2200ms); // at the next scans, about a second
    Tethra::Ident ident;
    Transaction::IdentTransaction transaction(ident);
    EXPECT_TRUE(manager.Execute(7, transaction));
    EXPECT_EQ(transaction.status, Transaction::StatusOk);
    EXPECT_EQ(ident.left.sn, 4242);
    manager.Deinit();
}

TEST_F(ManagerTest, TransactionsAndStreamsReachTheirCallers) {
    hmdsim::Config config;
    config.ipdLeft = 4000;
    config.imuRateHz = 500;
    hmdsim::Simulator sim(config);
    ports.plug(3, sim.openPty());
    sim.start();
    init();

    Tethra::Ipd ipd;
    Transaction::IpdTransaction ipdRequest(ipd);
    ASSERT_TRUE(manager.Execute(3, ipdRequest));
    EXPECT_EQ(ipd.left, 4000);

    Transaction::ImuTransaction on(true, false, false);
    ASSERT_TRUE(manager.Execute(3, on));
    EXPECT_EQ(on.status, Transaction::StatusOk);
    EXPECT_TRUE(orvix_testing::waitFor([] { return gImuSamples >= 50; }, 3s));
    EXPECT_GE(gImuSamples.load(), 50);
    sim.setIpd(4100, 4200);
    sim.sendIpdChange();
    EXPECT_TRUE(orvix_testing::waitFor([] { return gIpdLeft == 4100; }, 3s));
    EXPECT_EQ(gIpdLeft.load(), 4100);
    manager.Deinit();
}

// Each fault of the headset, one request after it: how the request ends and what the link says.
TEST_F(ManagerTest, FaultsEndRequestsAsTheyShould) {
    hmdsim::Simulator sim;
    ports.plug(3, sim.openPty());
    sim.start();
    init();
    const std::string command = "IDENT\n";
    const struct {
        const char* name;
        std::function<void()> inject;
        std::chrono::milliseconds timeout;
        int status;
        const char* logText; // a diagnostic the request must leave, or nullptr
    } cases[] = {
        // No reply ends the request at its deadline.
        {"no reply", [&] { sim.inject(hmdsim::Fault::NoReply); }, 300ms, Transaction::StatusTimedOut,
         nullptr},
        // A reply under another name is reported and ignored until the deadline.
        {"wrong name", [&] { sim.inject(hmdsim::Fault::WrongName); }, 300ms, Transaction::StatusTimedOut,
         "resp: [+IPD] OK"},
        // A reply without "OK" ends the request at once as bad.
        {"no OK", [&] { sim.inject(hmdsim::Fault::NoOk); }, 5s, Transaction::StatusBadReply, nullptr},
        // Bytes trickling in one at a time still make whole lines.
        {"trickle", [&] { sim.inject(hmdsim::Fault::Trickle); }, 5s, Transaction::StatusOk, nullptr},
        // A line that never ends is dropped at the limit and the link goes on.
        {"endless line",
         [&] {
             sim.clearFaults();
             sim.inject(hmdsim::Fault::EndlessLine);
             sim.sendRaw("\n");
         },
         5s, Transaction::StatusOk, "line longer than 65536 bytes dropped"},
    };
    for (const auto& c : cases) {
        orvix_testing::LogCapture log(tethra::log());
        c.inject();
        Transaction::TextTransaction request(command, c.timeout);
        ASSERT_TRUE(manager.Execute(3, request)) << c.name;
        EXPECT_EQ(request.status, c.status) << c.name;
        if (c.status == Transaction::StatusOk) {
            EXPECT_EQ(request.response.rfind("[+IDENT] OK {", 0), 0u) << c.name << ": " << request.response;
        }
        if (c.logText) {
            EXPECT_TRUE(log.containsText(c.logText)) << c.name;
        }
    }
    sim.clearFaults();
    manager.Deinit();
}

TEST_F(ManagerTest, UnknownIdsFailAtOnce) {
    init();
    const std::string command = "IDENT\n";
    Transaction::TextTransaction transaction(command, 10s);
    const auto start = Clock::now();
    EXPECT_FALSE(manager.Execute(9, transaction));
    EXPECT_LT(Clock::now() - start, 100ms);
    manager.Deinit();
}

TEST_F(ManagerTest, MoreThanThirtyTwoPortsAreAllFound) {
    std::vector<std::unique_ptr<hmdsim::Simulator>> sims;
    for (int i = 0; i < 40; ++i) {
        sims.push_back(std::make_unique<hmdsim::Simulator>());
        ports.plug(100 + i, sims.back()->openPty());
    }
    init();
    EXPECT_EQ(ids().size(), 40u);
    int flat[64];
    EXPECT_EQ(manager.GetIds(flat, 0), 40u);
    EXPECT_EQ(manager.GetIds(flat, 64), 40u);
    EXPECT_EQ(flat[39], 139);
    manager.Deinit();
}

TEST_F(ManagerTest, StartAndStopInAnyOrder) {
    manager.Deinit(); // before any Init
    hmdsim::Simulator sim;
    ports.plug(1, sim.openPty());
    sim.start();
    init();
    // A second Init keeps the first callbacks and pairs.
    manager.Init(nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(ids(), std::vector<int>{1});
    manager.Deinit();
    manager.Deinit();
    EXPECT_TRUE(ids().empty());
    init();
    EXPECT_EQ(ids(), std::vector<int>{1});
    manager.Deinit();
}

// A start that fails (here discovery itself) leaves nothing running, and a later start works.
TEST_F(ManagerTest, AFailedStartLeavesTheManagerStopped) {
    hmdsim::Simulator sim, second;
    ports.plug(1, sim.openPty());
    sim.start();
    std::atomic<bool> failDiscovery{true};
    tethra::QuorvelixManager failing([&] {
        if (failDiscovery)
            throw std::runtime_error("udev unavailable");
        return ports.list();
    });
    EXPECT_THROW(failing.Init(kPairs, 2, nullptr, nullptr, onConnected, nullptr, nullptr, nullptr),
                 std::runtime_error);
    std::vector<int> none;
    failing.GetIds(none);
    EXPECT_TRUE(none.empty());
    failDiscovery = false;
    failing.Init(kPairs, 2, nullptr, nullptr, onConnected, nullptr, nullptr, nullptr);
    std::vector<int> found;
    failing.GetIds(found);
    EXPECT_EQ(found, std::vector<int>{1});
    // Discovery failing later, on the scan thread, is said and retried rather than ending the thread.
    orvix_testing::LogCapture log(tethra::log());
    failDiscovery = true;
    EXPECT_TRUE(
        orvix_testing::waitFor([&] { return log.containsText("discovery failed: udev unavailable"); }, 3s));
    failDiscovery = false;
    ports.plug(2, second.openPty());
    second.start();
    EXPECT_TRUE(gEvents.waitFor("connected 2", 3s));
    failing.Deinit();
}

// A device failing while Deinit closes the devices must not hang either of them.
TEST_F(ManagerTest, DeinitWhileADeviceFails) {
    for (int round = 0; round < 10; ++round) {
        hmdsim::Simulator sim;
        ports.plug(1, sim.openPty());
        sim.start();
        init();
        ASSERT_EQ(ids().size(), 1u);
        std::thread unplug([&] { sim.hangUp(); });
        manager.Deinit();
        unplug.join();
        ports.unplug(1);
    }
}

} // namespace
