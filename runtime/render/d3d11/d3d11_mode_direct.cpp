/*
 * The direct-mode side of an eye's device set-up: the display acquired from
 * the direct-mode driver, its four surfaces flipped in turn, and a depth
 * buffer per surface. The panels are portrait, so surfaces, depth buffers and
 * viewport are 1440 x 2560 and the eye quads are turned to fill them.
 */
#include "render/d3d11/d3d11_mode.h"

#include "directmode/direct_mode_driver.h"
#include "dm_driver.h"
#include "message_box.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace orvix::render::d3d11 {
namespace {

namespace dm = platform::dmdriver;

// Four surfaces let the display show one while the next ones are drawn. The panel size is fixed
// and does not come from the display record.
constexpr int kSurfaceCount = 4;
constexpr UINT kPanelWidth = 1440;
constexpr UINT kPanelHeight = 2560;
const char kTitle[] = "D3D11Mode::InitializeDirectMode";

/* Formats a message and shows it titled "D3D11Mode::InitializeDirectMode"; always false. */
[[gnu::format(printf, 1, 2)]] bool
fail(const char* format, ...) {
    // vsnprintf cuts the text at 255 characters and always terminates it.
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    platform::showMessageBox(kTitle, text);
    return false;
}

unsigned
hex(long status) {
    // This reinterprets the status bits for %x, so a status of -1 prints as ffffffff.
    return static_cast<unsigned>(status);
}

} // namespace

/* The render-target format of a display mode's colour format code. */
DXGI_FORMAT
directModeTargetFormat(uint32_t colourFormat) {
    // Codes not listed give UNKNOWN, and that value goes into the render-target view description
    // as it is.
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

// The arrays are parallel and indexed by surface 0 to 3. index is the surface the next frame draws
// into, and the shared driver stays alive as long as this object does.
struct D3D11Mode::DirectSurfaces {
    std::shared_ptr<dm::Driver> driver;
    dm::DisplayRecord display{};
    uint32_t surfaceIds[kSurfaceCount] = {};
    void* handles[kSurfaceCount] = {};
    ComRef<ID3D11Texture2D> textures[kSurfaceCount];
    ComRef<ID3D11RenderTargetView> targets[kSurfaceCount];
    ComRef<ID3D11Texture2D> depth[kSurfaceCount];
    ComRef<ID3D11DepthStencilView> depthViews[kSurfaceCount];
    int index = 0;
    uint64_t flips = 0;
    void* frameEvent = nullptr;
};

D3D11Mode::D3D11Mode() = default;
D3D11Mode::~D3D11Mode() = default;

int
D3D11Mode::surfaceIndex() const {
    return direct_ ? direct_->index : 0;
}

uint64_t
D3D11Mode::flipCount() const {
    return direct_ ? direct_->flips : 0;
}

void*
D3D11Mode::frameEvent() const {
    return direct_ ? direct_->frameEvent : nullptr;
}

bool
D3D11Mode::initializeDirectMode(ID3D11Device* device,
                                const dm::DisplayRecord& display,
                                float farZ,
                                float nearZ) {
    // A null device is the only failure here that returns without a message box.
    if (!device)
        return false;
    device_ = device;
    device->GetImmediateContext(context_.out());
    // The surfaces are built in a local pointer. Until the move into direct_ below, any failure
    // discards them and directMode() stays false.
    auto surfaces = std::make_unique<DirectSurfaces>();
    surfaces->display = display;
    surfaces->driver = directModeDriver();
    // The driver returned no status, so the message reports the generic error code.
    if (!surfaces->driver)
        return fail("Failed to acquire left display access with error=0x%x.\n", hex(dm::kStatusError));
    DirectSurfaces& s = *surfaces;

    D3D11_TEXTURE2D_DESC depth{};
    depth.Width = kPanelWidth;
    depth.Height = kPanelHeight;
    depth.MipLevels = 1;
    depth.ArraySize = 1;
    depth.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
    depth.SampleDesc = {1, 0};
    depth.Usage = D3D11_USAGE_DEFAULT;
    depth.BindFlags = D3D11_BIND_DEPTH_STENCIL;
    // Each surface gets its own depth buffer at the fixed panel size, created before the display
    // is touched.
    for (auto& texture : s.depth)
        if (HRESULT hr = device->CreateTexture2D(&depth, nullptr, texture.out()); FAILED(hr))
            return fail("Creating 2D structure for m_depthStencilBuffer failed with error=0x%x", hex(hr));

    if (HRESULT hr = createDepthStencilState(); FAILED(hr))
        return fail("Creating Depth stencil state failed with error=0x%x", hex(hr));
    context_->OMSetDepthStencilState(depthState_.get(), 1);
    D3D11_DEPTH_STENCIL_VIEW_DESC depthViewDesc{};
    depthViewDesc.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
    depthViewDesc.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
    for (int i = 0; i < kSurfaceCount; ++i)
        if (HRESULT hr =
                device->CreateDepthStencilView(s.depth[i].get(), &depthViewDesc, s.depthViews[i].out());
            FAILED(hr))
            return fail("Creating Depth stencil view failed with error=0x%x", hex(hr));
    if (HRESULT hr = createRasterizerState(); FAILED(hr))
        return fail("Creating Rasterizer state failed with error=0x%x", hex(hr));
    context_->RSSetState(rasterizer_.get());
    // The viewport is the portrait panel size, not the landscape size given to setMatrices below.
    const D3D11_VIEWPORT viewport{0, 0, kPanelWidth, kPanelHeight, 0, 1};
    context_->RSSetViewports(1, &viewport);
    // The matrices are those of the landscape eye image; the turned quads map it onto the panel.
    setMatrices(2560, 1440, farZ, nearZ);

    const uint32_t id = display.displayId;
    uint32_t count = 0;
    // Modes are queried before the display is acquired, so a display with no modes fails before it
    // is taken.
    if (dm::Status st = s.driver->modeCount(id, &count); st != dm::kStatusOk)
        return fail("Failed to query for dispaly modes count for displayId=0x%x with error=0x%x", id,
                    hex(st));
    std::vector<dm::ModeEntry> modes(count);
    // The version is set in every entry before the driver fills the entries.
    for (dm::ModeEntry& mode : modes)
        mode.version = dm::kModeEntryVersion;
    // A count of 0 becomes an error here, so modes[0] below is never read from an empty vector.
    dm::Status st = count == 0 ? dm::kStatusError : s.driver->displayModes(id, &count, modes.data());
    if (st != dm::kStatusOk)
        return fail("Failed to query for dispaly modes parameters for displayId=0x%x with error=0x%x", id,
                    hex(st));

    // In-use and already-owned results are only shown as a message, and set-up continues.
    st = s.driver->acquireDisplay(device, display);
    if (st == dm::kStatusAcquireInUse || st == dm::kStatusAcquireAlreadyOwned) {
        char text[64];
        std::snprintf(text, sizeof text, "Acquire left display access error=0x%x ignored.\n", hex(st));
        platform::showMessageBox(kTitle, text);
    } else if (st != dm::kStatusOk)
        return fail("Failed to acquire left display access with error=0x%x.\n", hex(st));
    direct_ = std::move(surfaces); // from here on the display is ours to flip

    // The surfaces take the first mode as the driver lists it: a portrait 1440 x 2560 entry
    // matches the depth buffers and viewport.
    const dm::ModeEntry& mode = modes[0];
    // From here on, a failure returns false with direct_ already set. s still names the same
    // object, because moving a unique_ptr does not move what it points to.
    for (int i = 0; i < kSurfaceCount; ++i) {
        // Each surface is created by the driver, which gives an id for flip and a shared handle;
        // OpenSharedResource turns that handle into a texture on this device.
        st = s.driver->createSurface(id, mode, &s.surfaceIds[i], &s.handles[i]);
        if (st != dm::kStatusOk)
            return fail("Failed to create private surface #%d for displayId=0x%x with error=0x%x.", i, id,
                        hex(st));
        if (HRESULT hr = device->OpenSharedResource(s.handles[i], __uuidof(ID3D11Texture2D),
                                                    reinterpret_cast<void**>(s.textures[i].out()));
            FAILED(hr))
            return fail("Failed to create private surface #%d for displayId=0x%x with error=0x%x.", i, id,
                        hex(hr));
    }
    // The mode is set only after all four surfaces exist, using the same entry the surfaces were
    // created with.
    if (st = s.driver->setDisplayMode(id, mode); st != dm::kStatusOk)
        return fail("Fialed to set display mode with error=0x%x", hex(st));

    D3D11_RENDER_TARGET_VIEW_DESC targetDesc{};
    // The view format follows the mode's colour format rather than the format the windowed path
    // uses.
    targetDesc.Format = directModeTargetFormat(mode.colourFormat);
    targetDesc.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
    targetDesc.Texture2D.MipSlice = 0;
    for (int i = 0; i < kSurfaceCount; ++i)
        if (HRESULT hr = device->CreateRenderTargetView(s.textures[i].get(), &targetDesc, s.targets[i].out());
            FAILED(hr))
            return fail("Failed to CreateRenderTargetView with error=0x%x.", hex(hr));

    if (st = s.driver->frameEvent(id, &s.frameEvent); st != dm::kStatusOk)
        s.frameEvent = nullptr; // frames then go unpaced rather than waiting on nothing
    // The first frame after set-up draws into surface 0.
    s.index = 0;
    return true;
}

void
D3D11Mode::bindDirectSurface() {
    ID3D11RenderTargetView* target = direct_->targets[direct_->index].get();
    context_->OMSetRenderTargets(1, &target, direct_->depthViews[direct_->index].get());
    // This viewport ignores the width and height passed to bindBackBuffer.
    const D3D11_VIEWPORT viewport{0, 0, kPanelWidth, kPanelHeight, 0, 1};
    context_->RSSetViewports(1, &viewport);
}

void
D3D11Mode::clearDirectSurface() {
    const float black[4] = {0, 0, 0, 1};
    // Views are checked for null, and only depth is cleared, so stencil carries over as in the
    // windowed path.
    if (ID3D11RenderTargetView* target = direct_->targets[direct_->index].get())
        context_->ClearRenderTargetView(target, black);
    if (ID3D11DepthStencilView* depth = direct_->depthViews[direct_->index].get())
        context_->ClearDepthStencilView(depth, D3D11_CLEAR_DEPTH, 1.0f, 0);
}

HRESULT
D3D11Mode::flipDirectSurface() {
    // Flush sends the queued drawing to the GPU before the driver is asked to show the surface.
    context_->Flush();
    const dm::Status st =
        direct_->driver->flip(direct_->display.displayId, direct_->surfaceIds[direct_->index], device_);
    // The index and the count advance even when the flip fails. After surface 3 the next is 0, so
    // the surfaces are used in the order 0, 1, 2, 3, 0.
    direct_->index = (direct_->index + 1) % kSurfaceCount;
    ++direct_->flips;
    return st == dm::kStatusOk ? S_OK : E_FAIL;
}

} // namespace orvix::render::d3d11
