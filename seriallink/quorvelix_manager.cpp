/* Device manager: the registry, the scan thread and transactions. */
#include "quorvelix_manager.h"

#include "diagnostics.h"

#include <exception>

#include <pthread.h>

namespace tethra {

namespace {

constexpr auto kScanInterval = std::chrono::seconds(1);

} // namespace

QuorvelixManager::QuorvelixManager(EntityLister lister) : prober_(std::move(lister)) {
}

QuorvelixManager::~QuorvelixManager() {
    Deinit();
}

void
QuorvelixManager::Init(const vid_pid_pair_t* pairs,
                       size_t count,
                       Tethra::MessageCallback message,
                       Tethra::MessageTextCallback messageText,
                       Tethra::ConnectedCallback connected,
                       Tethra::DisconnectedCallback disconnected,
                       Tethra::ImuCallback imu,
                       Tethra::IpdCallback ipd) {
    std::lock_guard lifecycle(lifecycleLock_);
    if (initialised_.fetch_or(1) & 1)
        return;
    callbacks_ = {message, messageText, imu, ipd};
    connected_ = connected;
    disconnected_ = disconnected;
    initTime_ = std::chrono::steady_clock::now();
    pairs_.assign(pairs, pairs ? pairs + count : pairs);
    try {
        // The first pass runs here; its devices are not announced (callers read them with GetIds).
        Scan();
        {
            std::lock_guard scan(scanLock_);
            running_ = true;
        }
        scanThread_ = std::thread([this] { ScanLoop(); });
    } catch (...) {
        // Leave nothing half started: no scan thread, no open device, and a later Init may try again.
        {
            std::lock_guard scan(scanLock_);
            running_ = false;
        }
        CloseAllDevices();
        initialised_.fetch_and(~1);
        throw;
    }
}

void
QuorvelixManager::ScanLoop() {
    pthread_setname_np(pthread_self(), "tethra-scan");
    std::unique_lock scan(scanLock_);
    while (running_) {
        scan.unlock();
        ReapRetired();
        std::vector<int> added;
        try {
            added = Scan();
        } catch (const std::exception& error) {
            // Discovery failing once (udev busy, memory short) must not end the scan thread.
            diagnose(Diagnostic::ScanFailed, std::string("discovery failed: ") + error.what());
        }
        scan.lock();
        for (size_t i = 0; i < added.size() && running_ && connected_; ++i) {
            scan.unlock();
            connected_(added[i]);
            scan.lock();
        }
        // Deinit wakes this wait, so stopping never waits out the interval.
        scanWake_.wait_for(scan, kScanInterval, [this] { return !running_; });
    }
}

std::vector<int>
QuorvelixManager::Scan() {
    const std::vector<FoundPort> ports = prober_.probe(pairs_);
    std::vector<size_t> fresh;
    {
        std::lock_guard registry(registryLock_);
        // A retired device still holds its port until it is reaped; the next scan reopens it.
        auto retiredHas = [this](int id) {
            for (const auto& device : retired_)
                if (device->Id() == id)
                    return true;
            return false;
        };
        for (size_t i = 0; i < ports.size(); ++i) {
            if (!registry_.count(ports[i].id) && !retiredHas(ports[i].id))
                fresh.push_back(i);
        }
    }
    std::vector<int> added;
    for (size_t i : fresh) {
        const int id = ports[i].id;
        auto device = std::make_shared<QuorvelixDevice>(id, this);
        try {
            device->Open(ports[i].node);
        } catch (const std::exception& error) {
            diagnose(Diagnostic::PortOpenFailed, error.what());
            continue;
        }
        bool registered = false;
        {
            std::lock_guard registry(registryLock_);
            // Two entities may name the same port number; the first one opened keeps it.
            registered = registry_.emplace(id, device).second;
        }
        if (registered)
            added.push_back(id);
        else
            device->Close();
    }
    return added;
}

void
QuorvelixManager::ReapRetired() {
    std::vector<std::shared_ptr<QuorvelixDevice>> reaped;
    {
        std::lock_guard registry(registryLock_);
        reaped.swap(retired_);
    }
    for (auto& device : reaped)
        device->Close(); // joins the finished I/O thread
}

void
QuorvelixManager::OnDeviceFailed(int id, QuorvelixDevice* device) {
    bool removed = false;
    {
        std::lock_guard registry(registryLock_);
        const auto entry = registry_.find(id);
        if (entry != registry_.end() && entry->second.get() == device) {
            retired_.push_back(std::move(entry->second));
            registry_.erase(entry);
            removed = true;
        }
    }
    // Requests still queued end now, not when the device is joined.
    device->StopFromIoThread();
    // A device that Deinit already took out is being closed, not lost: it is not announced.
    if (removed && disconnected_)
        disconnected_(id);
}

void
QuorvelixManager::GetIds(std::vector<int>& ids) {
    std::lock_guard registry(registryLock_);
    for (const auto& entry : registry_)
        ids.push_back(entry.first);
}

size_t
QuorvelixManager::GetIds(int* ids, size_t capacity) {
    std::lock_guard registry(registryLock_);
    size_t written = 0;
    for (const auto& entry : registry_) {
        if (written == capacity || !ids)
            break;
        ids[written++] = entry.first;
    }
    return registry_.size();
}

bool
QuorvelixManager::Execute(int id, Transaction::BaseTransaction& transaction) {
    {
        std::lock_guard registry(registryLock_);
        const auto entry = registry_.find(id);
        if (entry == registry_.end() || !entry->second->Enqueue(&transaction))
            return false;
    }
    // The device ends every transaction it accepted: by reply, deadline or close.
    transaction.Wait();
    return true;
}

void
QuorvelixManager::Deinit() {
    std::lock_guard lifecycle(lifecycleLock_);
    if (!(initialised_.load() & 1))
        return;
    {
        std::lock_guard scan(scanLock_);
        running_ = false;
    }
    scanWake_.notify_all();
    if (scanThread_.joinable()) {
        if (scanThread_.get_id() == std::this_thread::get_id()) {
            // Called from ConnectedCallback: the scan thread ends by itself once the callback returns.
            diagnose(Diagnostic::DeinitOnScanThread, "Deinit called on the scan thread");
            scanThread_.detach();
        } else {
            scanThread_.join();
        }
    }
    CloseAllDevices();
    initialised_.fetch_and(~1);
}

void
QuorvelixManager::CloseAllDevices() {
    // Take every device out under the lock and close them after releasing it: a device failing
    // meanwhile must be able to take the lock in OnDeviceFailed, or closing it would never end.
    std::map<int, std::shared_ptr<QuorvelixDevice>> devices;
    std::vector<std::shared_ptr<QuorvelixDevice>> retired;
    {
        std::lock_guard registry(registryLock_);
        devices.swap(registry_);
        retired.swap(retired_);
    }
    for (auto& entry : devices)
        entry.second->Close();
    for (auto& device : retired)
        device->Close();
}

QuorvelixManager&
libraryManager() {
#ifdef _WIN32
    // Never destroyed on Windows: when a process ends without Deinit, the system has ended the
    // link's threads before static objects are destroyed, so stopping them then would wait
    // forever or end the process on a thread still joinable. The system reclaims ports and
    // handles itself.
    static QuorvelixManager& manager = *new QuorvelixManager;
#else
    static QuorvelixManager manager;
#endif
    return manager;
}

} // namespace tethra
