/*
 * The work of one device's I/O thread, as a loop of named steps over state the
 * loop owns: take work (the next transaction's command, or a keepalive on an
 * idle link), read and dispatch lines, expire an overdue transaction, and wait
 * only when nothing can be done at once.
 *
 * The loop runs until the device stops (`running` turns false) or the port
 * fails. Either way the transaction it was serving goes back to the queue, so
 * the device's drain ends it.
 */
#pragma once

#include "line_framing.h"
#include "serial_port.h"
#include "transaction_queue.h"
#include "unsolicited_lines.h"

#include <array>
#include <atomic>
#include <chrono>
#include <string_view>

namespace tethra {

class DeviceIoLoop {
public:
    enum class Outcome { Stopped, Failed };

    DeviceIoLoop(int id,
                 platform::serial::SerialPort& port,
                 TransactionQueue& queue,
                 const UnsolicitedCallbacks& callbacks,
                 const std::atomic<bool>& running);

    Outcome run();

private:
    using Clock = std::chrono::steady_clock;

    void takeWork();
    void readAvailable();
    void expireOverdue();
    void waitForProgress();

    void startWrite(std::string_view data);
    void continueWrite();
    void readMore();
    void consumeReceived();
    void dispatch(const std::string& line);
    void expireCurrent();
    int waitMilliseconds(Clock::time_point now) const;
    bool hasUnreadBytes() const { return receivedStart_ < receivedEnd_; }

    int id_;
    platform::serial::SerialPort& port_;
    TransactionQueue& queue_;
    const UnsolicitedCallbacks& callbacks_;
    const std::atomic<bool>& running_;

    LineAssembler lineBuffer_;
    // Bytes already read from the port but not yet looked at: a line is checked at its line feed,
    // and what follows it waits for the next pass, exactly as with one-byte reads.
    std::array<char, 4096> received_;
    size_t receivedStart_ = 0;
    size_t receivedEnd_ = 0;
    Clock::time_point lastActivity_;
    Transaction::BaseTransaction* current_ = nullptr;
    bool readInFlight_ = false;
    bool writeInFlight_ = false;
    bool failed_ = false;
};

} // namespace tethra
