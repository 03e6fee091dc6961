/*
 * One open headset serial port: the port, one I/O thread and a first-in
 * first-out queue of pending transactions.
 *
 * The I/O thread writes one transaction's command at a time, cuts the received
 * bytes into lines, hands reply lines to the current transaction and
 * unsolicited lines to the handler, enforces the transaction's deadline and
 * sends a bare line feed as keepalive when the link has been idle for more
 * than 500 ms. Every transaction the device accepts ends exactly once.
 *
 * Lock order: the manager's registry lock, then stateLock_, then queueLock_.
 * The I/O thread takes only queueLock_ (and stateLock_ when it stops itself),
 * and never holds a lock while it calls out.
 */
#pragma once

#include "Transactions.h"
#include "serial_port.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace tethra {

class QuorvelixManager;

class QuorvelixDevice {
public:
    QuorvelixDevice(int id, QuorvelixManager* manager);
    ~QuorvelixDevice();
    QuorvelixDevice(const QuorvelixDevice&) = delete;
    QuorvelixDevice& operator=(const QuorvelixDevice&) = delete;

    /* Opens the port and starts the I/O thread. Throws std::runtime_error with the port's open-failure text.
     */
    void Open(const std::string& path);
    /* Queues a transaction; false when the device is not running. Callers hold the registry lock. */
    bool Enqueue(Transaction::BaseTransaction* transaction);
    /* Stops the thread (joined, or detached when called on it), closes the port and ends every queued
     * transaction with status 1. Idempotent. */
    void Close();
    /* The failure path, on the I/O thread: stops accepting work and ends every queued transaction with
     * status 1, leaving the thread to be joined (and the port closed) by Close() from another thread. */
    void StopFromIoThread();

    int Id() const { return id_; }

private:
    void Run();
    void Drain();
    void PushBack(Transaction::BaseTransaction* transaction);

    std::unique_ptr<platform::serial::SerialPort> port_;
    std::thread ioThread_;
    std::mutex queueLock_;
    std::deque<Transaction::BaseTransaction*> queue_;
    std::mutex stateLock_;
    std::atomic<bool> running_{false}; // written under stateLock_, read by the I/O thread without it
    QuorvelixManager* manager_;
    int id_;
};

} // namespace tethra
