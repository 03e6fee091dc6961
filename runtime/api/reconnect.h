/*
 * Bringing a returning headset back whole. The scan thread announces a headset
 * plugged in after initialisation; it is registered at once with a blank
 * record, and this worker then fills the record (identity, IPD, panel
 * pairing) on a thread of its own, so the scan thread never waits for a
 * transaction. A headset that had its orientation stream on when it left gets
 * the stream switched on again once it is back (matched by serial number, or
 * by device id when it has none).
 */
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "api/registry.h"

namespace orvix {

class ReconnectWorker {
public:
    static ReconnectWorker& instance();

    /* From the disconnect notification: remembers a headset that left with its stream on. */
    void headsetLeft(int deviceId, bool streaming, const std::string& sn);
    /* From the connect notification: queues the fill of a headset just registered. Never blocks
     * on the link; starts the worker thread when it is not running. */
    void headsetArrived(int deviceId);

    /* Shutdown in two steps around the link's Deinit, which ends a transaction in flight:
     * beginStop drops the queued fills and tells the thread to end; finishStop joins it and
     * forgets the remembered streams. Called by freeHMDDevices only. */
    void beginStop();
    void finishStop();

private:
    ReconnectWorker() = default;
    struct Departed {
        int deviceId;
        std::string sn;
    };

    void run();
    void restore(int deviceId);
    /* Takes the remembered stream of the headset that came back as deviceId with serial sn. */
    bool takeStreamingEntry(int deviceId, const std::string& sn);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<int> queue_;
    std::vector<Departed> streaming_; // headsets that left with their stream on
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace orvix
