/*
 * Registry initialisation and freeing. initHeadsets and freeHeadsets
 * serialise on one mutex, which is never held while a host callback runs.
 */
#include "api/headsets.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "api/errors.h"
#include "api/headset_fill.h"
#include "api/log.h"
#include "api/notifications.h"
#include "api/reconnect.h"
#include "api/registry.h"
#include "directmode/direct_mode.h"

namespace orvix {
namespace {

std::mutex gInitMutex;

/* What initialisation reports once its lock is released. */
struct Reports {
    std::vector<std::pair<int, const char*>> callbacks;
    const char* lastErrorAfterCallbacks = nullptr;
};

int
initLocked(Reports& reports) {
    setLastError(kNoError);
    Registry& registry = Registry::instance();
    if (!registry.empty()) {
        setLastError(kAlreadyInitialized);
        reports.callbacks.emplace_back(-1, kAlreadyInitialized);
        return 1;
    }

    static const vid_pid_pair_t kPairs[2] = {{"VID_1D6B", "PID_0008"}, {"VID_1D6B", "PID_0009"}};
    Tethra::Init(kPairs, 2, nullptr, nullptr, onConnected, onDisconnected, onImuSample, onIpdChanged);
    std::vector<int> ids;
    Tethra::GetIds(ids);

    PanelSource source;
    source.directMode = settleDirectMode();
    if (source.directMode) {
        enumerateDirectModeDisplays(); // the panels are named after the eyes, not these displays
    } else {
        source.displays = headsetDisplayList();
    }

    const auto found = registry.registerFound(ids);
    for (size_t i = 0; i < found.size(); ++i) {
        fillRecord(static_cast<int>(i), found[i].first, *found[i].second, source,
                   hasErrorCallback() ? &reports.callbacks : nullptr);
    }

    if (registry.empty()) {
        reports.callbacks.emplace_back(-1, kNotFound);
        reports.lastErrorAfterCallbacks = kNotFound;
        return -1;
    }
    return 0;
}

} // namespace

int
initHeadsets() {
    Reports reports;
    int result = -1;
    {
        std::lock_guard lock(gInitMutex);
        try {
            result = initLocked(reports);
        } catch (const std::exception& e) {
            // Out of memory or a failing link: report what the registry holds now.
            log().printf(LogLevel::error, "orvix: initHMDDevices: %s", e.what());
            result = Registry::instance().empty() ? -1 : 0;
            if (result < 0) {
                reports.callbacks.emplace_back(-1, kNotFound);
                reports.lastErrorAfterCallbacks = kNotFound;
            }
        }
    }
    for (const auto& [index, text] : reports.callbacks) {
        callErrorCallback(index, text);
    }
    if (reports.lastErrorAfterCallbacks) {
        setLastError(reports.lastErrorAfterCallbacks);
    }
    return result;
}

void
freeHeadsets() {
    std::lock_guard lock(gInitMutex);
    // The link's Deinit ends a fill's transaction in flight, so the worker is joined after it.
    ReconnectWorker::instance().beginStop();
    ::Deinit();
    ReconnectWorker::instance().finishStop();
    Registry::instance().clear();
}

size_t
headsetCount() {
    return Registry::instance().count();
}

} // namespace orvix
