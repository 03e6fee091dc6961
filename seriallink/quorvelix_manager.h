/*
 * The library-wide device manager: asks its prober for headset ports, opens a
 * device for each, keeps them in a registry keyed by device id, rescans every
 * second for new ports, retires devices whose I/O fails, and runs transactions
 * for the exported interface.
 *
 * Threads: the callers' threads (Init, Deinit, GetIds, Execute), one scan
 * thread, and one I/O thread per device. The registry lock is held only to
 * look up, add and remove devices, never while a callback runs or while
 * anyone is joined.
 */
#pragma once

#include "port_prober.h"
#include "quorvelix_device.h"
#include "transaction.h"
#include "tethra.h"
#include "unsolicited_lines.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tethra {

class QuorvelixManager {
public:
    /* The lister is asked on every scan; by default udev and TETHRA_PORTS. */
    explicit QuorvelixManager(EntityLister lister = listHeadsetPortEntities);
    ~QuorvelixManager();

    /* Starts the link: a first scan on this thread, then the scan thread. A second Init does nothing.
     * Throws when the first scan or the scan thread's start fails; the manager is then as before. */
    void Init(const vid_pid_pair_t* pairs,
              size_t count,
              Tethra::MessageCallback message,
              Tethra::MessageTextCallback messageText,
              Tethra::ConnectedCallback connected,
              Tethra::DisconnectedCallback disconnected,
              Tethra::ImuCallback imu,
              Tethra::IpdCallback ipd);
    void Deinit();

    void GetIds(std::vector<int>& ids);
    size_t GetIds(int* ids, size_t capacity);
    /* Queues the transaction on the device and waits for it to end; false when no running device has the id.
     */
    bool Execute(int id, Transaction::BaseTransaction& transaction);

    /* Called by a failing device on its own I/O thread. */
    void OnDeviceFailed(int id, QuorvelixDevice* device);

    const UnsolicitedCallbacks& Callbacks() const { return callbacks_; }
    const std::chrono::steady_clock::time_point& InitTime() const { return initTime_; }

private:
    std::vector<int> Scan();
    void ScanLoop();
    void ReapRetired();
    void CloseAllDevices();

    PortProber prober_;
    std::map<int, std::shared_ptr<QuorvelixDevice>> registry_;
    // Failed devices wait here until another thread joins their I/O thread.
    std::vector<std::shared_ptr<QuorvelixDevice>> retired_;
    std::mutex registryLock_;
    UnsolicitedCallbacks callbacks_;
    std::thread scanThread_;
    std::mutex scanLock_;
    std::condition_variable scanWake_;
    bool running_ = false; // guarded by scanLock_
    std::atomic<int> initialised_{0};
    std::mutex lifecycleLock_; // Init and Deinit run one at a time
    std::vector<vid_pid_pair_t> pairs_;
    std::chrono::steady_clock::time_point initTime_{};
    Tethra::ConnectedCallback connected_ = nullptr;
    Tethra::DisconnectedCallback disconnected_ = nullptr;
};

/* The one manager of the process, behind the exported functions; made on first use. */
QuorvelixManager& libraryManager();

} // namespace tethra
