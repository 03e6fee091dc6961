/*
 * An eye on a display of the direct-mode driver: direct mode enabled, the
 * eye's display found among the driver's direct-mode displays, the renderer
 * set up to draw into that display's surfaces, and the display given back at
 * shutdown.
 */
#include "render/d3d11/dx_class.h"

#include "directmode/direct_mode_driver.h"
#include "dm_driver.h"
#include "message_box.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace orvix::render::d3d11 {
namespace {

namespace dm = platform::dmdriver;

[[gnu::format(printf, 2, 3)]] bool
fail(const char* title, const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    platform::showMessageBox(title, text);
    return false;
}

unsigned
hex(dm::Status status) {
    return static_cast<unsigned>(status);
}

/* The display of eye: the right eye takes the first direct-mode display, the left eye the
 * second. False (with the message shown) when there are fewer than two. */
bool
findDisplay(const dm::Driver& driver, int eye, dm::DisplayRecord& display) {
    const char* title = "DXClass::FindDmDisplay";
    uint32_t count = 0;
    if (dm::Status st = driver.displayCount(&count); st != dm::kStatusOk)
        return fail(title, "Failed to query for displayIds count with error=0x%x\n", hex(st));
    if (count == 0)
        return fail(title, "No DM-enabled displays found during displayIds count readout using "
                           "NvAPI_DISP_EnumerateDirectModeDisplays(). Ensure Direct Mode is enabled.\n");
    std::vector<dm::DisplayRecord> list(count);
    if (dm::Status st = driver.enumerateDisplays(&count, list.data()); st != dm::kStatusOk)
        return fail(title, "Failed to query for displayId values with error=0x%x\n", hex(st));
    if (count < 2)
        return fail(title,
                    "Only %d DM-enabled displays found during displayId values readout using "
                    "NvAPI_DISP_EnumerateDirectModeDisplays().\n",
                    static_cast<int>(count));
    display = list[eye == 0 ? 1 : 0];
    return true;
}

} // namespace

bool
DXClass::initializeDirectMode(ID3D11Device* device, int panelValue, int eye, bool timeWarp) {
    const auto driver = directModeDriver();
    const dm::Status enabled = driver ? driver->enableDirectMode() : dm::kStatusError;
    if (enabled != dm::kStatusOk)
        return fail("DXClass::Initialize", "NvAPI_DISP_EnableDirectMode failed with error=0x%x.",
                    hex(enabled));
    if (!findDisplay(*driver, eye, dmDisplay_))
        return false;

    directMode_ = true;
    renderer_ = std::make_unique<GraphicsClass>();
    renderer_->timeWarp = timeWarp;
    renderer_->outputMode = outputMode;
    renderer_->panelValue = panelValue;
    const int geometryMode = sideBySideSource ? (eye == 0 ? 3 : 4) : (eye == 0 ? 1 : 2);
    const bool ready = renderer_->initialize(device, 2560, 1440, nullptr, geometryMode, nullptr, &dmDisplay_);
    // Set-up may stop before or after the display was acquired; only an acquired one goes back.
    displayAcquired_ = renderer_->mode() && renderer_->mode()->directMode();
    return ready;
}

void
DXClass::shutdownDirectMode() {
    directMode_ = false;
    if (!displayAcquired_)
        return;
    displayAcquired_ = false;
    const auto driver = directModeDriver();
    const dm::Status st = driver ? driver->releaseDisplay(dmDisplay_) : dm::kStatusError;
    if (st != dm::kStatusOk)
        fail("DXClass::Shutdown", "NvAPI_D3D_ReleaseDirectModeDisplay failed with error=0x%x.", hex(st));
}

} // namespace orvix::render::d3d11
