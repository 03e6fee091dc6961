/*
 * The eye renderer on an 800 x 450 window with its 2560 x 1440 swap chain: the
 * host's image through the warp, black outside the lens, time warp with an
 * unchanged head reproducing the same picture, and the set-up's message boxes.
 */
// Xlib's macros (None, Bool) come after the test framework's headers.
#include <gtest/gtest.h>

#include "message_box.h"
#include "render/d3d11/graphics_class.h"
#include "testing/gl_driver_pin.h"
#include "window.h"

#include <algorithm>
#include <string>
#include <vector>

#include <X11/Xlib.h>

namespace {

using namespace orvix::render::d3d11;

// Every message box shown during a test, as "title: text", in the order shown. SetUp clears it, so
// each test starts with none.
std::vector<std::string> gBoxes;

// The handler SetUp installs in place of a real box: it only records the title and text. The
// context pointer is registered as nullptr and is ignored here.
void
recordBox(const char* title, const char* text, void*) {
    gBoxes.push_back(std::string(title) + ": " + text);
}

// Each test gets a real X display, an 800 x 450 panel window and a hardware Direct3D 11 device
// with its immediate context. Message boxes go into gBoxes, and each test has a fresh renderer to
// initialize.
class GraphicsClassTest : public ::testing::Test {
protected:
    // The driver is pinned before the display is opened and the device created. Each ASSERT stops
    // SetUp, so a test never runs without a window or device.
    void SetUp() override {
        platform::window::testing::pinGlDriver();
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        window_ = platform::window::PanelWindow::open(display_, "KyvHMD", {0, 0, 800, 450});
        ASSERT_TRUE(window_);
        // Waits until the server has handled the window's creation, so the device and renderer see
        // an existing window.
        XSync(display_, False);
        ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                    D3D11_SDK_VERSION, device_.out(), nullptr, context_.out()),
                  S_OK);
        // Cleared after the device is made and before the handler goes in, so only this test's
        // boxes are recorded.
        gBoxes.clear();
        platform::setMessageBoxHandler(recordBox, nullptr);
    }
    // The handler comes out first, so boxes raised during shutdown are not recorded. The renderer
    // shuts down while the window and display still exist, then the window goes before the display
    // it lives on.
    void TearDown() override {
        platform::setMessageBoxHandler(nullptr, nullptr);
        renderer_.shutdown();
        window_.reset();
        if (display_)
            XCloseDisplay(display_);
    }
    // The renderer takes the X window id in an HWND-typed value, widened through uintptr_t.
    HWND hwnd() const { return reinterpret_cast<HWND>(static_cast<uintptr_t>(window_->id())); }

    /* A host texture of one colour. */
    ComRef<ID3D11Texture2D> solidTexture(uint8_t r, uint8_t g, uint8_t b) {
        // 64 x 64 RGBA8 pixels with alpha 255: 16384 bytes, 256 (64 * 4) per row, matching the
        // pitch below. EXPECT is used because gtest's ASSERT needs a void function; on failure the
        // returned ComRef is empty.
        std::vector<uint8_t> pixels;
        for (int i = 0; i < 64 * 64; ++i)
            pixels.insert(pixels.end(), {r, g, b, 255});
        D3D11_TEXTURE2D_DESC desc{};
        desc.Width = desc.Height = 64;
        desc.MipLevels = desc.ArraySize = 1;
        desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        desc.SampleDesc = {1, 0};
        desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
        const D3D11_SUBRESOURCE_DATA data{pixels.data(), 64 * 4, 0};
        ComRef<ID3D11Texture2D> texture;
        EXPECT_EQ(device_->CreateTexture2D(&desc, &data, texture.out()), S_OK);
        return texture;
    }

    Display* display_ = nullptr;
    std::unique_ptr<platform::window::PanelWindow> window_;
    ComRef<ID3D11Device> device_;
    ComRef<ID3D11DeviceContext> context_;
    GraphicsClass renderer_;
};

// Exactly one of the monitor name and the direct-display pointer must be given. Both null and both
// non-null each fail with one box, in call order.
TEST_F(GraphicsClassTest, SetUpNeedsExactlyOneDisplay) {
    const char monitor[] = "DP-1";
    const char directDisplay[16] = {};
    EXPECT_FALSE(renderer_.initialize(device_.get(), 2560, 1440, hwnd(), 1, nullptr, nullptr));
    EXPECT_FALSE(renderer_.initialize(device_.get(), 2560, 1440, hwnd(), 1, monitor, directDisplay));
    EXPECT_EQ(gBoxes, (std::vector<std::string>{
                          "GraphicsClass::Initialize: Both emDisplay and dmDisplay pointers are NULL.",
                          "GraphicsClass::Initialize: Both emDisplay and dmDisplay pointers are non-NULL."}));
}

TEST_F(GraphicsClassTest, WarpedImageOnTheWindowAndTheSameWithTimeWarpAndAnUnturnedHead) {
    // The window is 800 x 450 while the renderer is told 2560 x 1440, the size the captures below
    // are scaled from.
    ASSERT_TRUE(renderer_.initialize(device_.get(), 2560, 1440, hwnd(), 1, "none", nullptr));
    ComRef<ID3D11Texture2D> green = solidTexture(0, 200, 0);
    renderer_.setTexture(green.get());
    // The warp is centred at uv (0.5, 0.5). There the warp arithmetic's offset is zero, so the
    // window's middle samples the texture unchanged.
    const float prm[4] = {0.5f, 0.5f, -1.0f, 1.0f};
    renderer_.setWarpParameters(prm);

    // No delta orientation is ever set, so the time-warp pass is expected to give the same picture
    // as the plain one.
    for (bool timeWarp : {false, true}) {
        SCOPED_TRACE(timeWarp ? "time warp" : "plain");
        renderer_.timeWarp = timeWarp;
        ASSERT_TRUE(renderer_.render(false));
        const auto image = platform::window::captureWindow(display_, window_->id());
        ASSERT_EQ(image.width, 800);
        ASSERT_EQ(image.height, 450);
        // The centre (400, 225) must show the texture's green, 200 give or take 3, with red near
        // 0.
        const uint8_t* centre = image.pixel(400, 225);
        const uint8_t* corner = image.pixel(2, 2);
        // The lens centre shows the image; the corner lies outside the warp's range.
        EXPECT_NEAR(centre[1], 200, 3);
        EXPECT_LE(centre[0], 3);
        // A black corner means all three channels summing to 3 or less.
        EXPECT_LE(corner[0] + corner[1] + corner[2], 3);
    }
    // A successful set-up and its frames raise no box.
    EXPECT_TRUE(gBoxes.empty());
}

TEST_F(GraphicsClassTest, ReadoutTextShowsInGreenOverTheImageWhileVisible) {
    ASSERT_TRUE(renderer_.initialize(device_.get(), 2560, 1440, hwnd(), 1, "none", nullptr));
    ComRef<ID3D11Texture2D> red = solidTexture(200, 0, 0);
    renderer_.setTexture(red.get());
    const float prm[4] = {0.5f, 0.5f, -1.0f, 1.0f};
    renderer_.setWarpParameters(prm);
    renderer_.text = L"Left: 63.50mm Right: 64.25mm";
    // Target pixels: 1100 * 800 / 2560 = 343.75, so column 344 on the window.
    renderer_.textX = 1100;
    // 600 * 450 / 1440 = 187.5, so row 187 on the window.
    renderer_.textY = 600;
    renderer_.textSize = 48;

    // The window shows the 2560 x 1440 target at 800 x 450: the text's line box starts
    // at (344, 187) there.
    const auto greenBox = [&] {
        const auto image = platform::window::captureWindow(display_, window_->id());
        // A text pixel has green above 100 that beats red by more than 50. The red image (200, 0,
        // 0) never qualifies. Returns {count, minX, minY, maxX, maxY}; with no match the minima
        // stay 800 and 450 and the maxima -1.
        int count = 0, minX = 800, maxX = -1, minY = 450, maxY = -1;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (const uint8_t* p = image.pixel(x, y); p[1] > 100 && p[1] > p[0] + 50) {
                    ++count;
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
        return std::vector<int>{count, minX, minY, maxX, maxY};
    };
    for (bool visible : {true, false}) {
        SCOPED_TRACE(visible ? "shown" : "hidden");
        renderer_.textVisible = visible;
        ASSERT_TRUE(renderer_.render(false));
        const std::vector<int> green = greenBox();
        if (visible) {
            // More than 200 text pixels are required, with the left edge within 344..348 to allow
            // for the glyphs' side bearing. The bottom must lie within 20 window rows of the top,
            // which is 64 target rows (20 * 1440 / 450) for size-48 text.
            EXPECT_GT(green[0], 200);
            EXPECT_GE(green[1], 344);
            EXPECT_LE(green[1], 348);
            EXPECT_GE(green[2], 187);
            EXPECT_LE(green[4], 187 + 20);
        } else {
            // Hidden text leaves no green pixel at all.
            EXPECT_EQ(green[0], 0);
        }
    }
    EXPECT_TRUE(gBoxes.empty());
}

} // namespace

// The host's states here would keep the image off the window if the renderer drew with them.
TEST_F(GraphicsClassTest, StatesTheHostLeftOnTheContextDoNotHideTheImage) {
    ASSERT_TRUE(renderer_.initialize(device_.get(), 2560, 1440, hwnd(), 1, "none", nullptr));
    ComRef<ID3D11Texture2D> green = solidTexture(0, 200, 0);
    renderer_.setTexture(green.get());
    const float prm[4] = {0.5f, 0.5f, -1.0f, 1.0f};
    renderer_.setWarpParameters(prm);

    // Between frames the host draws its own scene on the same context and leaves its states
    // bound: here a reversed depth test and a blend that keeps the target as it is.
    D3D11_DEPTH_STENCIL_DESC depth{};
    depth.DepthEnable = TRUE;
    depth.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    depth.DepthFunc = D3D11_COMPARISON_GREATER;
    ComRef<ID3D11DepthStencilState> reversedDepth;
    ASSERT_EQ(device_->CreateDepthStencilState(&depth, reversedDepth.out()), S_OK);
    // With source ZERO and destination ONE, a draw writes back what the target already holds.
    D3D11_BLEND_DESC blend{};
    blend.RenderTarget[0].BlendEnable = TRUE;
    blend.RenderTarget[0].SrcBlend = blend.RenderTarget[0].SrcBlendAlpha = D3D11_BLEND_ZERO;
    blend.RenderTarget[0].DestBlend = blend.RenderTarget[0].DestBlendAlpha = D3D11_BLEND_ONE;
    blend.RenderTarget[0].BlendOp = blend.RenderTarget[0].BlendOpAlpha = D3D11_BLEND_OP_ADD;
    blend.RenderTarget[0].RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
    ComRef<ID3D11BlendState> keepTarget;
    ASSERT_EQ(device_->CreateBlendState(&blend, keepTarget.out()), S_OK);
    for (bool timeWarp : {false, true}) {
        SCOPED_TRACE(timeWarp ? "time warp" : "plain");
        // Both states are bound again before each pass, so each render starts with the host's
        // states in place.
        context_->OMSetDepthStencilState(reversedDepth.get(), 0);
        context_->OMSetBlendState(keepTarget.get(), nullptr, 0xffffffffu);
        renderer_.timeWarp = timeWarp;
        ASSERT_TRUE(renderer_.render(false));
        const auto image = platform::window::captureWindow(display_, window_->id());
        ASSERT_EQ(image.width, 800);
        const uint8_t* centre = image.pixel(400, 225);
        // The green centre shows the renderer bound depth and blend states of its own for the
        // plain draw and for time warp.
        EXPECT_NEAR(centre[1], 200, 3);
        EXPECT_LE(centre[0], 3);
    }
}
