// The main dialog: slot creation and its limits, slot selection by keyboard, Enter, the console.
#include "app_fixture.h"

#include "efx_list_src_dlg.h"
#include "efx_src_pos_dlg.h"
#include "panels/fxs_panel.h"
#include "slot_button.h"

#include <QLineEdit>
#include <QTest>

namespace sonivale::test {
namespace {

using MainDialog = AppFixture;

// The fixture asked for 4 sends, and the test expects four slots to be created one after another.
// Each new slot gets an enabled button, the selected face and a visible panel.
TEST_F(MainDialog, FifthCreateSlotFails) {
    for (int slot = 0; slot < 4; ++slot) {
        dialog->CreateSlot();
        ASSERT_NE(dialog->SlotPanel(slot), nullptr) << slot;
        EXPECT_TRUE(dialog->SlotButton(slot)->isEnabled());
        // The new slot is the one shown.
        EXPECT_TRUE(dialog->SlotButton(slot)->HasSelectedFace());
        EXPECT_TRUE(dialog->SlotPanel(slot)->isVisible());
    }
    EXPECT_TRUE(recorder.messages.empty());
    // contains() searches every console line, because later slot creations may add lines after the
    // success message.
    EXPECT_TRUE(ConsoleLines().contains("EffectSlot creation and EAX intialization successful"));

    // The fifth request writes the limit message as the newest console line. The vector comparison
    // checks that exactly one message box appeared, with this text.
    dialog->CreateSlot();
    EXPECT_EQ(ConsoleLines().last(), "Maximum number of slots already reached");
    EXPECT_EQ(recorder.messages, std::vector<std::string>{"Slot creation failed, see console"});
}

// Ctrl+2 with only slot 0 created moves the selected face to button 2, which stays disabled. No
// panel or bridge slot is created, and slot 0's panel is hidden and parked at (-1000, -1000).
// Ctrl+0 shows it again at (0, 0).
TEST_F(MainDialog, CtrlDigitBeforeTheSlotExistsOnlyMovesTheSelection) {
    dialog->CreateSlot();
    FXS_Panel* slot0 = dialog->SlotPanel(0);
    ASSERT_TRUE(slot0->isVisible());

    // keyClick delivers the key through the application, where CSonivaleApp's event filter sees it
    // before the dialog does.
    QTest::keyClick(dialog, Qt::Key_2, Qt::ControlModifier);
    EXPECT_TRUE(dialog->SlotButton(2)->HasSelectedFace());
    EXPECT_FALSE(dialog->SlotButton(0)->HasSelectedFace());
    EXPECT_FALSE(dialog->SlotButton(2)->isEnabled());
    EXPECT_EQ(dialog->SlotPanel(2), nullptr);
    EXPECT_FALSE(slot0->isVisible());
    EXPECT_EQ(slot0->pos(), QPoint(-1000, -1000));
    EXPECT_EQ(Bridge().GetCreatedSlotCount(), 1);

    QTest::keyClick(dialog, Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(dialog->SlotButton(0)->HasSelectedFace());
    EXPECT_TRUE(slot0->isVisible());
    EXPECT_EQ(slot0->pos(), QPoint(0, 0));
}

// Ctrl+C opens the Context/Source window and Ctrl+P the position window. Ctrl+B opens the browser
// only when SONIVALE_HAS_EFFECT_BROWSER is set.
TEST_F(MainDialog, ShortcutsOpenTheWindowsAndDriveTheContext) {
    QTest::keyClick(dialog, Qt::Key_C, Qt::ControlModifier);
    ASSERT_NE(dialog->ContextSourceWindow(), nullptr);
    EXPECT_TRUE(dialog->ContextSourceWindow()->isVisible());
    QTest::keyClick(dialog, Qt::Key_P, Qt::ControlModifier);
    ASSERT_NE(dialog->PositionWindow(), nullptr);
    EXPECT_TRUE(dialog->PositionWindow()->isVisible());

#if SONIVALE_HAS_EFFECT_BROWSER
    QTest::keyClick(dialog, Qt::Key_B, Qt::ControlModifier);
    ASSERT_NE(dialog->Browser(), nullptr);
    EXPECT_TRUE(dialog->Browser()->isVisible());
#endif

    // Shift+S and Shift+P each write their own console line, so the newest line shows which one
    // ran.
    QTest::keyClick(dialog, Qt::Key_S, Qt::ShiftModifier);
    EXPECT_EQ(ConsoleLines().last(), "OpenAL Context suspended");
    QTest::keyClick(dialog, Qt::Key_P, Qt::ShiftModifier);
    EXPECT_EQ(ConsoleLines().last(), "Processing OpenAL Context");
}

// Both Return and Enter are sent. The dialog must stay visible with result() still 0, the value it
// had when shown.
TEST_F(MainDialog, EnterDoesNotCloseIt) {
    dialog->activateWindow();
    dialog->setFocus();
    QTest::keyClick(dialog, Qt::Key_Return);
    QTest::keyClick(dialog, Qt::Key_Enter);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), 0);
}

// The title carries the granted sends (4, from the fixture's command line) followed by the device
// name. The length check requires some device name after "on ".
TEST_F(MainDialog, TitleNamesGrantedSendsAndDevice) {
    const QString title = dialog->windowTitle();
    EXPECT_TRUE(title.startsWith("Sonivale10 (OpenAL 1.1 / EFX 1.0) with 4 sends per source, on "))
        << title.toStdString();
    EXPECT_GT(title.size(), QString("Sonivale10 (OpenAL 1.1 / EFX 1.0) with 4 sends per source, on ").size());
}

// Auto play starts on. Triggering the tick in either menu flips the bridge flag, and both ticks
// follow it.
TEST_F(MainDialog, AutoPlayTickFollowsInBothMenus) {
    dialog->ShowContextSourceWindow();
    QAction* sourceMenuTick = dialog->ContextSourceWindow()->AutoPlayAction();
    EXPECT_TRUE(dialog->AutoPlayAction()->isChecked());
    EXPECT_TRUE(sourceMenuTick->isChecked());
    sourceMenuTick->trigger();
    EXPECT_FALSE(Bridge().GetAutoPlay());
    EXPECT_FALSE(dialog->AutoPlayAction()->isChecked());
    EXPECT_FALSE(sourceMenuTick->isChecked());
    dialog->AutoPlayAction()->trigger();
    EXPECT_TRUE(Bridge().GetAutoPlay());
    EXPECT_TRUE(sourceMenuTick->isChecked());
}

// The probe measures one row so the consoles below can be sized in rows. frameWidth is added
// twice, for the top and bottom frames.
TEST(Console, NewestLineStaysInView) {
    CConsoleList probe;
    probe.addItem("probe");
    const int rowHeight = probe.sizeHintForRow(0);
    // Tall enough for ten lines, and too short for five.
    for (int rows : {10, 3}) {
        CConsoleList console;
        console.resize(300, rowHeight * rows + 2 * console.frameWidth());
        console.show();
        for (int line = 0; line < 40; ++line) {
            console.AddLine(QString("line %1").arg(line));
            const QRect shown = console.visualItemRect(console.item(line));
            EXPECT_TRUE(console.viewport()->rect().contains(shown)) << rows << " rows, line " << line;
        }
    }
    // A tall console filled, then made short by its window: the newest line is still shown.
    CConsoleList shrunk;
    // 30 rows hold all 20 lines. After shrinking to 6 rows and processing the resize, item 19 must
    // still lie inside the viewport.
    shrunk.resize(300, rowHeight * 30);
    shrunk.show();
    for (int line = 0; line < 20; ++line) {
        shrunk.AddLine(QString("line %1").arg(line));
    }
    shrunk.resize(300, rowHeight * 6);
    QApplication::processEvents();
    EXPECT_TRUE(shrunk.viewport()->rect().contains(shrunk.visualItemRect(shrunk.item(19))));
}

// No main dialog exists, so the filter swallows Ctrl+A and the edit never selects all. The plain x
// then lands after "ab".
TEST(Shortcuts, CtrlKeysAreSwallowedUntilTheMainDialogExists) {
    CSonivaleApp app;
    QLineEdit edit("ab");
    edit.show();
    edit.setFocus();
    edit.setCursorPosition(2);
    // Ctrl+A would select all, and the x would then replace the text.
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_X);
    EXPECT_EQ(edit.text(), "abx");
}

} // namespace
} // namespace sonivale::test
