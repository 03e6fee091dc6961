/*
 * Eye windows for a Direct3D host.
 */
#include "render/d3d11/dx_class.h"

#include "api/log.h"
#include "window.h"

#include <X11/Xlib.h>

namespace orvix::render::d3d11 {
namespace {

// Builds one eye's output. In window mode it lists every adapter's DXGI outputs, takes the desktop
// rectangle of the output named monitorName, opens an X display and a PanelWindow there, and
// starts a GraphicsClass renderer that draws a 2560 x 1440 back buffer into that window; direct
// mode goes to initializeDirectMode instead. setTexture, present and setImageOffset only forward
// to the renderer and do nothing before initialize has made one. shutdown can run more than once,
// since each step clears what it undid.
constexpr int kBackBufferWidth = 2560;
constexpr int kBackBufferHeight = 1440;
const char kWindowTitle[] = "KyvHMD";

/* An output's name in 8 bits: at most 31 characters, anything outside ASCII as '?'. */
std::string
narrowName(const WCHAR* wide) {
    std::string name;
    // Stops at the terminator or after 31 characters; a code unit outside 1..127 becomes '?', so a
    // name with one non-ASCII letter keeps its length but no longer matches an ASCII monitorName.
    for (int i = 0; i < 31 && wide[i] != 0; ++i)
        name += wide[i] > 0 && wide[i] < 128 ? static_cast<char>(wide[i]) : '?';
    return name;
}

struct Output {
    std::string name;
    RECT desktop;
};

std::vector<Output>
listOutputs() {
    std::vector<Output> outputs;
    IDXGIFactory1* factory = nullptr;
    // Without a factory the list is empty, so initialize keeps its default rectangle.
    if (FAILED(CreateDXGIFactory1(__uuidof(IDXGIFactory1), reinterpret_cast<void**>(&factory))))
        return outputs;
    // The raw factory pointer is written into owned's slot, so owned holds it from here on.
    ComRef<IDXGIFactory1> owned;
    *owned.out() = factory;
    ComRef<IDXGIAdapter> adapter;
    // Adapters are counted up until EnumAdapters fails, which ends the loop past the last one.
    for (UINT a = 0; SUCCEEDED(owned->EnumAdapters(a, adapter.out())); ++a) {
        ComRef<IDXGIOutput> output;
        for (UINT o = 0; SUCCEEDED(adapter->EnumOutputs(o, output.out())); ++o) {
            DXGI_OUTPUT_DESC desc{};
            // An output whose description cannot be read is left out of both the list and
            // outputNames.
            if (SUCCEEDED(output->GetDesc(&desc)))
                outputs.push_back({narrowName(desc.DeviceName), desc.DesktopCoordinates});
        }
    }
    return outputs;
}

} // namespace

DXClass::DXClass() = default;

DXClass::~DXClass() {
    shutdown();
}

bool
DXClass::initialize(
    ID3D11Device* device, int panelValue, int /*reserved*/, int eye, bool directMode, bool timeWarp) {
    if (directMode)
        return initializeDirectMode(device, panelValue, eye, timeWarp);
    platform::window::Rect rect{800, 0, 800, 450};
    outputNames.clear();
    // Every name is recorded; if two outputs share the name, the later one's rectangle wins. Width
    // and height come from the edges, e.g. left 1920 and right 4480 give width 2560.
    for (const Output& output : listOutputs()) {
        outputNames.push_back(output.name);
        if (monitorName && output.name == monitorName)
            rect = {output.desktop.left, output.desktop.top, output.desktop.right - output.desktop.left,
                    output.desktop.bottom - output.desktop.top};
    }

    display_ = XOpenDisplay(nullptr);
    if (!display_) {
        log().printf(LogLevel::error, "orvix: DXClass: no X display for the eye window");
        return false;
    }
    window_ = platform::window::PanelWindow::open(display_, kWindowTitle, rect);
    if (!window_)
        return false;
    // Flushes the window's creation to the server before its id is handed to the renderer.
    XSync(display_, False);

    renderer_ = std::make_unique<GraphicsClass>();
    renderer_->timeWarp = timeWarp;
    renderer_->outputMode = outputMode;
    // A side-by-side source gives mode 3 for either eye; otherwise the left eye is 1 and the right
    // eye is 2.
    const int geometryMode = sideBySideSource ? 3 : eye == 0 ? 1 : 2;
    const HWND hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(window_->id()));
    return renderer_->initialize(device, kBackBufferWidth, kBackBufferHeight, hwnd, geometryMode,
                                 monitorName ? monitorName : "", nullptr);
}

void
DXClass::setTexture(ID3D11Texture2D* texture) {
    if (renderer_)
        renderer_->setTexture(texture);
}

bool
DXClass::present() {
    return renderer_ && renderer_->render(false);
}

void
DXClass::setImageOffset(float offset) {
    if (renderer_)
        renderer_->setImageOffset(offset);
}

void
DXClass::shutdown() {
    // The renderer goes first, while the window it draws into still exists.
    if (renderer_) {
        renderer_->shutdown();
        renderer_.reset();
    }
    if (directMode_)
        shutdownDirectMode();
    window_.reset();
    if (display_) {
        XCloseDisplay(display_);
        display_ = nullptr;
    }
}

} // namespace orvix::render::d3d11
