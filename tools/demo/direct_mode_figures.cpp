/*
 * Flip figures from the simulated direct-mode driver's timestamps.
 */
#include "direct_mode_figures.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace demo {

FlipFigures
flipFigures(const std::vector<int64_t>& blanks, const std::vector<int64_t>& flips) {
    FlipFigures figures;
    figures.flips = flips.size();
    if (flips.size() >= 2 && flips.back() > flips.front())
        figures.flipsPerSecond =
            static_cast<double>(flips.size() - 1) * 1e9 / static_cast<double>(flips.back() - flips.front());
    std::vector<double> delays;
    for (int64_t flip : flips) {
        const auto after = std::upper_bound(blanks.begin(), blanks.end(), flip);
        if (after != blanks.begin())
            delays.push_back(static_cast<double>(flip - *(after - 1)) / 1e6);
    }
    if (!delays.empty()) {
        std::sort(delays.begin(), delays.end());
        figures.delayMedianMs = delays[delays.size() / 2];
        figures.delayP99Ms = delays[std::min(delays.size() - 1, delays.size() * 99 / 100)];
    }
    return figures;
}

std::optional<std::vector<int64_t>>
simulatorTimeline(uint32_t display, int kind) {
    const char* path = std::getenv("ORVIX_DMDRIVER");
    void* library = path ? dlopen(path, RTLD_NOW | RTLD_NOLOAD) : nullptr;
    if (!library)
        return std::nullopt;
    using Timeline = size_t (*)(uint32_t, int, int64_t*, size_t);
    const auto timeline = reinterpret_cast<Timeline>(dlsym(library, "orvix_dmsim_timeline"));
    std::optional<std::vector<int64_t>> result;
    if (timeline) {
        std::vector<int64_t> stamps(timeline(display, kind, nullptr, 0));
        stamps.resize(timeline(display, kind, stamps.data(), stamps.size()));
        result = std::move(stamps);
    }
    dlclose(library);
    return result;
}

/* Direct mode: the flips of each panel's display and how long after a vertical blank they came,
 * from the simulated driver's timestamps. */
void
printDirectModeFigures() {
    std::printf("  direct-mode flips (simulated driver's timestamps):\n");
    for (const auto& [display, eye] : {std::pair{0x1002u, "left"}, std::pair{0x1001u, "right"}}) {
        const auto blanks = simulatorTimeline(display, 0);
        const auto flips = simulatorTimeline(display, 2);
        if (!blanks || !flips) {
            std::printf("    (no simulated driver loaded)\n");
            return;
        }
        const FlipFigures f = flipFigures(*blanks, *flips);
        std::printf("    %s eye, display 0x%x: %zu flips, %.1f flips per second; flip after vertical blank: "
                    "median %.2f ms, p99 %.2f ms\n",
                    eye, display, f.flips, f.flipsPerSecond, f.delayMedianMs, f.delayP99Ms);
    }
}

/* Direct mode: the simulated driver wrote each display's last surface into the PNG folder when it
 * gave the display back; they are named after their eyes (the right eye has the first display). */
bool
nameDirectModePngs(const std::string& dir) {
    bool ok = true;
    for (const auto& [from, to] : {std::pair{"display-1002.png", "direct-left.png"},
                                   std::pair{"display-1001.png", "direct-right.png"}}) {
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(dir) / from, std::filesystem::path(dir) / to, error);
        if (error) {
            std::fprintf(stderr, "orvix-demo: no surface %s/%s to name %s\n", dir.c_str(), from, to);
            ok = false;
        } else {
            std::printf("  last flipped surface written to %s/%s\n", dir.c_str(), to);
        }
    }
    return ok;
}

} // namespace demo
