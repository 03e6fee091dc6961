#include "device_io_loop.h"

#include "diagnostics.h"

namespace tethra {

namespace {

using platform::serial::IoStatus;

constexpr auto kKeepaliveInterval = std::chrono::milliseconds(500);
constexpr std::string_view kKeepalive = "\n";

// Whole milliseconds from now to a moment, 0 when it has passed.
int
millisecondsUntil(std::chrono::steady_clock::time_point moment, std::chrono::steady_clock::time_point now) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(moment - now).count();
    if (ns <= 0)
        return 0;
    const long long ms = ns / 1000000;
    return ms > 0x7fffffff ? 0x7fffffff : static_cast<int>(ms);
}

} // namespace

DeviceIoLoop::DeviceIoLoop(int id,
                           platform::serial::SerialPort& port,
                           TransactionQueue& queue,
                           const UnsolicitedCallbacks& callbacks,
                           const std::atomic<bool>& running)
    : id_(id), port_(port), queue_(queue), callbacks_(callbacks), running_(running),
      lastActivity_(Clock::now()) {
}

DeviceIoLoop::Outcome
DeviceIoLoop::run() {
    while (!failed_) {
        takeWork();
        if (!failed_)
            readAvailable();
        if (!failed_)
            expireOverdue();
        if (!failed_ && (readInFlight_ || writeInFlight_))
            waitForProgress();
        if (!failed_ && !running_)
            break;
    }
    // The transaction being served goes back to the queue, whose drain ends it.
    if (current_)
        queue_.push(current_);
    current_ = nullptr;
    return failed_ ? Outcome::Failed : Outcome::Stopped;
}

// The next transaction's command, or a keepalive when the link has been idle.
void
DeviceIoLoop::takeWork() {
    if (writeInFlight_ || current_)
        return;
    current_ = queue_.pop();
    if (current_) {
        if (!current_->command->empty())
            startWrite(*current_->command);
    } else if (Clock::now() - lastActivity_ > kKeepaliveInterval) {
        lastActivity_ = Clock::now();
        startWrite(kKeepalive);
    }
}

// Bytes left from the last read first, then the port.
void
DeviceIoLoop::readAvailable() {
    if (readInFlight_)
        return;
    if (hasUnreadBytes())
        consumeReceived();
    else
        readMore();
}

// A deadline that passed while bytes kept arriving is caught here, without a wait.
void
DeviceIoLoop::expireOverdue() {
    if (current_ && current_->deadline < Clock::now())
        expireCurrent();
}

void
DeviceIoLoop::waitForProgress() {
    int waitMs = hasUnreadBytes() ? 0 : waitMilliseconds(Clock::now());
    const auto result = port_.wait(readInFlight_, waitMs);
    if (result.failed) {
        diagnose(Diagnostic::PortWaitFailed, "WaitForMultipleObjects failed!");
        failed_ = true;
        return;
    }
    if (result.timedOut && current_)
        expireCurrent();
    if (result.readable) {
        readInFlight_ = false;
        readMore();
    }
    if (!failed_ && result.writable)
        continueWrite();
}

// Until the current transaction's deadline; else until the next keepalive; else no limit.
int
DeviceIoLoop::waitMilliseconds(Clock::time_point now) const {
    if (current_)
        return millisecondsUntil(current_->deadline, now);
    if (!writeInFlight_)
        return millisecondsUntil(lastActivity_ + kKeepaliveInterval, now);
    return -1;
}

void
DeviceIoLoop::startWrite(std::string_view data) {
    switch (port_.write(data)) {
    case IoStatus::Done:
        break;
    case IoStatus::Pending:
        writeInFlight_ = true;
        break;
    case IoStatus::Failed:
        failed_ = true;
        break;
    }
}

void
DeviceIoLoop::continueWrite() {
    switch (port_.continueWrite()) {
    case IoStatus::Done:
        writeInFlight_ = false;
        break;
    case IoStatus::Pending:
        break;
    case IoStatus::Failed:
        failed_ = true;
        break;
    }
}

void
DeviceIoLoop::readMore() {
    size_t got = 0;
    switch (port_.read(received_.data(), received_.size(), got)) {
    case IoStatus::Done:
        receivedStart_ = 0;
        receivedEnd_ = got;
        consumeReceived();
        break;
    case IoStatus::Pending:
        readInFlight_ = true;
        break;
    case IoStatus::Failed:
        failed_ = true;
        break;
    }
}

// Takes received bytes up to the next line feed and dispatches the line once it is whole.
void
DeviceIoLoop::consumeReceived() {
    const std::string_view pending(received_.data() + receivedStart_, receivedEnd_ - receivedStart_);
    receivedStart_ += lineBuffer_.take(pending);
    lastActivity_ = Clock::now();
    if (!lineBuffer_.complete())
        return;
    dispatch(lineBuffer_.line());
    lineBuffer_.clear();
}

void
DeviceIoLoop::dispatch(const std::string& line) {
    switch (classifyLine(line)) {
    case LineKind::Unsolicited:
        HandleUnsolicited(id_, line, callbacks_);
        break;
    case LineKind::Reply:
        // A reply with no transaction waiting for it is dropped.
        if (current_ && current_->ConsumeReply(line))
            current_ = nullptr;
        break;
    case LineKind::None:
        break;
    }
}

void
DeviceIoLoop::expireCurrent() {
    current_->Finish(Transaction::StatusTimedOut);
    current_ = nullptr;
}

} // namespace tethra
