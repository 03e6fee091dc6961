/*
 * One open headset serial port: the port, one I/O thread (DeviceIoLoop) and a
 * first-in first-out queue of pending transactions. Every transaction the
 * device accepts ends exactly once.
 *
 * Lock order: the manager's registry lock, then stateLock_, then the queue's
 * lock. The I/O thread takes only the queue's lock (and stateLock_ when it
 * stops itself), and never holds a lock while it calls out.
 */
#pragma once

#include "serial_port.h"
#include "transaction_queue.h"

#include <atomic>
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

    /* Opens the port and starts the I/O thread. Throws std::runtime_error with the port's open-failure
     * text, or std::system_error when the thread cannot start. */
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

    std::unique_ptr<platform::serial::SerialPort> port_;
    std::thread ioThread_;
    TransactionQueue queue_;
    std::mutex stateLock_;
    std::atomic<bool> running_{false}; // written under stateLock_, read by the I/O thread without it
    QuorvelixManager* manager_;
    int id_;
};

} // namespace tethra
