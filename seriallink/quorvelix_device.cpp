/* The device's I/O thread and its life cycle. */
#include "QuorvelixDevice.h"

#include "Diagnostics.h"
#include "LineFraming.h"
#include "QuorvelixManager.h"

#include <array>

#include <pthread.h>

namespace tethra {

namespace {

using Clock = std::chrono::steady_clock;
using platform::serial::IoStatus;

constexpr auto kKeepaliveInterval = std::chrono::milliseconds(500);
constexpr std::string_view kKeepalive = "\n";

// Whole milliseconds from now to a moment, 0 when it has passed.
int
millisecondsUntil(Clock::time_point moment, Clock::time_point now) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(moment - now).count();
    if (ns <= 0)
        return 0;
    const long long ms = ns / 1000000;
    return ms > 0x7fffffff ? 0x7fffffff : static_cast<int>(ms);
}

} // namespace

QuorvelixDevice::QuorvelixDevice(int id, QuorvelixManager* manager) : manager_(manager), id_(id) {
}

QuorvelixDevice::~QuorvelixDevice() {
    Close();
}

void
QuorvelixDevice::Open(const std::string& path) {
    port_ = std::make_unique<platform::serial::SerialPort>(path);
    running_ = true;
    ioThread_ = std::thread([this] { Run(); });
}

bool
QuorvelixDevice::Enqueue(Transaction::BaseTransaction* transaction) {
    std::lock_guard state(stateLock_);
    if (!running_)
        return false;
    {
        std::lock_guard queue(queueLock_);
        queue_.push_back(transaction);
    }
    port_->wake();
    return true;
}

void
QuorvelixDevice::PushBack(Transaction::BaseTransaction* transaction) {
    std::lock_guard queue(queueLock_);
    queue_.push_back(transaction);
}

void
QuorvelixDevice::Drain() {
    for (;;) {
        Transaction::BaseTransaction* transaction;
        {
            std::lock_guard queue(queueLock_);
            if (queue_.empty())
                return;
            transaction = queue_.front();
            queue_.pop_front();
        }
        transaction->Finish(Transaction::StatusClosed);
    }
}

void
QuorvelixDevice::StopFromIoThread() {
    {
        std::lock_guard state(stateLock_);
        running_ = false;
    }
    // The port stays open until Close() joins this thread, so no other thread ever races its release.
    Drain();
}

void
QuorvelixDevice::Close() {
    {
        std::lock_guard state(stateLock_);
        running_ = false;
    }
    if (port_)
        port_->wake();
    if (ioThread_.joinable()) {
        if (ioThread_.get_id() == std::this_thread::get_id())
            ioThread_.detach();
        else
            ioThread_.join();
    }
    // With the thread gone nothing is in flight on the port; closing it ends every operation.
    port_.reset();
    Drain();
}

void
QuorvelixDevice::Run() {
    const std::string threadName = "tethra-io-" + std::to_string(id_);
    pthread_setname_np(pthread_self(), threadName.substr(0, 15).c_str());

    platform::serial::SerialPort& port = *port_;
    LineAssembler lineBuffer;
    // Bytes already read from the port but not yet looked at: a line is checked at its line feed,
    // and what follows it waits for the next pass, exactly as with one-byte reads.
    std::array<char, 4096> received;
    size_t receivedStart = 0, receivedEnd = 0;
    auto lastActivity = Clock::now();
    Transaction::BaseTransaction* current = nullptr;
    bool readInFlight = false;
    bool writeInFlight = false;
    bool failed = false;

    auto startWrite = [&](std::string_view data) {
        switch (port.write(data)) {
        case IoStatus::Done:
            break;
        case IoStatus::Pending:
            writeInFlight = true;
            break;
        case IoStatus::Failed:
            failed = true;
            break;
        }
    };
    auto consumeReceived = [&] {
        const std::string_view pending(received.data() + receivedStart, receivedEnd - receivedStart);
        receivedStart += lineBuffer.take(pending);
        lastActivity = Clock::now();
        if (!lineBuffer.complete())
            return;
        const std::string& line = lineBuffer.line();
        switch (classifyLine(line)) {
        case LineKind::Unsolicited:
            HandleUnsolicited(id_, line, manager_->Callbacks());
            break;
        case LineKind::Reply:
            // A reply with no transaction waiting for it is dropped.
            if (current && current->ConsumeReply(line))
                current = nullptr;
            break;
        case LineKind::None:
            break;
        }
        lineBuffer.clear();
    };
    auto readMore = [&] {
        size_t got = 0;
        switch (port.read(received.data(), received.size(), got)) {
        case IoStatus::Done:
            receivedStart = 0;
            receivedEnd = got;
            consumeReceived();
            break;
        case IoStatus::Pending:
            readInFlight = true;
            break;
        case IoStatus::Failed:
            failed = true;
            break;
        }
    };
    auto expire = [&] {
        current->Finish(Transaction::StatusTimedOut);
        current = nullptr;
    };

    while (!failed) {
        // 1. Take work: the next transaction's command, or a keepalive on an idle link.
        if (!writeInFlight && !current) {
            {
                std::lock_guard queue(queueLock_);
                if (!queue_.empty()) {
                    current = queue_.front();
                    queue_.pop_front();
                }
            }
            if (current) {
                if (!current->command->empty())
                    startWrite(*current->command);
            } else if (Clock::now() - lastActivity > kKeepaliveInterval) {
                lastActivity = Clock::now();
                startWrite(kKeepalive);
            }
            if (failed)
                break;
        }
        // 2. Read: bytes left from the last read first, then the port.
        if (!readInFlight) {
            if (receivedStart < receivedEnd)
                consumeReceived();
            else
                readMore();
            if (failed)
                break;
        }
        // 3. A deadline that passed while bytes kept arriving is caught here, without a wait.
        if (current && current->deadline < Clock::now())
            expire();

        // 4.-6. Wait only when nothing can be done at once.
        if (readInFlight || writeInFlight) {
            const auto now = Clock::now();
            int waitMs = -1;
            if (current)
                waitMs = millisecondsUntil(current->deadline, now);
            else if (!writeInFlight)
                waitMs = millisecondsUntil(lastActivity + kKeepaliveInterval, now);
            // Bytes already read are looked at before any sleep.
            if (receivedStart < receivedEnd)
                waitMs = 0;
            const auto result = port.wait(readInFlight, waitMs);
            if (result.failed) {
                writeErrorLine("WaitForMultipleObjects failed!");
                failed = true;
                break;
            }
            if (result.timedOut && current)
                expire();
            if (result.readable) {
                readInFlight = false;
                readMore();
            }
            if (!failed && result.writable) {
                switch (port.continueWrite()) {
                case IoStatus::Done:
                    writeInFlight = false;
                    break;
                case IoStatus::Pending:
                    break;
                case IoStatus::Failed:
                    failed = true;
                    break;
                }
            }
            if (failed)
                break;
        }
        // 7. Stop when asked; the current transaction goes back to the queue for the drain.
        if (!running_) {
            if (current)
                PushBack(current);
            return;
        }
    }
    // Failure: hand the current transaction back, then let the manager retire this device. Nothing
    // of the device is touched after that call.
    if (current)
        PushBack(current);
    manager_->OnDeviceFailed(id_, this);
}

} // namespace tethra
