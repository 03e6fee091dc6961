// The effect file browser driven as a user drives it: buttons, in-place renames, the tick box, the
// file menu and every message box, on a bridge over the real OpenAL Soft (null backend).
#include "presets_browser/cefx_browser.h"

#include "bridge/ui_efx_bridge.h"

#include "sonivale/efx_effect_slot.h"
#include "sonivale/preset_file.h"
#include "sonivale/preset_slot.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace sonivale {
namespace {

// Each test gets its own bridge with slots 0 and 1 created, and slots 2 and 3 left uncreated. The
// console and message box callbacks collect their text into lists, so a test can check that no
// message came or read the last one.
class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        bridge.SetConsole([this](const std::string& line) { console << QString::fromStdString(line); });
        bridge.SetMessageBox([this](const std::string& text) { messages << QString::fromStdString(text); });
        ASSERT_TRUE(bridge.Initialize(4));
        // The order matters: the first slot created must be 0 and the second 1, since the tests
        // click the buttons for slots 0 and 1 and count on slot 2 failing.
        ASSERT_EQ(bridge.CreateSlot(), 0);
        ASSERT_EQ(bridge.CreateSlot(), 1);
        // The browser is built only after the slots exist, so it starts on a bridge that already
        // has slots.
        browser = std::make_unique<CEFXBrowser>(bridge);
        // The process id in the name keeps separate test runs from sharing or removing each
        // other's files.
        dir = std::filesystem::temp_directory_path() / ("sonivale-browser-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // The browser holds a reference to the bridge, so it is destroyed here, before the
        // fixture's members go.
        browser.reset();
        std::filesystem::remove_all(dir);
    }

    // Looks a button up by its exact caption. A missing caption records a test failure and returns
    // null.
    QPushButton* Button(const QString& text) const {
        for (QPushButton* button : browser->findChildren<QPushButton*>()) {
            if (button->text() == text) {
                return button;
            }
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }
    void Click(const QString& text) { QTest::mouseClick(Button(text), Qt::LeftButton); }
    // Looks a node up by a path below the root, such as "Echo" or "Echo/name".
    ChunkNode* Effect(const char* name) const { return FindNodeByPath(*browser->Tree(), name); }
    QString Path(const char* name) const { return QString::fromStdString((dir / name).string()); }

    UI_EFX_Bridge bridge;
    QStringList console;
    QStringList messages;
    std::unique_ptr<CEFXBrowser> browser;
    std::filesystem::path dir;
};

TEST_F(BrowserTest, StartsWithANewTree) {
    EXPECT_EQ(browser->windowTitle(), "EFX Browser");
    QTreeWidget* view = browser->TreeView();
    ASSERT_EQ(view->topLevelItemCount(), 1);
    QTreeWidgetItem* root = view->topLevelItem(0);
    EXPECT_EQ(root->text(0), "(file not saved).efx");
    EXPECT_FALSE(root->flags() & Qt::ItemIsEditable);
    // A new tree has 13 entries under the root, from "EAX Reverb" first to "Ring Modulator" last.
    // Only the entries can be renamed; the root item cannot.
    ASSERT_EQ(root->childCount(), 13);
    EXPECT_EQ(root->child(0)->text(0), "EAX Reverb");
    EXPECT_EQ(root->child(12)->text(0), "Ring Modulator");
    EXPECT_TRUE(root->child(12)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(root->isExpanded());
    const QList<QAction*> menus = browser->MenuBar()->actions();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0]->text(), "Preset Effect File");
    QStringList items;
    for (QAction* action : menus[0]->menu()->actions()) {
        items << action->text();
    }
    EXPECT_EQ(items, (QStringList{"Load effect file...", "Save", "Save as..."}));
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_NE(Button(QString("Save Slot %1 State").arg(slot)), nullptr);
        EXPECT_NE(Button(QString("Load Selected Preset In Slot %1").arg(slot)), nullptr);
    }
    EXPECT_EQ(browser->LoadEffectIfNeeded()->text(), "Load effect if not already loaded");
}

TEST_F(BrowserTest, SaveRenameAndLoadBackASlotsSound) {
    ASSERT_TRUE(bridge.LoadEffect(0, static_cast<int>(EffectType::Echo)));
    EFX_EffectSlot* slot = bridge.GetSlot(0);
    ASSERT_TRUE(slot->SetEchoDelay(0.15f));
    // Saving adds a preset under the slot's effect entry and selects it, so SelectedNode returns
    // the new node.
    Click("Save Slot 0 State");
    ASSERT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    ChunkNode* preset = browser->SelectedNode();
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(NodePath(*preset), "Echo/my_Echo_Preset (edit me)");
    EXPECT_EQ(browser->ItemOf(preset)->text(0), "my_Echo_Preset (edit me)");

    // An in-place edit renames the node; names keep 127 characters.
    browser->ItemOf(preset)->setText(0, QString(200, 'n'));
    EXPECT_EQ(preset->Name(), std::u16string(127, u'n'));
    browser->ItemOf(preset)->setText(0, "Slap");
    // The stored name is compared through DisplayName rather than as a raw string.
    EXPECT_EQ(DisplayName(preset->Name()), "Slap");

    // Moving the delay away from 0.15 shows that loading the preset really restores it.
    ASSERT_TRUE(slot->SetEchoDelay(0.01f));
    Click("Load Selected Preset In Slot 0");
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    float delay = 0.0f;
    ASSERT_TRUE(slot->GetEchoDelay(delay));
    EXPECT_FLOAT_EQ(delay, 0.15f);
}

TEST_F(BrowserTest, AMismatchedPresetNeedsTheTickBox) {
    ASSERT_TRUE(bridge.LoadEffect(0, static_cast<int>(EffectType::Chorus)));
    Click("Save Slot 0 State");
    ChunkNode* chorus = browser->SelectedNode();
    ASSERT_TRUE(bridge.LoadEffect(1, static_cast<int>(EffectType::Flanger)));
    ASSERT_TRUE(bridge.GetSlot(1)->SetFlangerRate(4.0f));

    // Without the tick box, a Chorus preset loaded into a Flanger slot gives one mismatch message.
    // The slot keeps its effect and its rate of 4.
    Click("Load Selected Preset In Slot 1");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], kMsgPresetMismatch);
    EffectType type = EffectType::Empty;
    ASSERT_TRUE(bridge.GetSlot(1)->GetEffect(type));
    EXPECT_EQ(type, EffectType::Flanger);
    float rate = 0.0f;
    ASSERT_TRUE(bridge.GetSlot(1)->GetFlangerRate(rate));
    EXPECT_EQ(rate, 4.0f);

    // With the box ticked, the preset's effect is loaded into the slot, and no new message is
    // added (the count stays 1).
    browser->LoadEffectIfNeeded()->setChecked(true);
    browser->Select(chorus);
    Click("Load Selected Preset In Slot 1");
    EXPECT_EQ(messages.size(), 1);
    ASSERT_TRUE(bridge.GetSlot(1)->GetEffect(type));
    EXPECT_EQ(type, EffectType::Chorus);

    // Slot 2 was never created.
    Click("Load Selected Preset In Slot 2");
    // The slot query fails for an index that was never created.
    EXPECT_EQ(messages.back(), kMsgSlotQueryFailed);
}

TEST_F(BrowserTest, GroupsDeletionAndSelectionMessages) {
    // With the root selected, both a new group and a preset load are refused, each with its own
    // message.
    browser->Select(browser->Tree());
    Click("Create Group");
    EXPECT_EQ(messages.back(), kMsgInvalidGroupParent);
    Click("Load Selected Preset In Slot 0");
    EXPECT_EQ(messages.back(), kMsgInvalidPresetSelection);

    browser->Select(Effect("Echo"));
    Click("Create Group");
    ChunkNode* group = browser->SelectedNode();
    // A new group goes under the selected entry with a placeholder name and becomes the selection.
    ASSERT_EQ(NodePath(*group), "Echo/my_Preset_Group (edit me)");
    ASSERT_TRUE(bridge.LoadEffect(0, static_cast<int>(EffectType::Chorus)));
    Click("Save Slot 0 State");
    // Saving a Chorus slot while a group under Echo is selected is refused, and nothing is added
    // to the group.
    EXPECT_EQ(messages.back(), kMsgGroupMismatch);
    EXPECT_TRUE(group->Children().empty());

    // Deleting takes the whole subtree; the root cannot be deleted.
    browser->Select(Effect("Echo"));
    Click("Delete Selected");
    EXPECT_EQ(Effect("Echo"), nullptr);
    // Removing Echo drops the root's item count from 13 to 12. Deleting the root leaves the view's
    // one top-level item in place.
    EXPECT_EQ(browser->TreeView()->topLevelItem(0)->childCount(), 12);
    browser->Select(browser->Tree());
    Click("Delete Selected");
    EXPECT_EQ(browser->TreeView()->topLevelItemCount(), 1);
}

TEST_F(BrowserTest, FilesThroughTheMenu) {
    ASSERT_TRUE(bridge.LoadEffect(0, static_cast<int>(EffectType::Distortion)));
    Click("Save Slot 0 State");
    QString chosen = Path("bank.efx");
    browser->SetFileChooser([&](QWidget*, bool) { return chosen; });
    // The chooser stands in for the file dialog and always returns `chosen`. Once saved, the root
    // item shows the full path.
    browser->Save(); // no file name yet: asks for one
    EXPECT_EQ(browser->FileName(), chosen);
    EXPECT_EQ(browser->TreeView()->topLevelItem(0)->text(0), chosen);

    // A second browser on the same bridge reads back what the first one wrote.
    CEFXBrowser other(bridge);
    other.SetFileChooser([&](QWidget*, bool) { return chosen; });
    other.LoadEffectFile();
    ASSERT_NE(FindNodeByPath(*other.Tree(), "Distortion/my_Distortion_Preset (edit me)"), nullptr);
    EXPECT_TRUE(messages.isEmpty());

    // A file cut short keeps what was read and says so.
    const std::vector<std::uint8_t> bytes = WritePresetBytes(*other.Tree());
    std::ofstream(dir / "cut.efx", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size() - 30));
    ASSERT_TRUE(other.LoadFile(Path("cut.efx")));
    EXPECT_TRUE(messages.back().startsWith("Error reading file\n")) << messages.back().toStdString();
    EXPECT_GT(other.Tree()->Children().size(), 0u);

    // A failed open drops the old tree, leaving a null root and an empty view. Saving then has
    // nothing to write.
    EXPECT_FALSE(other.LoadFile(Path("missing.efx")));
    EXPECT_EQ(messages.back(), "Error opening file");
    EXPECT_EQ(other.Tree(), nullptr);
    EXPECT_EQ(other.TreeView()->topLevelItemCount(), 0);
    other.Save();
    EXPECT_EQ(messages.back(), "Nothing to save");

    chosen = Path("no/such/folder/bank.efx");
    // A save that cannot open its file keeps the previous file name.
    browser->SaveAs();
    EXPECT_EQ(messages.back(), "Error opening file for saving");
    EXPECT_EQ(browser->FileName(), Path("bank.efx"));
}

} // namespace
} // namespace sonivale

int
main(int argc, char** argv) {
    // A QApplication must exist before any widget is built in the tests.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
