/*
 * The binary interface between the direct-mode driver layer and a driver
 * library: the one exported query function, the ids of the entry points it
 * hands out, their signatures, the records they exchange and the statuses they
 * return. Records are laid out byte for byte as the driver reads and writes
 * them; every call returns 0 on success and a negative status otherwise.
 */
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::dmdriver {

using Status = int32_t;

/* Statuses a driver returns; any other negative value is passed on as it is. */
inline constexpr Status kStatusOk = 0;
inline constexpr Status kStatusError = -1;
inline constexpr Status kStatusInvalidArgument = -5;
inline constexpr Status kStatusNotSupported = -104;
inline constexpr Status kStatusDisplayNotFound = -150;
inline constexpr Status kStatusWaitTimedOut = 0x102; // positive: not an error, the event stayed unsignalled
/* Acquire statuses a caller may treat as "the display is usable anyway". */
inline constexpr Status kStatusAcquireInUse = -208;
inline constexpr Status kStatusAcquireAlreadyOwned = -214;

/* The vendor every enable, disable, enumerate and acquire call names. */
inline constexpr uint32_t kHeadsetVendor = 0x475A;
/* Enumeration type asking for the displays currently in direct mode. */
inline constexpr uint32_t kEnumerateEnabledDisplays = 1;
/* Flip flag the runtime passes: show the surface at the next vertical blank. */
inline constexpr uint32_t kFlipAtVerticalBlank = 2;

/* A direct-mode display as enumeration returns it; only the first field means
 * anything to the caller, the rest goes back to the driver unchanged. */
struct DisplayRecord {
    uint32_t displayId;
    uint32_t opaque[3];
};
static_assert(sizeof(DisplayRecord) == 16);

inline constexpr uint32_t kModeEntryVersion = 0x00010020; // size 32, version 1
/* One display mode, filled by the driver; the caller sets version first. */
struct ModeEntry {
    uint32_t version;
    uint32_t width;
    uint32_t height;
    uint32_t refreshHz;
    uint32_t reserved0;
    uint32_t colourFormat;
    uint32_t reserved1[2];
};
static_assert(sizeof(ModeEntry) == 32);
static_assert(offsetof(ModeEntry, width) == 4 && offsetof(ModeEntry, height) == 8);
static_assert(offsetof(ModeEntry, colourFormat) == 20);

inline constexpr uint32_t kVBlankQueryVersion = 0x0001000C; // size 12, version 1
/* Asks whether a display delivers vertical-blank events. */
struct VBlankQuery {
    uint32_t version;
    uint32_t displayId;
    uint32_t reserved;
};
static_assert(sizeof(VBlankQuery) == 12);

inline constexpr uint32_t kVBlankRegistrationVersion = 0x00020038; // size 56, version 2
inline constexpr uint32_t kVBlankTimeoutMs = 30000;
inline constexpr uint64_t kVBlankCookie = 0xABCD1234;
/* Registers for a display's vertical-blank event; the driver fills the event
 * and registration handles. */
struct VBlankRegistration {
    uint32_t version;
    uint32_t displayId;
    uint32_t timeoutMs;
    uint32_t reserved0;
    uint64_t cookie;
    void* event;        // out: signalled at every vertical blank
    void* registration; // out: passed back to unregister
    uint8_t reserved1[16];
};
static_assert(sizeof(VBlankRegistration) == 56);
static_assert(offsetof(VBlankRegistration, cookie) == 16 && offsetof(VBlankRegistration, event) == 24);
static_assert(offsetof(VBlankRegistration, registration) == 32);

inline constexpr uint32_t kVBlankUnregistrationVersion = 0x00010010; // size 16, version 1
struct VBlankUnregistration {
    uint32_t version;
    uint32_t reserved;
    void* registration;
};
static_assert(sizeof(VBlankUnregistration) == 16);
static_assert(offsetof(VBlankUnregistration, registration) == 8);

/* Ids the query function is asked for. */
enum class Entry : uint32_t {
    enableDirectMode = 1,
    disableDirectMode,
    enumerateDisplays,
    getDisplayModes,
    acquireDisplay,
    releaseDisplay,
    setDisplayMode,
    createSurface,
    getFrameEvent,
    flip,
    queryVBlank,
    registerVBlank,
    unregisterVBlank,
    presentFrame,
    waitEvent,
};

/* The symbol a driver library exports: the entry point for id, or null. */
inline constexpr const char* kQuerySymbol = "orvix_dm_query_interface";
using QueryFunction = void* (*)(uint32_t id);

using EnableDirectModeFn = Status (*)(uint32_t vendor, uint32_t flags);
using DisableDirectModeFn = Status (*)(uint32_t vendor, uint32_t flags);
/* list null: *count becomes the number of displays; otherwise up to *count records are written. */
using EnumerateDisplaysFn = Status (*)(uint32_t vendor, uint32_t* count, DisplayRecord* list, uint32_t type);
/* modes null: *count becomes the number of modes; otherwise up to *count entries are filled. */
using GetDisplayModesFn = Status (*)(uint32_t displayId, uint32_t* count, ModeEntry* modes);
using AcquireDisplayFn = Status (*)(void* device, uint32_t vendor, const DisplayRecord* display);
using ReleaseDisplayFn = Status (*)(uint32_t vendor, const DisplayRecord* display);
using SetDisplayModeFn = Status (*)(uint32_t displayId, const ModeEntry* mode);
/* Creates a surface of the entry's size and colour format; gives its id and a shareable texture handle. */
using CreateSurfaceFn = Status (*)(uint32_t displayId,
                                   const ModeEntry* mode,
                                   uint32_t* surfaceId,
                                   void** sharedHandle);
using GetFrameEventFn = Status (*)(uint32_t displayId, void** event);
using FlipFn = Status (*)(uint32_t displayId, uint32_t surfaceId, uint32_t flags, void* device);
using QueryVBlankFn = Status (*)(VBlankQuery* query);
using RegisterVBlankFn = Status (*)(VBlankRegistration* registration);
using UnregisterVBlankFn = Status (*)(VBlankUnregistration* unregistration);
using PresentFrameFn = Status (*)(const DisplayRecord* display, void* device, uint32_t flags);
/* kStatusOk when the event was signalled, kStatusWaitTimedOut after timeoutMs, an error for an
 * unknown or closed event (a display's events close when it is released, which wakes waiters). */
using WaitEventFn = Status (*)(void* event, uint32_t timeoutMs);

} // namespace platform::dmdriver
