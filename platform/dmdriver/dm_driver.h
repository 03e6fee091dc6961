/*
 * The direct-mode driver layer: finds the driver library named in
 * ORVIX_DMDRIVER, resolves every entry point through its query function and
 * offers them as plain C++ calls. There is no default library: without the
 * variable, or when the library or any entry point is missing, there is no
 * driver, the failure is logged, and direct mode stays off.
 */
#pragma once

#include "dm_abi.h"
#include "orvix_common/leveled_log.h"

#include <memory>
#include <string>

namespace platform::dmdriver {

/* A loaded driver. Calls are thread-safe as far as the driver's are (the simulated
 * driver serialises them); none blocks except waitEvent. The library stays loaded for
 * the life of the process, because handles and threads it hands out live in it. */
class Driver {
public:
    /* The driver named in ORVIX_DMDRIVER, loaded once per process; null (logged to log
     * when the variable is set) when there is none. */
    static std::shared_ptr<Driver> fromEnvironment(orvix_common::LeveledLog& log);
    /* The driver library at path, loaded once per path; null with the reason logged. */
    static std::shared_ptr<Driver> load(const std::string& path, orvix_common::LeveledLog& log);

    Status enableDirectMode() const { return enable_(kHeadsetVendor, 0); }
    Status disableDirectMode() const { return disable_(kHeadsetVendor, 0); }
    Status displayCount(uint32_t* count) const {
        return enumerate_(kHeadsetVendor, count, nullptr, kEnumerateEnabledDisplays);
    }
    Status enumerateDisplays(uint32_t* count, DisplayRecord* list) const {
        return enumerate_(kHeadsetVendor, count, list, kEnumerateEnabledDisplays);
    }
    Status modeCount(uint32_t displayId, uint32_t* count) const { return modes_(displayId, count, nullptr); }
    Status displayModes(uint32_t displayId, uint32_t* count, ModeEntry* modes) const {
        return modes_(displayId, count, modes);
    }
    Status acquireDisplay(void* device, const DisplayRecord& display) const {
        return acquire_(device, kHeadsetVendor, &display);
    }
    Status releaseDisplay(const DisplayRecord& display) const { return release_(kHeadsetVendor, &display); }
    Status setDisplayMode(uint32_t displayId, const ModeEntry& mode) const {
        return setMode_(displayId, &mode);
    }
    Status
    createSurface(uint32_t displayId, const ModeEntry& mode, uint32_t* surfaceId, void** handle) const {
        return createSurface_(displayId, &mode, surfaceId, handle);
    }
    Status frameEvent(uint32_t displayId, void** event) const { return frameEvent_(displayId, event); }
    Status flip(uint32_t displayId, uint32_t surfaceId, void* device) const {
        return flip_(displayId, surfaceId, kFlipAtVerticalBlank, device);
    }
    Status queryVBlank(VBlankQuery& query) const { return queryVBlank_(&query); }
    Status registerVBlank(VBlankRegistration& registration) const { return registerVBlank_(&registration); }
    Status unregisterVBlank(VBlankUnregistration& unregistration) const {
        return unregisterVBlank_(&unregistration);
    }
    Status presentFrame(const DisplayRecord& display, void* device, uint32_t flags) const {
        return presentFrame_(&display, device, flags);
    }
    /* Blocks the calling thread up to timeoutMs for an event the driver handed out. */
    Status waitEvent(void* event, uint32_t timeoutMs) const { return waitEvent_(event, timeoutMs); }

    const std::string& path() const { return path_; }

private:
    Driver() = default;
    /* False (with the missing entry's id in *missing) unless every entry point resolves. */
    bool resolve(QueryFunction query, uint32_t* missing);

    std::string path_;
    EnableDirectModeFn enable_ = nullptr;
    DisableDirectModeFn disable_ = nullptr;
    EnumerateDisplaysFn enumerate_ = nullptr;
    GetDisplayModesFn modes_ = nullptr;
    AcquireDisplayFn acquire_ = nullptr;
    ReleaseDisplayFn release_ = nullptr;
    SetDisplayModeFn setMode_ = nullptr;
    CreateSurfaceFn createSurface_ = nullptr;
    GetFrameEventFn frameEvent_ = nullptr;
    FlipFn flip_ = nullptr;
    QueryVBlankFn queryVBlank_ = nullptr;
    RegisterVBlankFn registerVBlank_ = nullptr;
    UnregisterVBlankFn unregisterVBlank_ = nullptr;
    PresentFrameFn presentFrame_ = nullptr;
    WaitEventFn waitEvent_ = nullptr;
};

/* The short name of a status for messages ("ok", "invalid argument", ...; "status" for unknown ones). */
const char* statusName(Status status) noexcept;

} // namespace platform::dmdriver
