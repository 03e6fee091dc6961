/*
 * The simulated direct-mode driver's state and calls: displays listed while
 * direct mode is enabled, acquired and released with their vertical-blank
 * timers, private surfaces as shareable liborvixgfx textures, flips recorded
 * in order, events, the call log (ORVIX_DMSIM_LOG) and the dump of each
 * display's last flipped surface on release (ORVIX_DMSIM_DUMP). Every call is
 * thread-safe; only wait() blocks.
 */
#pragma once

#include "sim_config.h"
#include "sim_events.h"
#include "vblank_timer.h"

#include <orvix_gfx.h>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dmsim {

using platform::dmdriver::DisplayRecord;
using platform::dmdriver::ModeEntry;
using platform::dmdriver::Status;

/* What a display's timeline records, in nanoseconds of the monotonic clock. */
enum class TimelineKind : int { vblankSignalled = 0, vblankScheduled = 1, flip = 2 };

class Simulation {
public:
    /* Reads the configuration and opens the log named in the environment. */
    Simulation();
    ~Simulation();

    /* Releases every display and reads the environment again, as if the library had just loaded. */
    void reset();

    Status enable(uint32_t vendor, uint32_t flags);
    Status disable(uint32_t vendor, uint32_t flags);
    Status enumerate(uint32_t vendor, uint32_t* count, DisplayRecord* list, uint32_t type);
    Status modes(uint32_t displayId, uint32_t* count, ModeEntry* modes);
    Status acquire(void* device, uint32_t vendor, const DisplayRecord* record);
    Status release(uint32_t vendor, const DisplayRecord* record);
    Status setMode(uint32_t displayId, const ModeEntry* mode);
    Status createSurface(uint32_t displayId, const ModeEntry* mode, uint32_t* surfaceId, void** handle);
    Status frameEvent(uint32_t displayId, void** event);
    Status flip(uint32_t displayId, uint32_t surfaceId, uint32_t flags, void* device);
    Status queryVBlank(platform::dmdriver::VBlankQuery* query);
    Status registerVBlank(platform::dmdriver::VBlankRegistration* registration);
    Status unregisterVBlank(platform::dmdriver::VBlankUnregistration* unregistration);
    Status presentFrame(const DisplayRecord* record, void* device, uint32_t flags);
    Status wait(void* event, uint32_t timeoutMs) { return events_.wait(event, timeoutMs); }

    /* Copies up to capacity entries of a display's timeline (since its last acquire); gives the total. */
    size_t timeline(uint32_t displayId, TimelineKind kind, int64_t* out, size_t capacity);

private:
    struct VBlankSource {
        std::mutex lock;
        std::vector<void*> events;
        std::vector<int64_t> scheduled;
        std::vector<int64_t> signalled;
    };
    struct Display {
        SimDisplay config;
        uint32_t index = 0;
        bool acquired = false;
        uint32_t refreshHz = 0; // of the mode the timer runs at
        void* frameEvent = nullptr;
        std::shared_ptr<VBlankSource> vblank;
        std::unique_ptr<VBlankTimer> timer;
        std::map<uint32_t, ID3D11Texture2D*> surfaces;
        std::map<uintptr_t, void*> registrations; // registration handle -> event
        uint32_t lastFlipped = 0;
        std::vector<int64_t> flipTimes;
    };

    void load();
    void releaseAll();
    /* The configured outcome of this call of name (counting it). */
    Status configured(const char* name);
    void logLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
    Display* find(uint32_t displayId);
    /* The acquired display a record names, or null when the record is not one enumeration gave. */
    Display* findAcquired(const DisplayRecord* record);
    DisplayRecord recordOf(const Display& display) const;
    void startTimer(Display& display, uint32_t refreshHz);
    void releaseDisplay(Display& display);
    bool ensureDevice();

    std::mutex lock_;
    SimConfig config_;
    std::string configError_; // non-empty: every call fails
    bool enabled_ = false;
    std::map<std::string, uint32_t> callCounts_;
    std::vector<Display> displays_;
    EventRegistry events_;
    ID3D11Device* device_ = nullptr;
    ID3D11DeviceContext* context_ = nullptr;
    std::FILE* log_ = nullptr;
    std::string dumpFolder_;
    uint32_t nextSurface_ = 1;
    uintptr_t nextRegistration_ = 1;
};

} // namespace dmsim
