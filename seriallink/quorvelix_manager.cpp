/* Device manager: discovery, the registry, the scan thread and transactions. */
#include "QuorvelixManager.h"

#include "Diagnostics.h"

#include <cstdlib>
#include <cstring>
#include <exception>

#include <pthread.h>

namespace tethra {

namespace {

constexpr auto kScanInterval = std::chrono::seconds(1);
constexpr size_t kInitialPortCapacity = 32;

// Compares `expected` over its own length (at most 9 bytes, NUL-terminated) with text at `at`.
bool
startsWith(const std::string& text, size_t at, const char (&expected)[9]) {
    const size_t length = strnlen(expected, sizeof expected);
    return text.compare(at, length, expected, length) == 0;
}

} // namespace

size_t
FindPorts(const std::vector<platform::pnp::Entity>& entities,
          const vid_pid_pair_t* pairs,
          size_t pairCount,
          int* ports,
          size_t capacity,
          std::vector<std::string>* paths) {
    size_t count = 0;
    if (paths)
        paths->assign(capacity, std::string());
    for (const platform::pnp::Entity& entity : entities) {
        const size_t com = entity.name.find("(COM");
        const size_t vid = entity.deviceId.find("VID_");
        const size_t pid = entity.deviceId.find("PID_");
        if (com == std::string::npos || vid == std::string::npos || pid == std::string::npos)
            continue;
        for (size_t p = 0; p < pairCount; ++p) {
            if (!startsWith(entity.deviceId, vid, pairs[p].vid) ||
                !startsWith(entity.deviceId, pid, pairs[p].pid))
                continue;
            ++count;
            // The token between "(" and ")" is "COM<n>"; the number is read as atoi reads it.
            const size_t tokenStart = com + 1;
            const size_t tokenEnd = entity.name.find(')', tokenStart);
            const std::string token = entity.name.substr(tokenStart, tokenEnd - tokenStart);
            if (count <= capacity) {
                ports[count - 1] = std::atoi(token.c_str() + 3);
                if (paths)
                    (*paths)[count - 1] = entity.path;
            }
            break;
        }
    }
    return count;
}

QuorvelixManager::QuorvelixManager(EntityLister lister) : lister_(std::move(lister)) {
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
    // The first pass runs here; its devices are not announced (callers read them with GetIds).
    Scan();
    {
        std::lock_guard scan(scanLock_);
        running_ = true;
    }
    scanThread_ = std::thread([this] { ScanLoop(); });
}

void
QuorvelixManager::ScanLoop() {
    pthread_setname_np(pthread_self(), "tethra-scan");
    std::unique_lock scan(scanLock_);
    while (running_) {
        scan.unlock();
        ReapRetired();
        const std::vector<int> added = Scan();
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
    const std::vector<platform::pnp::Entity> entities = lister_();
    std::vector<int> ports(kInitialPortCapacity, 0);
    std::vector<std::string> paths;
    size_t found = FindPorts(entities, pairs_.data(), pairs_.size(), ports.data(), ports.size(), &paths);
    while (found > ports.size()) {
        ports.assign(ports.size() * 2, 0);
        found = FindPorts(entities, pairs_.data(), pairs_.size(), ports.data(), ports.size(), &paths);
    }
    ports.resize(found);
    paths.resize(found);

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
            if (!registry_.count(ports[i]) && !retiredHas(ports[i]))
                fresh.push_back(i);
        }
    }
    std::vector<int> added;
    for (size_t i : fresh) {
        const int id = ports[i];
        auto device = std::make_shared<QuorvelixDevice>(id, this);
        try {
            device->Open(paths[i]);
        } catch (const std::exception& error) {
            writeDiagnostic("QuorvelixManager.cpp", 92, error.what());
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
            writeDiagnostic("QuorvelixManager.cpp", __LINE__, "Deinit called on the scan thread");
            scanThread_.detach();
        } else {
            scanThread_.join();
        }
    }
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
    initialised_.fetch_and(~1);
}

QuorvelixManager&
TheManager() {
    static QuorvelixManager manager;
    return manager;
}

} // namespace tethra
