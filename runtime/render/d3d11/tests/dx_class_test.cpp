/*
 * Eye windows: on the output whose name is the eye's monitor, or 800 x 450 at
 * (800, 0) when no output has that name, with a 2560 x 1440 swap chain either way.
 */
// Xlib's macros (None, Bool) come after the test framework's headers.
#include <gtest/gtest.h>

#include "render/d3d11/dx_class.h"
#include "testing/gl_driver_pin.h"
#include "window.h"

#include <X11/Xlib.h>

namespace {

using namespace orvix::render::d3d11;

TEST(DXClass, WindowOnTheNamedOutputOrTheFallbackRectangle) {
    platform::window::testing::pinGlDriver();
    ComRef<ID3D11Device> device;
    ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                device.out(), nullptr, nullptr),
              S_OK);
    struct Case {
        const char* monitor;
        int eye;
        platform::window::Rect rect;
    };
    // The outputs come from the simulated panel displays the test runs with.
    const Case cases[] = {
        {"\\\\.\\DISPLAY2", 0, {1280, 0, 1440, 2560}},
        {"\\\\.\\DISPLAY9", 1, {800, 0, 800, 450}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.monitor);
        DXClass eye;
        eye.monitorName = c.monitor;
        ASSERT_TRUE(eye.initialize(device.get(), 0, 0, c.eye, false, false));
        EXPECT_EQ(eye.outputNames.size(), 3u);
        const platform::window::Rect rect = eye.window()->rect();
        EXPECT_EQ(rect.x, c.rect.x);
        EXPECT_EQ(rect.y, c.rect.y);
        EXPECT_EQ(rect.width, c.rect.width);
        EXPECT_EQ(rect.height, c.rect.height);
        DXGI_SWAP_CHAIN_DESC chain{};
        ASSERT_EQ(eye.renderer()->mode()->swapChain()->GetDesc(&chain), S_OK);
        EXPECT_EQ(chain.BufferDesc.Width, 2560u);
        EXPECT_EQ(chain.BufferDesc.Height, 1440u);
        EXPECT_TRUE(eye.present());
    }
}

} // namespace
