/*
 * Chooses the process's display backend once, at the first call: the file in
 * ORVIX_DISPLAYS wins over a real X server (or Windows' own displays), so tests
 * and demos see the same displays whatever machine they run on.
 */
#include "display.h"
#include "simulated_displays.h"
#ifdef _WIN32
#include "win32_displays.h"
#else
#include "randr_displays.h"
#endif

#include "layer_log.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace platform::display {

namespace {

std::mutex gBackendMutex;
std::unique_ptr<Backend> gBackend;
std::atomic<BackendSource> gFollowed{nullptr};

std::unique_ptr<Backend>
chooseBackend() {
    const char* file = std::getenv("ORVIX_DISPLAYS");
    if (file && *file) {
        DisplaySetRead read = readDisplaySetFile(file);
        if (!read.error.empty()) {
            layerLog().printf(LogLevel::warn, "orvix: ORVIX_DISPLAYS=%s: %s; no displays are simulated", file,
                              read.error.c_str());
        }
        return std::make_unique<SimulatedDisplays>(std::move(read.outputs));
    }
#ifdef _WIN32
    return std::make_unique<Win32Displays>();
#else
    if (auto randr = RandrDisplays::connect()) {
        return randr;
    }
    return std::make_unique<SimulatedDisplays>();
#endif
}

} // namespace

Backend&
activeBackend() {
    if (const BackendSource source = gFollowed.load()) {
        return source();
    }
    std::lock_guard lock(gBackendMutex);
    if (!gBackend) {
        gBackend = chooseBackend();
    }
    return *gBackend;
}

void
replaceActiveBackend(std::unique_ptr<Backend> backend) {
    std::lock_guard lock(gBackendMutex);
    gBackend = std::move(backend);
}

void
followBackendOf(BackendSource source) noexcept {
    gFollowed.store(source);
}

} // namespace platform::display
