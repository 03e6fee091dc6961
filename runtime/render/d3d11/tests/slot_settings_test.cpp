/*
 * Slot settings reach both eye quads (forced format) or the right eye (sync),
 * and skip eye outputs that are missing.
 */
// Xlib's macros (None, Bool) come after the test framework's headers.
#include <gtest/gtest.h>

#include "render/d3d11/eye_output.h"
#include "render/d3d11/slot_settings.h"
#include "testing/gl_driver_pin.h"

namespace {

using namespace orvix::render::d3d11;

TEST(SlotSettings, ForcedFormatInBothQuadsAndSyncOnTheRightEye) {
    platform::window::testing::pinGlDriver();
    ComRef<ID3D11Device> device;
    ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                device.out(), nullptr, nullptr),
              S_OK);
    orvix::RenderSlot slot;
    // Without eye outputs nothing happens.
    forceViewFormat(slot, DXGI_FORMAT_R8G8B8A8_UNORM);
    setRightEyeSync(slot, true);

    orvix::EyeOutput left, right;
    ASSERT_TRUE(left.dx.initialize(device.get(), 0, 0, 0, false, false));
    ASSERT_TRUE(right.dx.initialize(device.get(), 0, 0, 1, false, false));
    slot.left = &left;
    slot.right = &right;
    forceViewFormat(slot, DXGI_FORMAT_R8G8B8A8_UNORM_SRGB);
    setRightEyeSync(slot, true);
    for (orvix::EyeOutput* eye : {&left, &right}) {
        EXPECT_TRUE(eye->dx.renderer()->eyeQuad()->fixedFormat);
        EXPECT_EQ(eye->dx.renderer()->eyeQuad()->viewFormat, DXGI_FORMAT_R8G8B8A8_UNORM_SRGB);
    }
    EXPECT_FALSE(left.dx.renderer()->mode()->vsync);
    EXPECT_TRUE(right.dx.renderer()->mode()->vsync);
    slot.left = slot.right = nullptr;
}

} // namespace
