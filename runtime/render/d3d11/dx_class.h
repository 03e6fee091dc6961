/*
 * One eye's output window for a Direct3D host: the window on the eye's panel
 * monitor (found among the adapter's outputs by name; 800 x 450 at (800, 0)
 * when no output has that name) and the eye renderer drawing into it.
 *
 * Made and shut down on the render thread; setTexture, present and
 * setImageOffset run on the host's thread between them.
 */
#pragma once

#include "dm_abi.h"
#include "render/d3d11/graphics_class.h"

#include <memory>
#include <string>
#include <vector>

struct _XDisplay;

namespace platform::window {
class PanelWindow;
}

namespace orvix::render::d3d11 {

class DXClass {
public:
    DXClass();
    ~DXClass();
    DXClass(const DXClass&) = delete;
    DXClass& operator=(const DXClass&) = delete;

    /* eye 0 left, 1 right. In direct mode the eye takes a display of the direct-mode driver
     * (the right eye the first listed, the left eye the second) instead of a window, and
     * panelValue turns its quads; the reserved argument is unused. Failures are shown as
     * message boxes and give false. */
    bool
    initialize(ID3D11Device* device, int panelValue, int reserved, int eye, bool directMode, bool timeWarp);
    void setTexture(ID3D11Texture2D* texture);
    bool present();
    void setImageOffset(float offset);
    void shutdown();

    /* Whether the eye runs in direct mode, and the display it took (null otherwise). */
    bool directMode() const { return directMode_; }
    const platform::dmdriver::DisplayRecord* directModeDisplay() const {
        return directMode_ ? &dmDisplay_ : nullptr;
    }

    GraphicsClass* renderer() { return renderer_.get(); }
    platform::window::PanelWindow* window() { return window_.get(); }

    /* The eye's panel monitor (borrowed); output mode 0 plain, 2 attached through the graphics
     * device, 3 Unity; the host gives one side-by-side texture. Set before initialize. */
    const char* monitorName = nullptr;
    int outputMode = 0;
    bool sideBySideSource = false;

    /* The outputs of every adapter and their names, as found by initialize. */
    std::vector<std::string> outputNames;

private:
    bool initializeDirectMode(ID3D11Device* device, int panelValue, int eye, bool timeWarp);
    void shutdownDirectMode();

    bool directMode_ = false;
    bool displayAcquired_ = false;
    platform::dmdriver::DisplayRecord dmDisplay_{};
    std::unique_ptr<GraphicsClass> renderer_;
    _XDisplay* display_ = nullptr;
    std::unique_ptr<platform::window::PanelWindow> window_;
};

} // namespace orvix::render::d3d11
