/*
 * The installed logger is a plain pointer swapped atomically: a layer may log from
 * any thread while the owning library installs its logger.
 */
#include "layer_log.h"

#include <atomic>
#include <new>

namespace platform {
namespace {

orvix_common::LeveledLog&
fallbackLog() noexcept {
    // Never destroyed: layers may log while the process exits. Built in static storage, so
    // nothing can fail to allocate here. No variable sets its level.
    alignas(orvix_common::LeveledLog) static unsigned char storage[sizeof(orvix_common::LeveledLog)];
    static auto* log = ::new (storage) orvix_common::LeveledLog(nullptr, LogLevel::warn);
    return *log;
}

std::atomic<orvix_common::LeveledLog*> gInstalled{nullptr};

} // namespace

orvix_common::LeveledLog&
layerLog() noexcept {
    orvix_common::LeveledLog* installed = gInstalled.load(std::memory_order_acquire);
    return installed ? *installed : fallbackLog();
}

void
setLayerLog(orvix_common::LeveledLog& log) noexcept {
    gInstalled.store(&log, std::memory_order_release);
}

} // namespace platform
