/*
 * DXGI: feature levels at device creation, adapters and outputs (the display
 * layer's displays), and a swap chain on an X11 window: a 2560 x 1440 back
 * buffer shown stretched on an 800 x 450 window, upright.
 */
#include "gfx_test_support.h"

#include "testing/gl_driver_pin.h"
#include "window.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <cwchar>

using namespace gfxtest;

namespace {

// Each row gives the levels passed in, the expected HRESULT and the level expected back. An empty
// list is passed as null with count 0 and yields 11_0. {11_1, 10_1} yields 10_1, so a leading
// level that cannot be given is skipped. {11_1} alone fails with DXGI_ERROR_UNSUPPORTED and
// expects level 0.
TEST(CreateDevice, ReportsTheFirstRequestedLevelItCanGive) {
    const struct {
        std::vector<D3D_FEATURE_LEVEL> requested;
        HRESULT result;
        D3D_FEATURE_LEVEL level;
    } cases[] = {
        {{}, S_OK, D3D_FEATURE_LEVEL_11_0},
        {{D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_0}, S_OK, D3D_FEATURE_LEVEL_11_0},
        {{D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_10_1}, S_OK, D3D_FEATURE_LEVEL_10_1},
        {{D3D_FEATURE_LEVEL_11_1}, DXGI_ERROR_UNSUPPORTED, static_cast<D3D_FEATURE_LEVEL>(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested.size());
        Com<ID3D11Device> device;
        // Starts at 0 so the failing row, which expects 0, checks that the level is not set to
        // something else.
        D3D_FEATURE_LEVEL level = static_cast<D3D_FEATURE_LEVEL>(0);
        EXPECT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0,
                                    c.requested.empty() ? nullptr : c.requested.data(),
                                    static_cast<UINT>(c.requested.size()), D3D11_SDK_VERSION, device.out(),
                                    &level, nullptr),
                  c.result);
        EXPECT_EQ(level, c.level);
        // A device comes back exactly when the call succeeds, and never on failure.
        EXPECT_EQ(bool(device), c.result == S_OK);
        if (device) {
            // The device's own report must agree with the level written through the out parameter.
            EXPECT_EQ(device->GetFeatureLevel(), c.level);
        }
    }
}

// As in Direct3D, passing an explicit adapter with HARDWARE is refused with E_INVALIDARG, while
// UNKNOWN is accepted.
TEST(CreateDevice, AnAdapterNeedsTheUnknownDriverType) {
    Com<IDXGIFactory1> factory;
    ASSERT_EQ(CreateDXGIFactory1(__uuidof(IDXGIFactory1), reinterpret_cast<void**>(factory.out())), S_OK);
    Com<IDXGIAdapter> adapter;
    ASSERT_EQ(factory->EnumAdapters(0, adapter.out()), S_OK);
    Com<ID3D11Device> device;
    EXPECT_EQ(D3D11CreateDevice(adapter.get(), D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                D3D11_SDK_VERSION, device.out(), nullptr, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(D3D11CreateDevice(adapter.get(), D3D_DRIVER_TYPE_UNKNOWN, nullptr, 0, nullptr, 0,
                                D3D11_SDK_VERSION, device.out(), nullptr, nullptr),
              S_OK);
}

// The test runs with ORVIX_DISPLAYS naming the demo's display set.
TEST(Outputs, AreTheDisplaysWithTheirRectanglesAndModes) {
    Com<IDXGIFactory1> factory;
    ASSERT_EQ(CreateDXGIFactory1(__uuidof(IDXGIFactory1), reinterpret_cast<void**>(factory.out())), S_OK);
    Com<IDXGIAdapter1> adapter;
    ASSERT_EQ(factory->EnumAdapters1(0, adapter.out()), S_OK);
    Com<IDXGIAdapter1> none;
    // There is a single adapter, so index 1 already reports DXGI_ERROR_NOT_FOUND.
    EXPECT_EQ(factory->EnumAdapters1(1, none.out()), DXGI_ERROR_NOT_FOUND);
    DXGI_ADAPTER_DESC desc{};
    ASSERT_EQ(adapter->GetDesc(&desc), S_OK);
    EXPECT_GT(std::wcslen(desc.Description), 0u);

    // Expected device names for outputs 0, 1 and 2 in order. The doubled backslashes are C
    // escapes.
    const wchar_t* names[] = {L"\\\\.\\DISPLAY1", L"\\\\.\\DISPLAY2", L"\\\\.\\DISPLAY3"};
    for (UINT i = 0; i < 3; ++i) {
        Com<IDXGIOutput> output;
        ASSERT_EQ(adapter->EnumOutputs(i, output.out()), S_OK);
        DXGI_OUTPUT_DESC od{};
        ASSERT_EQ(output->GetDesc(&od), S_OK);
        EXPECT_STREQ(od.DeviceName, names[i]);
    }
    // Output 2 is checked in detail: left edge 3840, a width of 1440 and a bottom of 2560, the
    // same size as its single display mode below.
    Com<IDXGIOutput> right;
    ASSERT_EQ(adapter->EnumOutputs(2, right.out()), S_OK);
    DXGI_OUTPUT_DESC od{};
    right->GetDesc(&od);
    EXPECT_EQ(od.DesktopCoordinates.left, 3840);
    EXPECT_EQ(od.DesktopCoordinates.right, 3840 + 1440);
    EXPECT_EQ(od.DesktopCoordinates.bottom, 2560);
    // Two-call pattern: a null mode array returns only the count, and the second call fills that
    // many modes.
    UINT count = 0;
    ASSERT_EQ(right->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, 0, &count, nullptr), S_OK);
    ASSERT_EQ(count, 1u);
    DXGI_MODE_DESC mode{};
    ASSERT_EQ(right->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, 0, &count, &mode), S_OK);
    EXPECT_EQ(mode.Width, 1440u);
    EXPECT_EQ(mode.Height, 2560u);
    // Only the numerator of the refresh rate is checked.
    EXPECT_EQ(mode.RefreshRate.Numerator, 90u);
    Com<IDXGIOutput> beyond;
    // Exactly three outputs exist; index 3 is past the end.
    EXPECT_EQ(adapter->EnumOutputs(3, beyond.out()), DXGI_ERROR_NOT_FOUND);
}

// Opens an X display and an 800 x 450 panel window, makes a GPU, and takes the factory from the
// device's adapter. Swap chains are therefore created by the factory that owns the device's
// adapter.
class SwapChainOnWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before any display or GPU work is done.
        platform::window::testing::pinGlDriver();
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        window_ = platform::window::PanelWindow::open(display_, "orvixgfx swap chain", {0, 0, 800, 450});
        ASSERT_TRUE(window_);
        // Flushes the window's creation to the X server before the GPU or a swap chain uses the
        // window.
        XSync(display_, False);
        gpu_ = makeGpu();
        // The way the eye outputs reach the factory: device, adapter, factory.
        Com<IDXGIDevice> dxgiDevice;
        ASSERT_EQ(
            gpu_.device->QueryInterface(__uuidof(IDXGIDevice), reinterpret_cast<void**>(dxgiDevice.out())),
            S_OK);
        Com<IDXGIAdapter> adapter;
        ASSERT_EQ(dxgiDevice->GetAdapter(adapter.out()), S_OK);
        ASSERT_EQ(adapter->GetParent(__uuidof(IDXGIFactory), reinterpret_cast<void**>(factory_.out())), S_OK);
    }
    void TearDown() override {
        // The window is destroyed before the display it was opened on is closed.
        window_.reset();
        // TearDown also runs after a failed SetUp, in which case the display may be null.
        if (display_) {
            XCloseDisplay(display_);
        }
    }

    // Builds a single-buffered, windowed, discard description for the fixture's window. A width
    // and height of 0 ask for the window's size, as the refusal test checks.
    DXGI_SWAP_CHAIN_DESC describe(UINT width, UINT height) const {
        DXGI_SWAP_CHAIN_DESC desc{};
        desc.BufferCount = 1;
        desc.BufferDesc.Width = width;
        desc.BufferDesc.Height = height;
        desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        desc.BufferDesc.RefreshRate = {0, 1};
        desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
        // The X window id is carried inside the HWND through a pointer-sized integer cast.
        desc.OutputWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(window_->id()));
        desc.SampleDesc = {1, 0};
        desc.Windowed = TRUE;
        desc.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
        return desc;
    }

    Display* display_ = nullptr;
    std::unique_ptr<platform::window::PanelWindow> window_;
    Gpu gpu_;
    Com<IDXGIFactory> factory_;
};

// The 2560 x 1440 buffer and the 800 x 450 window are both 16:9, so the stretch scales by 3.2 on
// each axis.
TEST_F(SwapChainOnWindow, PresentStretchesTheBackBufferOntoTheWindowUpright) {
    DXGI_SWAP_CHAIN_DESC desc = describe(2560, 1440);
    Com<IDXGISwapChain> chain;
    ASSERT_EQ(factory_->CreateSwapChain(gpu_.device.get(), &desc, chain.out()), S_OK);
    Com<ID3D11Texture2D> buffer;
    ASSERT_EQ(chain->GetBuffer(0, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(buffer.out())), S_OK);
    D3D11_TEXTURE2D_DESC td{};
    buffer->GetDesc(&td);
    EXPECT_EQ(td.Width, 2560u);
    EXPECT_EQ(td.Height, 1440u);

    // Top half red, bottom half blue.
    std::vector<uint8_t> red, blue;
    // 2560 * 720 pixels is exactly half of the buffer. Each insert appends one RGBA pixel.
    for (int i = 0; i < 2560 * 720; ++i) {
        red.insert(red.end(), {255, 0, 0, 255});
        blue.insert(blue.end(), {0, 0, 255, 255});
    }
    // D3D11_BOX is left, top, front, right, bottom, back, so these cover rows 0 to 719 and rows
    // 720 to 1439.
    const D3D11_BOX top{0, 0, 0, 2560, 720, 1};
    const D3D11_BOX bottom{0, 720, 0, 2560, 1440, 1};
    // The row pitch is 2560 * 4 = 10240 bytes, the tightly packed width of one row.
    gpu_.context->UpdateSubresource(buffer.get(), 0, &top, red.data(), 2560 * 4, 0);
    gpu_.context->UpdateSubresource(buffer.get(), 0, &bottom, blue.data(), 2560 * 4, 0);
    ASSERT_EQ(chain->Present(1, 0), S_OK);

    const auto image = platform::window::captureWindow(display_, window_->id());
    ASSERT_EQ(image.width, 800);
    ASSERT_EQ(image.height, 450);
    // Window row 100 maps to buffer row 320, which is red, and row 350 maps to buffer row 1120,
    // which is blue. An image flipped vertically would swap the two colours.
    const uint8_t* upper = image.pixel(400, 100);
    const uint8_t* lower = image.pixel(400, 350);
    EXPECT_EQ((std::array<uint8_t, 3>{upper[0], upper[1], upper[2]}), (std::array<uint8_t, 3>{255, 0, 0}));
    EXPECT_EQ((std::array<uint8_t, 3>{lower[0], lower[1], lower[2]}), (std::array<uint8_t, 3>{0, 0, 255}));
}

TEST_F(SwapChainOnWindow, RefusesBadArgumentsAndAGoneWindow) {
    DXGI_SWAP_CHAIN_DESC desc = describe(0, 0);
    Com<IDXGISwapChain> chain;
    ASSERT_EQ(factory_->CreateSwapChain(gpu_.device.get(), &desc, chain.out()), S_OK);
    DXGI_SWAP_CHAIN_DESC got{};
    chain->GetDesc(&got);
    // The zero size was resolved at creation from the window's 800 x 450.
    EXPECT_EQ(got.BufferDesc.Width, 800u); // zero takes the window's size
    EXPECT_EQ(got.BufferDesc.Height, 450u);
    // A sync interval of 5 is above the range of 0 to 4 that Direct3D accepts, and the flag value
    // 1 is refused as well.
    EXPECT_EQ(chain->Present(5, 0), DXGI_ERROR_INVALID_CALL);
    EXPECT_EQ(chain->Present(0, 1), DXGI_ERROR_INVALID_CALL);
    // A valid Present still succeeds afterwards, so the refused calls left the chain usable.
    EXPECT_EQ(chain->Present(0, 0), S_OK);

    // Built before the reset because describe reads window_->id(), which cannot be reached once
    // window_ is empty.
    DXGI_SWAP_CHAIN_DESC noWindow = describe(16, 16);
    window_.reset();
    // Makes the window's destruction reach the server before Present looks the window up.
    XSync(display_, False);
    EXPECT_EQ(chain->Present(0, 0), DXGI_ERROR_INVALID_CALL);

    // A window id that names no window, so creation must be refused.
    noWindow.OutputWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7fffff0));
    Com<IDXGISwapChain> none;
    EXPECT_EQ(factory_->CreateSwapChain(gpu_.device.get(), &noWindow, none.out()), DXGI_ERROR_INVALID_CALL);
}

} // namespace
