/*
 * The simulated direct-mode driver.
 */
#include "simulation.h"

#include "surface_dump.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>

namespace dmsim {

namespace dm = platform::dmdriver;

namespace {

// Converts a timer time point to integer nanoseconds since the clock's epoch, the unit every
// timeline stores.
int64_t
nanoseconds(VBlankTimer::Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// Render-target format of the surfaces for a mode's colour format code.
DXGI_FORMAT
surfaceFormat(uint32_t colourFormat) {
    // Maps the known colour format codes to texture formats. Any other code gives
    // DXGI_FORMAT_UNKNOWN, which createSurface refuses.
    switch (colourFormat) {
    case 21:
        return DXGI_FORMAT_B8G8R8A8_UNORM;
    case 22:
        return DXGI_FORMAT_B8G8R8X8_UNORM;
    case 31:
        return DXGI_FORMAT_R10G10B10A2_UNORM;
    case 32:
        return DXGI_FORMAT_R8G8B8A8_UNORM;
    case 113:
        return DXGI_FORMAT_R16G16B16A16_FLOAT;
    default:
        return DXGI_FORMAT_UNKNOWN;
    }
}

// Timelines keep the most recent entries only, so a long run cannot grow them without bound.
constexpr size_t kTimelineLimit = 1 << 20;

// Appends until the timeline holds kTimelineLimit (1,048,576) entries; any value after that is
// dropped.
void
record(std::vector<int64_t>& timeline, int64_t value) {
    if (timeline.size() < kTimelineLimit)
        timeline.push_back(value);
}

} // namespace

// Loads the configuration at construction without taking lock_, as no other thread can reach the
// object yet.
Simulation::Simulation() {
    load();
}

// Displays are released first because releaseDisplay may dump a surface through device_ and
// context_ and releases each display's textures. Only after that are the context and device
// themselves released.
Simulation::~Simulation() {
    releaseAll();
    if (context_)
        context_->Release();
    if (device_)
        device_->Release();
    if (log_)
        std::fclose(log_);
}

void
Simulation::reset() {
    // Holds lock_ across the whole teardown and reload, so no call sees a half-reset simulation.
    std::lock_guard guard(lock_);
    releaseAll();
    load();
}

void
Simulation::load() {
    // A configuration error is kept rather than thrown. The simulation continues with an empty
    // configuration, so there are no displays, and configured returns kStatusError for every
    // driver call while configError_ is set.
    configError_.clear();
    try {
        config_ = configFromEnvironment();
    } catch (const ConfigError& e) {
        configError_ = e.what();
        config_ = SimConfig{};
        std::fprintf(stderr, "dmsim: ORVIX_DMSIM=%s; every driver call fails\n", e.what());
    }
    // Direct mode starts as configured; enable and disable change it afterwards.
    enabled_ = config_.directModeEnabled;
    // Per-call counts restart, so each "after" threshold counts from this load.
    callCounts_.clear();
    displays_.clear();
    // Display state is rebuilt from scratch. index is the display's position, which recordOf puts
    // into the opaque words.
    displays_.resize(config_.displays.size());
    for (size_t i = 0; i < displays_.size(); ++i) {
        displays_[i].config = config_.displays[i];
        displays_[i].index = static_cast<uint32_t>(i);
    }
    // The call log is reopened in append mode on every load, so a reset keeps earlier lines. A
    // file that cannot be opened only turns logging off.
    if (log_)
        std::fclose(log_);
    log_ = nullptr;
    if (const char* path = std::getenv("ORVIX_DMSIM_LOG"); path && path[0]) {
        log_ = std::fopen(path, "a");
        if (!log_)
            std::fprintf(stderr, "dmsim: cannot open the call log %s\n", path);
    }
    const char* dump = std::getenv("ORVIX_DMSIM_DUMP");
    // An unset or empty folder turns off the PNG dump in releaseDisplay.
    dumpFolder_ = dump ? dump : "";
}

void
Simulation::releaseAll() {
    for (Display& display : displays_)
        if (display.acquired)
            releaseDisplay(display);
}

// Returns the status the configuration assigns to this call. The counter is read before it is
// incremented. With after = 2, the first two calls (counts 0 and 1) return kStatusOk and the third
// (count 2) returns the configured status. Calls with no configured status still count but always
// succeed.
Status
Simulation::configured(const char* name) {
    if (!configError_.empty())
        return dm::kStatusError;
    const uint32_t calls = callCounts_[name]++;
    const auto found = config_.statuses.find(name);
    if (found == config_.statuses.end() || calls < found->second.after)
        return dm::kStatusOk;
    return found->second.status;
}

// Each line is flushed at once, so the log is complete up to the last call even if the file is
// never closed.
void
Simulation::logLine(const char* format, ...) {
    if (!log_)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(log_, format, args);
    va_end(args);
    std::fputc('\n', log_);
    std::fflush(log_);
}

// Searches the displays linearly by identifier. parseConfig rejects duplicate ids, so at most one
// display matches.
Simulation::Display*
Simulation::find(uint32_t displayId) {
    for (Display& display : displays_)
        if (display.config.id == displayId)
            return &display;
    return nullptr;
}

// For example, display 0x1001 at index 0 gives the opaque words kHeadsetVendor, 0 and 0xFFFFEFFE.
DisplayRecord
Simulation::recordOf(const Display& display) const {
    // The opaque words let the driver check that a caller passes back the whole record.
    return {display.config.id, {dm::kHeadsetVendor, display.index, ~display.config.id}};
}

// Succeeds only for an acquired display whose record matches recordOf in every opaque word. A
// record carrying the right id but altered opaque words is treated as unknown.
Simulation::Display*
Simulation::findAcquired(const DisplayRecord* record) {
    if (!record)
        return nullptr;
    Display* display = find(record->displayId);
    if (!display || !display->acquired)
        return nullptr;
    const DisplayRecord expected = recordOf(*display);
    return std::equal(std::begin(expected.opaque), std::end(expected.opaque), std::begin(record->opaque))
               ? display
               : nullptr;
}

// Creates a hardware Direct3D 11 device at feature level 11_0 on first need and keeps it with its
// immediate context. On failure it returns false, and the next call tries again.
bool
Simulation::ensureDevice() {
    if (device_)
        return true;
    const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
    return D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1, D3D11_SDK_VERSION,
                             &device_, nullptr, &context_) == S_OK;
}

// Replaces any running timer with one at refreshHz. display.vblank must already exist, since the
// tick captures it; acquire creates it before the first start.
void
Simulation::startTimer(Display& display, uint32_t refreshHz) {
    if (display.timer)
        display.timer->stop();
    display.refreshHz = refreshHz;
    // The tick captures the source by shared pointer and the registry by pointer, rather than the
    // Display itself.
    std::shared_ptr<VBlankSource> source = display.vblank;
    EventRegistry* events = &events_;
    // The tick takes only the source's lock and the registry's, never lock_: release
    // stops the timer while holding lock_.
    display.timer =
        std::make_unique<VBlankTimer>(refreshHz, [source, events](VBlankTimer::Clock::time_point scheduled,
                                                                  VBlankTimer::Clock::time_point at) {
            // Each tick appends the scheduled and actual times under the source's lock, then
            // signals every event registered for this display's vertical blank.
            std::lock_guard guard(source->lock);
            record(source->scheduled, nanoseconds(scheduled));
            record(source->signalled, nanoseconds(at));
            for (void* event : source->events)
                events->signal(event);
        });
}

void
Simulation::releaseDisplay(Display& display) {
    // With a dump folder set, the last flipped surface is written as display-<hex id>.png before
    // the textures are released below. A missing surface is skipped silently, and a failed write
    // is reported on stderr.
    if (!dumpFolder_.empty() && display.lastFlipped != 0) {
        const auto surface = display.surfaces.find(display.lastFlipped);
        char name[32];
        std::snprintf(name, sizeof name, "/display-%x.png", display.config.id);
        std::string error;
        if (surface != display.surfaces.end() &&
            !writeSurfacePng(device_, context_, surface->second, dumpFolder_ + name, &error))
            std::fprintf(stderr, "dmsim: %s\n", error.c_str());
    }
    if (display.timer)
        display.timer->stop();
    display.timer.reset();
    {
        // The tick's event list is cleared under the source's lock, so a tick still running finds
        // nothing to signal once the registration events are closed.
        std::lock_guard guard(display.vblank->lock);
        display.vblank->events.clear();
    }
    // Closing wakes any thread waiting on a registration or frame event, and that wait returns an
    // error.
    for (const auto& [handle, event] : display.registrations)
        events_.close(event);
    display.registrations.clear();
    if (display.frameEvent)
        events_.close(display.frameEvent);
    display.frameEvent = nullptr;
    // The display holds one reference to each surface texture, and this drops it.
    for (const auto& [id, texture] : display.surfaces)
        texture->Release();
    display.surfaces.clear();
    display.lastFlipped = 0;
    // display.vblank is kept, so timeline still returns this acquisition's vertical-blank times
    // after release. flipTimes likewise remain until the next acquire.
    display.acquired = false;
}

/* ------------------------------------------------------------------ Calls */

Status
Simulation::enable(uint32_t vendor, uint32_t flags) {
    // The configured status is decided first, and argument checks run only when it is kStatusOk. A
    // configured failure is returned as is and leaves enabled_ unchanged; disable follows the same
    // pattern.
    std::lock_guard guard(lock_);
    Status status = configured("enable");
    if (status == dm::kStatusOk && (vendor != dm::kHeadsetVendor || flags != 0))
        status = dm::kStatusInvalidArgument;
    if (status == dm::kStatusOk)
        enabled_ = true;
    logLine("enable 0x%x status=%d", vendor, status);
    return status;
}

Status
Simulation::disable(uint32_t vendor, uint32_t flags) {
    std::lock_guard guard(lock_);
    Status status = configured("disable");
    if (status == dm::kStatusOk && (vendor != dm::kHeadsetVendor || flags != 0))
        status = dm::kStatusInvalidArgument;
    if (status == dm::kStatusOk)
        enabled_ = false;
    logLine("disable 0x%x status=%d", vendor, status);
    return status;
}

// Uses a two-step count protocol. With list null, *count receives the number available. Otherwise
// at most *count records are written and *count becomes the number written; for two displays and
// *count = 1, one record is written and *count stays 1.
Status
Simulation::enumerate(uint32_t vendor, uint32_t* count, DisplayRecord* list, uint32_t type) {
    std::lock_guard guard(lock_);
    Status status = configured("enumerate");
    if (status == dm::kStatusOk && !count)
        status = dm::kStatusInvalidArgument;
    if (status == dm::kStatusOk) {
        // Displays are in direct mode only while it is enabled for their vendor.
        const bool listed = enabled_ && vendor == dm::kHeadsetVendor && type == dm::kEnumerateEnabledDisplays;
        // With direct mode disabled, another vendor, or a type other than
        // kEnumerateEnabledDisplays, zero displays are reported with kStatusOk.
        const uint32_t available = listed ? static_cast<uint32_t>(displays_.size()) : 0;
        if (list) {
            const uint32_t written = std::min(*count, available);
            for (uint32_t i = 0; i < written; ++i)
                list[i] = recordOf(displays_[i]);
            *count = written;
        } else {
            *count = available;
        }
    }
    logLine("enumerate 0x%x status=%d", vendor, status);
    return status;
}

// Uses the same count protocol as enumerate, for the display's configured modes. The display need
// not be acquired.
Status
Simulation::modes(uint32_t displayId, uint32_t* count, ModeEntry* modes) {
    std::lock_guard guard(lock_);
    Status status = configured("modes");
    Display* display = find(displayId);
    if (status == dm::kStatusOk && !display)
        status = dm::kStatusDisplayNotFound;
    if (status == dm::kStatusOk && !count)
        status = dm::kStatusInvalidArgument;
    if (status == dm::kStatusOk && modes) {
        const uint32_t written = std::min(*count, static_cast<uint32_t>(display->config.modes.size()));
        // Every entry to be written is version-checked before any is filled. A bad version leaves
        // the caller's array and *count as passed.
        for (uint32_t i = 0; i < written && status == dm::kStatusOk; ++i)
            if (modes[i].version != dm::kModeEntryVersion)
                status = dm::kStatusInvalidArgument;
        for (uint32_t i = 0; i < written && status == dm::kStatusOk; ++i) {
            const SimMode& mode = display->config.modes[i];
            modes[i].width = mode.width;
            modes[i].height = mode.height;
            modes[i].refreshHz = mode.refreshHz;
            modes[i].colourFormat = mode.colourFormat;
        }
        if (status == dm::kStatusOk)
            *count = written;
    } else if (status == dm::kStatusOk) {
        *count = static_cast<uint32_t>(display->config.modes.size());
    }
    logLine("modes 0x%x status=%d", displayId, status);
    return status;
}

// The configured status may be one of the two acquire warnings. The argument checks still run
// after it and can replace it, for instance with kStatusAcquireAlreadyOwned when the display is
// already held.
Status
Simulation::acquire(void* device, uint32_t vendor, const DisplayRecord* record) {
    std::lock_guard guard(lock_);
    Status status = configured("acquire");
    Display* display = record ? find(record->displayId) : nullptr;
    if (status == dm::kStatusOk || status == dm::kStatusAcquireInUse ||
        status == dm::kStatusAcquireAlreadyOwned) {
        if (!device || vendor != dm::kHeadsetVendor || !record)
            status = dm::kStatusInvalidArgument;
        else if (!display || !enabled_)
            status = dm::kStatusDisplayNotFound;
        else if (display->acquired)
            status = dm::kStatusAcquireAlreadyOwned;
    }
    // The two acquire warnings leave the display usable, as on a driver that hands it over anyway.
    const bool usable = status == dm::kStatusOk || status == dm::kStatusAcquireInUse ||
                        status == dm::kStatusAcquireAlreadyOwned;
    // Only a display not yet acquired is set up. A fresh VBlankSource discards the previous
    // acquisition's vertical-blank timelines, flipTimes is cleared, and the timer starts at the
    // first configured mode's rate. parseConfig and defaultConfig give each display at least one
    // mode.
    if (usable && display && !display->acquired) {
        display->acquired = true;
        display->vblank = std::make_shared<VBlankSource>();
        display->flipTimes.clear();
        startTimer(*display, display->config.modes.front().refreshHz);
    }
    logLine("acquire 0x%x status=%d", record ? record->displayId : 0u, status);
    return status;
}

Status
Simulation::release(uint32_t vendor, const DisplayRecord* record) {
    std::lock_guard guard(lock_);
    Status status = configured("release");
    // Only a full record of an acquired display, as checked by findAcquired, releases it; a bare
    // identifier is not enough.
    Display* display = findAcquired(record);
    if (status == dm::kStatusOk && (vendor != dm::kHeadsetVendor || !display))
        status = dm::kStatusInvalidArgument;
    if (status == dm::kStatusOk)
        releaseDisplay(*display);
    logLine("release 0x%x status=%d", record ? record->displayId : 0u, status);
    return status;
}

Status
Simulation::setMode(uint32_t displayId, const ModeEntry* mode) {
    std::lock_guard guard(lock_);
    Status status = configured("set-mode");
    Display* display = find(displayId);
    const SimMode* listed = nullptr;
    // A mode matches on width, height and colour format. refreshHz is taken from the configured
    // entry rather than the caller's, and when several entries match, the last one wins.
    if (display && mode)
        for (const SimMode& candidate : display->config.modes)
            if (candidate.width == mode->width && candidate.height == mode->height &&
                candidate.colourFormat == mode->colourFormat)
                listed = &candidate;
    if (status == dm::kStatusOk && (!display || !display->acquired))
        status = dm::kStatusDisplayNotFound;
    else if (status == dm::kStatusOk && (!listed || mode->version != dm::kModeEntryVersion))
        status = dm::kStatusInvalidArgument;
    // The timer restarts only when the matched rate differs from the current one. A display
    // ticking at 90 Hz that selects a listed 90 Hz mode keeps its tick schedule unbroken.
    if (status == dm::kStatusOk && listed->refreshHz != display->refreshHz)
        startTimer(*display, listed->refreshHz);
    logLine("set-mode 0x%x %ux%u status=%d", displayId, mode ? mode->width : 0u, mode ? mode->height : 0u,
            status);
    return status;
}

Status
Simulation::createSurface(uint32_t displayId, const ModeEntry* mode, uint32_t* surfaceId, void** handle) {
    std::lock_guard guard(lock_);
    Status status = configured("create-surface");
    Display* display = find(displayId);
    if (status == dm::kStatusOk && (!display || !display->acquired))
        status = dm::kStatusDisplayNotFound;
    else if (status == dm::kStatusOk && (!mode || !surfaceId || !handle || mode->width == 0 ||
                                         mode->height == 0 || mode->width > 16384 || mode->height > 16384 ||
                                         surfaceFormat(mode->colourFormat) == DXGI_FORMAT_UNKNOWN))
        status = dm::kStatusInvalidArgument;
    ID3D11Texture2D* texture = nullptr;
    // The Direct3D device is created only at the first surface request, so runs that never create
    // a surface need none.
    if (status == dm::kStatusOk && !ensureDevice())
        status = dm::kStatusError;
    if (status == dm::kStatusOk) {
        D3D11_TEXTURE2D_DESC desc{};
        desc.Width = mode->width;
        desc.Height = mode->height;
        desc.MipLevels = 1;
        desc.ArraySize = 1;
        desc.Format = surfaceFormat(mode->colourFormat);
        desc.SampleDesc = {1, 0};
        desc.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
        // The shared flag is what makes GetSharedHandle below succeed, and that handle is what the
        // caller receives.
        desc.MiscFlags = D3D11_RESOURCE_MISC_SHARED;
        IDXGIResource* resource = nullptr;
        HANDLE shared = nullptr;
        // The three steps stop at the first failure. Whichever of the texture and resource were
        // obtained are released below, so a failed creation keeps nothing.
        if (device_->CreateTexture2D(&desc, nullptr, &texture) != S_OK ||
            texture->QueryInterface(__uuidof(IDXGIResource), reinterpret_cast<void**>(&resource)) != S_OK ||
            resource->GetSharedHandle(&shared) != S_OK)
            status = dm::kStatusError;
        if (resource)
            resource->Release();
        if (status == dm::kStatusOk) {
            *surfaceId = nextSurface_++;
            *handle = shared;
            // Surface ids come from one counter shared by all displays. The display's map owns the
            // texture reference until releaseDisplay.
            display->surfaces.emplace(*surfaceId, texture);
            // Publishes the new texture to the threads that open the handle.
            context_->Flush();
        } else if (texture) {
            texture->Release();
        }
    }
    if (status == dm::kStatusOk)
        logLine("create-surface 0x%x %u", displayId, *surfaceId);
    else
        logLine("create-surface-failed 0x%x status=%d", displayId, status);
    return status;
}

Status
Simulation::frameEvent(uint32_t displayId, void** event) {
    std::lock_guard guard(lock_);
    Status status = configured("frame-event");
    Display* display = find(displayId);
    if (status == dm::kStatusOk && (!display || !display->acquired))
        status = dm::kStatusDisplayNotFound;
    else if (status == dm::kStatusOk && !event)
        status = dm::kStatusInvalidArgument;
    if (status == dm::kStatusOk) {
        // The frame event is created once per acquisition. The same handle is returned on every
        // call until release closes it.
        if (!display->frameEvent)
            display->frameEvent = events_.create();
        *event = display->frameEvent;
    }
    logLine("frame-event 0x%x status=%d", displayId, status);
    return status;
}

Status
Simulation::flip(uint32_t displayId, uint32_t surfaceId, uint32_t flags, void* device) {
    std::lock_guard guard(lock_);
    Status status = configured("flip");
    Display* display = find(displayId);
    if (status == dm::kStatusOk && (!display || !display->acquired))
        status = dm::kStatusDisplayNotFound;
    else if (status == dm::kStatusOk && (!device || !display->surfaces.count(surfaceId)))
        status = dm::kStatusInvalidArgument;
    if (status != dm::kStatusOk) {
        logLine("flip-failed 0x%x %u status=%d", displayId, surfaceId, status);
        return status;
    }
    (void)flags;
    // lastFlipped selects the surface dumped at release. The flip time is recorded and the frame
    // event, if one was requested, is signalled; flags are ignored.
    display->lastFlipped = surfaceId;
    record(display->flipTimes, nanoseconds(VBlankTimer::Clock::now()));
    if (display->frameEvent)
        events_.signal(display->frameEvent);
    logLine("flip 0x%x %u", displayId, surfaceId);
    return status;
}

Status
Simulation::queryVBlank(dm::VBlankQuery* query) {
    std::lock_guard guard(lock_);
    Status status = configured("vblank-query");
    // Only validates the query's version and display. No field of query is written, and the
    // display need not be acquired.
    Display* display = query ? find(query->displayId) : nullptr;
    if (status == dm::kStatusOk && (!query || query->version != dm::kVBlankQueryVersion))
        status = dm::kStatusInvalidArgument;
    else if (status == dm::kStatusOk && !display)
        status = dm::kStatusDisplayNotFound;
    logLine("vblank-query 0x%x status=%d", query ? query->displayId : 0u, status);
    return status;
}

Status
Simulation::registerVBlank(dm::VBlankRegistration* registration) {
    std::lock_guard guard(lock_);
    Status status = configured("vblank-register");
    Display* display = registration ? find(registration->displayId) : nullptr;
    if (status == dm::kStatusOk && (!registration || registration->version != dm::kVBlankRegistrationVersion))
        status = dm::kStatusInvalidArgument;
    else if (status == dm::kStatusOk && (!display || !display->acquired))
        status = dm::kStatusDisplayNotFound;
    // The registration handle comes from its own counter and is separate from the event handle, so
    // unregistration looks it up by registration handle alone.
    if (status == dm::kStatusOk) {
        void* event = events_.create();
        const uintptr_t handle = nextRegistration_++;
        display->registrations.emplace(handle, event);
        {
            // The event list changes under the source's lock because the timer thread reads it on
            // every tick.
            std::lock_guard sourceGuard(display->vblank->lock);
            display->vblank->events.push_back(event);
        }
        registration->event = event;
        registration->registration = reinterpret_cast<void*>(handle);
    }
    logLine("vblank-register 0x%x status=%d", registration ? registration->displayId : 0u, status);
    return status;
}

Status
Simulation::unregisterVBlank(dm::VBlankUnregistration* unregistration) {
    std::lock_guard guard(lock_);
    Status status = configured("vblank-unregister");
    Display* owner = nullptr;
    const uintptr_t handle = unregistration ? reinterpret_cast<uintptr_t>(unregistration->registration) : 0;
    // The registration handle is searched across all displays, so the caller need not name the
    // display. An unknown handle fails with kStatusInvalidArgument.
    for (Display& display : displays_)
        if (display.registrations.count(handle))
            owner = &display;
    if (status == dm::kStatusOk &&
        (!unregistration || unregistration->version != dm::kVBlankUnregistrationVersion || !owner))
        status = dm::kStatusInvalidArgument;
    if (status == dm::kStatusOk) {
        void* event = owner->registrations[handle];
        owner->registrations.erase(handle);
        {
            std::lock_guard sourceGuard(owner->vblank->lock);
            auto& events = owner->vblank->events;
            // The event is removed from the tick's list before close, so the timer stops
            // signalling it. close then wakes its waiters with an error.
            events.erase(std::remove(events.begin(), events.end(), event), events.end());
        }
        events_.close(event);
    }
    logLine("vblank-unregister 0x%x status=%d", owner ? owner->config.id : 0u, status);
    return status;
}

Status
Simulation::presentFrame(const DisplayRecord* record, void* device, uint32_t flags) {
    std::lock_guard guard(lock_);
    Status status = configured("present-frame");
    // Validates only the device and a full record of an acquired display. flags are logged and
    // otherwise unused.
    if (status == dm::kStatusOk && (!device || !findAcquired(record)))
        status = dm::kStatusInvalidArgument;
    logLine("present-frame 0x%x %u status=%d", record ? record->displayId : 0u, flags, status);
    return status;
}

// Returns the full length of the chosen timeline and copies at most capacity entries into out;
// with out null, only the length is reported. For example, 500 recorded flips and a capacity of
// 100 copy the first 100 entries and return 500.
size_t
Simulation::timeline(uint32_t displayId, TimelineKind kind, int64_t* out, size_t capacity) {
    std::lock_guard guard(lock_);
    Display* display = find(displayId);
    // A display never acquired has no source yet, so it reports an empty timeline.
    if (!display || !display->vblank)
        return 0;
    // The timeline is copied under the locks before any use. The vertical-blank timelines, which
    // the timer thread writes under the source's lock, are therefore read consistently.
    std::vector<int64_t> copy;
    if (kind == TimelineKind::flip) {
        copy = display->flipTimes;
    } else {
        std::lock_guard sourceGuard(display->vblank->lock);
        copy =
            kind == TimelineKind::vblankScheduled ? display->vblank->scheduled : display->vblank->signalled;
    }
    if (out)
        std::copy_n(copy.begin(), std::min(capacity, copy.size()), out);
    return copy.size();
}

} // namespace dmsim
