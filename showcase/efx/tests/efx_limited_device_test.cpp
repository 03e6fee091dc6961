// EFX_Factory on a device that grants fewer sends than asked and holds only two effect slots
// (OpenAL Soft configured through ALSOFT_CONF=limited-device.conf).
#include "efx_fixture.h"

#include <gtest/gtest.h>

namespace sonivale {
namespace {

TEST(EfxLimitedDeviceTest, GrantedSendsAndSlotsFollowTheDevice) {
    EFX_Factory factory;
    ASSERT_TRUE(factory.Initialize(4)) << factory.GetMessage();
    EXPECT_EQ(factory.GetMaxSends(), 1);
    EXPECT_EQ(factory.GetEffectSlotCount(), 2u);
    EXPECT_NE(factory.CreateEffectSlot(1), nullptr);
    EXPECT_EQ(factory.CreateEffectSlot(2), nullptr);
    EXPECT_EQ(factory.CreateEffectSlot(3), nullptr);
    EXPECT_EQ(factory.GetSlotId(2), 0u);

    test::Owned<EFX_3DSource> source(factory.CreateSource());
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->CreateAuxSendFilter(0, 1));
    EXPECT_FALSE(source->CreateAuxSendFilter(1, 1));
}

} // namespace
} // namespace sonivale
