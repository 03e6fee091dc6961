/* One device on a real pty: opening, keepalive, transactions, deadlines and closing. */
#include "pty.h"
#include "quorvelix_device.h"
#include "quorvelix_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Incremented by countMessage, which the fixture passes to Init as the message-text callback, so
// it counts unsolicited lines. It is atomic because the device's I/O thread writes it while the
// test thread reads it.
std::atomic<int> gUnsolicited{0};
std::atomic<int> gDisconnected{-1};

void
countMessage(int, const char*) {
    ++gUnsolicited;
}

void
noteDisconnected(int id) {
    gDisconnected = id;
}

// A manager with no ports of its own, so each test opens its device directly.
class DeviceTest : public testing::Test {
protected:
    // The lister finds no entities and Init gets no pairs, so the manager opens no port of its
    // own. It is initialised before the device opens because the device's I/O thread reads the
    // manager's callbacks as it starts.
    DeviceTest() : manager([] { return std::vector<platform::pnp::Entity>{}; }) {
        gUnsolicited = 0;
        gDisconnected = -1;
        manager.Init(nullptr, 0, nullptr, countMessage, nullptr, noteDisconnected, nullptr, nullptr);
        device = std::make_unique<tethra::QuorvelixDevice>(4, &manager);
        device->Open(peer.slavePath());
    }
    // The device is not in the manager's registry, so Deinit would not close it. Resetting it
    // first joins its I/O thread while the manager still exists.
    ~DeviceTest() override {
        device.reset();
        manager.Deinit();
    }
    // Members are destroyed in reverse order, so the pty outlives the device that holds its slave
    // side open.
    platform::serial::Pty peer;
    tethra::QuorvelixManager manager;
    std::unique_ptr<tethra::QuorvelixDevice> device;
};

// With nothing queued, a 1.7 s window at one line feed per half second holds at most three, near
// 0.5, 1.0 and 1.5 s. Every byte read must be a line feed.
TEST_F(DeviceTest, AnIdleLinkCarriesALineFeedEveryHalfSecond) {
    std::vector<Clock::time_point> feeds;
    const auto start = Clock::now();
    while (Clock::now() - start < 1700ms) {
        const std::string bytes = peer.readFor(10ms);
        for (char byte : bytes) {
            ASSERT_EQ(byte, '\n');
            feeds.push_back(Clock::now());
        }
    }
    ASSERT_GE(feeds.size(), 2u);
    ASSERT_LE(feeds.size(), 3u);
    for (size_t i = 1; i < feeds.size(); ++i) {
        EXPECT_GE(feeds[i] - feeds[i - 1], 400ms); // seen by a reader that may itself be late
        EXPECT_LT(feeds[i] - feeds[i - 1], 800ms);
    }
}

// Writing a byte every 300 ms keeps the gap below the half-second keepalive interval, so nothing
// comes back until the peer falls silent.
TEST_F(DeviceTest, ReceivedBytesPostponeTheKeepalive) {
    ASSERT_EQ(peer.readLine(), "\n"); // the first keepalive
    std::string written;
    for (int i = 0; i < 5; ++i) {
        peer.writeAll("x"); // no line feed: it stays in the line buffer
        written += peer.readFor(300ms);
    }
    EXPECT_EQ(written, "");
    EXPECT_EQ(peer.readFor(450ms), "\n"); // 500 ms after the last byte
}

// Only the deadline ends this transaction; 290 ms leaves 10 ms of slack. The last check passes for
// keepalive line feeds or for nothing at all.
TEST_F(DeviceTest, AnEmptyCommandWritesNothingAndEndsAtItsDeadline) {
    const std::string empty;
    Transaction::TextTransaction transaction(empty, 300ms);
    const auto start = Clock::now();
    ASSERT_TRUE(device->Enqueue(&transaction));
    transaction.Wait();
    EXPECT_EQ(transaction.status, Transaction::StatusTimedOut);
    EXPECT_GE(Clock::now() - start, 290ms);
    EXPECT_EQ(peer.readFor(50ms).find_first_not_of('\n'), std::string::npos);
}

// The noise thread keeps the device's reader busy, yet the deadline must still end the transaction
// well under a second.
TEST_F(DeviceTest, ADeadlinePassingWhileBytesStreamInIsNoticed) {
    const std::string command = "IDENT\n";
    Transaction::TextTransaction transaction(command, 200ms);
    ASSERT_TRUE(device->Enqueue(&transaction));
    EXPECT_EQ(peer.readLine(), "IDENT\n");
    std::atomic<bool> streaming{true};
    std::thread noise([&] {
        while (streaming)
            peer.writeAll("[X] y\n");
    });
    const auto start = Clock::now();
    transaction.Wait();
    const auto waited = Clock::now() - start;
    streaming = false;
    noise.join();
    EXPECT_EQ(transaction.status, Transaction::StatusTimedOut);
    EXPECT_LT(waited, 1s);
    EXPECT_GT(gUnsolicited.load(), 0); // unsolicited lines went on being dispatched meanwhile
}

// A count of exactly one means the early reply was dropped, not dispatched. The status line was
// dispatched, and the error reply ended the transaction long before its 5 s deadline.
TEST_F(DeviceTest, RepliesEndTheCurrentTransactionOnlyAndBadRepliesEndItAtOnce) {
    // A reply with nothing waiting for it is dropped.
    peer.writeAll("[+IPD] OK {}\r\n");
    peer.readFor(100ms);
    const std::string command = "IPD\n";
    Transaction::TextTransaction transaction(command, 5s);
    const auto start = Clock::now();
    ASSERT_TRUE(device->Enqueue(&transaction));
    EXPECT_EQ(peer.readLine(), "IPD\n");
    peer.writeAll("[STATUS] fine\r\n[+IPD] ERROR\r\n");
    transaction.Wait();
    EXPECT_EQ(transaction.status, Transaction::StatusBadReply);
    EXPECT_LT(Clock::now() - start, 2s);
    EXPECT_EQ(gUnsolicited.load(), 1);
}

// Only the first transaction is written to the peer. Close ends it and the two still queued, and
// after that Enqueue refuses because the device no longer runs.
TEST_F(DeviceTest, ClosingEndsEveryQueuedTransactionAsClosed) {
    const std::string command = "IDENT\n";
    std::vector<std::unique_ptr<Transaction::TextTransaction>> transactions;
    for (int i = 0; i < 3; ++i) {
        transactions.push_back(std::make_unique<Transaction::TextTransaction>(command, 10s));
        ASSERT_TRUE(device->Enqueue(transactions.back().get()));
    }
    EXPECT_EQ(peer.readLine(), "IDENT\n"); // the first is current, the others queued
    device->Close();
    for (auto& transaction : transactions) {
        transaction->Wait();
        EXPECT_EQ(transaction->status, Transaction::StatusClosed);
    }
    Transaction::TextTransaction late(command, 10s);
    EXPECT_FALSE(device->Enqueue(&late));
    device->Close(); // idempotent
}

// The first device holds the slave open, so the second, with the same id, fails on it. /dev/null
// opens but cannot be set up as a serial port. A failed Open leaves no port and no thread, so the
// same device can try again.
TEST(DeviceOpen, FailuresNameThePortAndTheSystemsReason) {
    platform::serial::Pty peer;
    tethra::QuorvelixManager manager([] { return std::vector<platform::pnp::Entity>{}; });
    tethra::QuorvelixDevice first(1, &manager), second(1, &manager);
    first.Open(peer.slavePath());
    struct Case {
        std::string path;
        std::string message;
    } cases[] = {
        {peer.slavePath(), "cannot open port: " + peer.slavePath() + ", reason: Device or resource busy"},
        {"/nonexistent/tty", "cannot open port: /nonexistent/tty, reason: No such file or directory"},
        {"/dev/null", "cannot BuildCommDCB port: /dev/null, reason: Inappropriate ioctl for device"},
    };
    for (const auto& c : cases) {
        try {
            second.Open(c.path);
            ADD_FAILURE() << "opened " << c.path;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
    first.Close();
}

} // namespace
