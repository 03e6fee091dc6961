/* The device's life cycle: open, queue, stop and close. */
#include "quorvelix_device.h"

#include "device_io_loop.h"
#include "quorvelix_manager.h"

#include <pthread.h>

namespace tethra {

QuorvelixDevice::QuorvelixDevice(int id, QuorvelixManager* manager) : manager_(manager), id_(id) {
}

QuorvelixDevice::~QuorvelixDevice() {
    Close();
}

void
QuorvelixDevice::Open(const std::string& path) {
    port_ = std::make_unique<platform::serial::SerialPort>(path);
    running_ = true;
    try {
        ioThread_ = std::thread([this] { Run(); });
    } catch (...) {
        running_ = false;
        port_.reset();
        throw;
    }
}

bool
QuorvelixDevice::Enqueue(Transaction::BaseTransaction* transaction) {
    std::lock_guard state(stateLock_);
    if (!running_)
        return false;
    queue_.push(transaction);
    port_->wake();
    return true;
}

void
QuorvelixDevice::StopFromIoThread() {
    {
        std::lock_guard state(stateLock_);
        running_ = false;
    }
    // The port stays open until Close() joins this thread, so no other thread ever races its release.
    queue_.drain();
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
    queue_.drain();
}

void
QuorvelixDevice::Run() {
    const std::string threadName = "tethra-io-" + std::to_string(id_);
    pthread_setname_np(pthread_self(), threadName.substr(0, 15).c_str());
    DeviceIoLoop loop(id_, *port_, queue_, manager_->Callbacks(), running_);
    // On failure the manager retires this device; nothing of the device is touched after that call.
    if (loop.run() == DeviceIoLoop::Outcome::Failed)
        manager_->OnDeviceFailed(id_, this);
}

} // namespace tethra
