/*
 * The display layer: the active outputs of the machine (device name, monitor
 * name, target id, desktop rectangle), the EDID of an output, its current
 * settings, and applying new settings. Two backends sit behind it, chosen once
 * per process: X11 RandR, or a simulated display set read from the JSON file
 * named by ORVIX_DISPLAYS. No platform header leaks through this file.
 */
#pragma once

#include "rect.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::display {

/* Results of applying settings, with the numbers of the Windows display-change call,
 * which the runtime hands to its hosts unchanged. */
inline constexpr int kChangeSuccessful = 0;
inline constexpr int kChangeFailed = -1;

using Rect = platform::Rect;

/* Settings as the desktop sees them: width and height are those of the turned image,
 * so a 2560 x 1440 panel at a quarter turn reports 1440 x 2560. */
struct Settings {
    int32_t width = 0;
    int32_t height = 0;
    int32_t orientation = 0; // quarter turns, Windows values: 0 landscape, 1 = 90, 2 = 180, 3 = 270 degrees
    int32_t bitsPerPixel = 0;
    int32_t frequency = 0; // Hz; 0 when the platform does not know (the hardware's default)
};

struct Output {
    std::string device;       // name the other calls take, e.g. "\\.\DISPLAY2" or "DP-1"
    std::string friendlyName; // monitor name; from the EDID when the platform gives no other; may be empty
    uint32_t targetId = 0;
    Rect rect;
};

/* One source of displays. Every operation may be called from any thread; each backend
 * serialises its own calls. None of them blocks for long or throws. */
class Backend {
public:
    virtual ~Backend() = default;

    /* Active outputs (those showing part of the desktop), in the platform's order. */
    virtual std::vector<Output> outputs() = 0;
    /* Device name of the primary output; empty when there is no output. */
    virtual std::string primaryDevice() = 0;
    /* The EDID bytes of an output as the platform holds them (not checked); empty when it has none. */
    virtual std::vector<uint8_t> edid(const std::string& device) = 0;
    /* Current settings, or nothing when the device is unknown or cannot report them. */
    virtual std::optional<Settings> currentSettings(const std::string& device) = 0;
    /* Applies all of `settings` at once, for the life of the session (nothing is persisted).
     * The width and height turned back by the orientation, and the frequency, must be a mode
     * of the output; a frequency of 0 or 1 takes the output's default for that size. Returns
     * kChangeSuccessful, or kChangeFailed with nothing changed. */
    virtual int apply(const std::string& device, const Settings& settings) = 0;
};

/* The process's backend, chosen at the first call: the simulated set when ORVIX_DISPLAYS
 * is set and not empty (an unreadable or invalid file gives an empty set and one line on
 * standard error), else RandR when an X display with RandR 1.2 or later can be opened,
 * else an empty set. */
Backend& activeBackend();

/* Replaces the process's backend (tests only; no call may be running). Null makes the next
 * activeBackend() choose again, from the environment as it is then. */
void replaceActiveBackend(std::unique_ptr<Backend> backend);

/* A copy of this layer that follows another: activeBackend() returns source() instead of a
 * backend of its own. Each shared library of the process carries its own copy of the layer,
 * and the simulated set lives in one copy's memory; the library that applies display settings
 * lends its activeBackend this way, so every library sees one set of displays. Null ends it. */
using BackendSource = Backend& (*)();
void followBackendOf(BackendSource source) noexcept;

} // namespace platform::display
