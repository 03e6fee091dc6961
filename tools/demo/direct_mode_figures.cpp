/*
 * Flip figures from the simulated direct-mode driver's timestamps.
 */
#include "direct_mode_figures.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>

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

} // namespace demo
