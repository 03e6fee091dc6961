// A device with two effect slots: the third "Create Slot" fails in the factory.
#include "app_fixture.h"

#include "slot_button.h"

namespace sonivale::test {
namespace {

using LimitedDevice = AppFixture;

TEST_F(LimitedDevice, ThirdSlotFails) {
    ASSERT_EQ(Bridge().GetFactory().GetEffectSlotCount(), 2u);
    dialog->CreateSlot();
    dialog->CreateSlot();
    EXPECT_TRUE(recorder.messages.empty());
    dialog->CreateSlot();
    EXPECT_EQ(recorder.messages, std::vector<std::string>{"Slot creation failed, see console"});
    EXPECT_EQ(dialog->SlotPanel(2), nullptr);
    EXPECT_FALSE(dialog->SlotButton(2)->isEnabled());
    EXPECT_EQ(Bridge().GetCreatedSlotCount(), 2);
}

} // namespace
} // namespace sonivale::test
