/*
 * The connect and disconnect notifications: the registry's lists follow the
 * link's devices, and a headset that arrives is filled by the reconnect worker.
 */
#include "api/log.h"
#include "api/notifications.h"
#include "api/reconnect.h"
#include "api/registry.h"

#include <memory>
#include <string>

namespace orvix {

void
onConnected(int deviceId) {
    try {
        if (Registry::instance().add(deviceId, std::make_shared<HMDRecord>()) >= 0) {
            ReconnectWorker::instance().headsetArrived(deviceId);
        }
    } catch (const std::exception& e) {
        // Out of memory or no thread for the worker: the headset stays blank (or unregistered)
        // until the next initialisation.
        log().printf(LogLevel::error, "orvix: headset COM%d: %s", deviceId, e.what());
    }
}

void
onDisconnected(int deviceId) {
    const std::shared_ptr<HMDRecord> removed = Registry::instance().remove(deviceId);
    if (!removed) {
        return;
    }
    bool streaming = false;
    std::string sn;
    try {
        Registry::instance().update(*removed, [&](HMDRecord& r) {
            streaming = r.imuStreaming;
            sn = r.ident.sn;
        });
        ReconnectWorker::instance().headsetLeft(deviceId, streaming, sn);
    } catch (const std::exception& e) {
        log().printf(LogLevel::error, "orvix: headset COM%d: %s", deviceId, e.what());
    }
}

} // namespace orvix
