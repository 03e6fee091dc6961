/*
 * The reconnect worker. Its thread is started on the first arrival and
 * joined by freeHMDDevices; its fills run with no lock of ours held.
 */
#include "api/reconnect.h"

#include <algorithm>

#include <pthread.h>

#include "api/headset_fill.h"
#include "api/log.h"
#include "directmode/direct_mode.h"

namespace orvix {
namespace {

// Remembered streams of headsets that never come back are dropped beyond this many.
constexpr size_t kMaxRemembered = 16;

} // namespace

ReconnectWorker&
ReconnectWorker::instance() {
    // Never destroyed, like the registry: link threads may still notify while the process unloads.
    static auto* worker = new ReconnectWorker();
    return *worker;
}

void
ReconnectWorker::headsetLeft(int deviceId, bool streaming, const std::string& sn) {
    if (!streaming) {
        return;
    }
    std::lock_guard lock(mutex_);
    if (streaming_.size() == kMaxRemembered) {
        streaming_.erase(streaming_.begin());
    }
    streaming_.push_back({deviceId, sn});
}

void
ReconnectWorker::headsetArrived(int deviceId) {
    std::lock_guard lock(mutex_);
    if (stopping_) {
        return;
    }
    queue_.push_back(deviceId);
    if (!thread_.joinable()) {
        thread_ = std::thread([this] {
            pthread_setname_np(pthread_self(), "orvix-reconnect");
            run();
        });
    }
    wake_.notify_one();
}

void
ReconnectWorker::beginStop() {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
    wake_.notify_one();
}

void
ReconnectWorker::finishStop() {
    std::thread thread;
    {
        std::lock_guard lock(mutex_);
        thread = std::move(thread_);
    }
    if (thread.joinable()) {
        thread.join();
    }
    std::lock_guard lock(mutex_);
    streaming_.clear();
    stopping_ = false;
}

void
ReconnectWorker::run() {
    for (;;) {
        int deviceId = 0;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) {
                return;
            }
            deviceId = queue_.front();
            queue_.pop_front();
        }
        try {
            restore(deviceId);
        } catch (const std::exception& e) {
            // The headset stays registered with what was filled so far.
            log().printf(LogLevel::warn, "orvix: headset COM%d came back, but %s", deviceId, e.what());
        }
    }
}

void
ReconnectWorker::restore(int deviceId) {
    const std::shared_ptr<HMDRecord> record = Registry::instance().recordOf(deviceId);
    if (!record) {
        return; // gone again before its turn
    }
    PanelSource source;
    source.directMode = directModeActive();
    if (!source.directMode) {
        source.displays = headsetDisplayList();
    }
    fillRecord(-1, deviceId, *record, source, nullptr);

    std::string sn;
    Registry::instance().update(*record, [&](HMDRecord& r) { sn = r.ident.sn; });
    log().printf(LogLevel::info, "orvix: headset COM%d (%s) registered again", deviceId, sn.c_str());
    if (!takeStreamingEntry(deviceId, sn)) {
        return;
    }
    if (Tethra::Imu(deviceId, true, false, false)) {
        Registry::instance().update(*record, [](HMDRecord& r) { r.imuStreaming = true; });
    } else {
        log().printf(LogLevel::warn, "orvix: headset COM%d: its orientation stream did not switch on again",
                     deviceId);
    }
}

bool
ReconnectWorker::takeStreamingEntry(int deviceId, const std::string& sn) {
    std::lock_guard lock(mutex_);
    const auto it = std::find_if(streaming_.begin(), streaming_.end(), [&](const Departed& d) {
        return sn.empty() || d.sn.empty() ? d.deviceId == deviceId : d.sn == sn;
    });
    if (it == streaming_.end()) {
        return false;
    }
    streaming_.erase(it);
    return true;
}

} // namespace orvix
