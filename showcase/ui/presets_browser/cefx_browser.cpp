// CEFXBrowser: window, menu, tree view and the button handlers over the preset library.
#include "presets_browser/cefx_browser.h"

#include "bridge/ui_efx_bridge.h"
#include "panels/fxs_panel.h"

#include "sonivale/efx_effect_slot.h"
#include "sonivale/preset_effects.h"
#include "sonivale/preset_file.h"
#include "sonivale/preset_slot.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sonivale {
namespace {

// Each tree item holds a raw pointer to its ChunkNode under this role. The pointer stays valid
// only while that node is still in m_root.
constexpr int kNodeRole = Qt::UserRole + 1;
const QString kFileFilter = QStringLiteral("EAX Effect Files (*.efx);;All Files (*.*)");

// The default chooser kept in m_chooseFile. It returns an empty string on cancel, which
// LoadEffectFile and SaveAs treat as doing nothing.
QString
ChooseWithDialog(QWidget* parent, bool save) {
    return save ? QFileDialog::getSaveFileName(parent, QString(), QString(), kFileFilter)
                : QFileDialog::getOpenFileName(parent, QString(), QString(), kFileFilter);
}

ChunkNode*
NodeOf(const QTreeWidgetItem* item) {
    // The pointer goes into the item's data as a quintptr and comes back out the same way. An item
    // with no such data gives null.
    return item == nullptr ? nullptr
                           : reinterpret_cast<ChunkNode*>(item->data(0, kNodeRole).value<quintptr>());
}

bool
ShownInTree(ChunkKind kind) {
    // Chunks of any other kind are left out of the view, and AddItems skips their children with
    // them.
    return kind == ChunkKind::Effect || kind == ChunkKind::Group || kind == ChunkKind::Preset;
}

} // namespace

CEFXBrowser::CEFXBrowser(UI_EFX_Bridge& bridge, QWidget* parent)
    : QDialog(parent), m_bridge(bridge), m_root(NewPresetTree()), m_chooseFile(ChooseWithDialog) {
    setWindowTitle(QStringLiteral("EFX Browser"));
    auto* layout = new QVBoxLayout(this);
    // BuildMenu creates m_menuBar, so it must run before the menu bar is handed to the layout.
    BuildMenu();
    layout->setMenuBar(m_menuBar);
    m_treeView = new QTreeWidget(this);
    m_treeView->setHeaderHidden(true);
    m_treeView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::SelectedClicked);
    m_treeView->setMinimumSize(360, 320);
    // itemChanged also fires when the code itself sets text, so ItemRenamed relies on m_filling to
    // ignore those changes.
    connect(m_treeView, &QTreeWidget::itemChanged, this, &CEFXBrowser::ItemRenamed);
    layout->addWidget(m_treeView, 1);
    // BuildButtons reaches the layout through layout() and casts it to QVBoxLayout, so the layout
    // must already be installed, as it is at 621.
    BuildButtons();
    RebuildTreeView();
}

CEFXBrowser::~CEFXBrowser() = default;

void
CEFXBrowser::BuildMenu() {
    m_menuBar = new QMenuBar(this);
    QMenu* file = m_menuBar->addMenu(QStringLiteral("Preset Effect File"));
    file->addAction(QStringLiteral("Load effect file..."), this, &CEFXBrowser::LoadEffectFile);
    file->addAction(QStringLiteral("Save"), this, &CEFXBrowser::Save);
    file->addAction(QStringLiteral("Save as..."), this, &CEFXBrowser::SaveAs);
}

void
CEFXBrowser::BuildButtons() {
    auto* grid = new QGridLayout();
    for (int slot = 0; slot < kSlots; ++slot) {
        auto* save = new QPushButton(QStringLiteral("Save Slot %1 State").arg(slot), this);
        connect(save, &QPushButton::clicked, this, [this, slot] { SaveSlotState(slot); });
        grid->addWidget(save, slot, 0);
        auto* load = new QPushButton(QStringLiteral("Load Selected Preset In Slot %1").arg(slot), this);
        connect(load, &QPushButton::clicked, this, [this, slot] { LoadSelectedPresetInSlot(slot); });
        grid->addWidget(load, slot, 1);
    }
    m_loadEffect = new QCheckBox(QStringLiteral("Load effect if not already loaded"), this);
    grid->addWidget(m_loadEffect, kSlots, 0, 1, 2);
    auto* create = new QPushButton(QStringLiteral("Create Group"), this);
    connect(create, &QPushButton::clicked, this, &CEFXBrowser::CreateGroup);
    grid->addWidget(create, kSlots + 1, 0);
    auto* remove = new QPushButton(QStringLiteral("Delete Selected"), this);
    connect(remove, &QPushButton::clicked, this, &CEFXBrowser::DeleteSelected);
    grid->addWidget(remove, kSlots + 1, 1);
    // This cast holds only because the constructor installs a QVBoxLayout before it calls
    // BuildButtons.
    static_cast<QVBoxLayout*>(layout())->addLayout(grid);
}

// ---- tree view ----

void
CEFXBrowser::RebuildTreeView(const ChunkNode* select) {
    // Set for the whole rebuild, so clearing and adding items never reach ItemRenamed as renames.
    m_filling = true;
    m_treeView->clear();
    if (m_root != nullptr) {
        auto* rootItem = new QTreeWidgetItem(m_treeView);
        // The root item shows the file name, or kUnsavedFileName until the tree has a file. It is
        // not flagged editable, and ItemRenamed refuses it too.
        rootItem->setText(0, m_fileName.isEmpty() ? QString::fromLatin1(kUnsavedFileName) : m_fileName);
        rootItem->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(m_root.get())));
        AddItems(rootItem, *m_root);
        m_treeView->expandAll();
    }
    m_filling = false;
    // Select runs after m_filling is cleared; with a null node it leaves no current item.
    Select(select);
}

void
CEFXBrowser::AddItems(QTreeWidgetItem* parentItem, const ChunkNode& node) {
    for (const auto& child : node.Children()) {
        if (!ShownInTree(child->Kind())) {
            continue;
        }
        auto* item = new QTreeWidgetItem(parentItem);
        item->setText(0, QString::fromLatin1(DisplayName(child->Name()).c_str()));
        item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(child.get())));
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        AddItems(item, *child);
    }
}

QTreeWidgetItem*
CEFXBrowser::ItemOf(const ChunkNode* node) const {
    // A linear walk over every item. It returns the first item whose stored pointer matches the
    // node.
    for (QTreeWidgetItemIterator it(m_treeView); *it != nullptr; ++it) {
        if (NodeOf(*it) == node) {
            return *it;
        }
    }
    return nullptr;
}

ChunkNode*
CEFXBrowser::SelectedNode() const {
    return NodeOf(m_treeView->currentItem());
}

void
CEFXBrowser::Select(const ChunkNode* node) {
    QTreeWidgetItem* item = node == nullptr ? nullptr : ItemOf(node);
    m_treeView->setCurrentItem(item);
}

void
CEFXBrowser::ItemRenamed(QTreeWidgetItem* item, int column) {
    ChunkNode* node = NodeOf(item);
    if (m_filling || column != 0 || node == nullptr || node == m_root.get()) {
        return;
    }
    // Each byte of the text becomes one character, so the name shows as typed (cut to 127).
    node->SetName(WidenName(item->text(0).toLatin1().toStdString()));
    // The name is read back through DisplayName, so the item shows what was stored, which may be
    // shorter. Resetting the text under m_filling stops this handler from running again on its own
    // change.
    const QString shown = QString::fromLatin1(DisplayName(node->Name()).c_str());
    if (item->text(0) != shown) {
        m_filling = true;
        item->setText(0, shown);
        m_filling = false;
    }
}

void
CEFXBrowser::Message(const char* text) {
    m_bridge.ShowMessageBox(text);
}

// ---- buttons ----

void
CEFXBrowser::SaveSlotState(int slot) {
    if (m_root == nullptr) {
        m_root = NewPresetTree();
    }
    // A missing tree is recreated first. The selected node may be null, and on success the node in
    // the outcome becomes the selection.
    const PresetOutcome saved = sonivale::SaveSlotState(*m_root, SelectedNode(), m_bridge.GetSlot(slot));
    if (!saved.ok) {
        Message(saved.message.c_str());
        return;
    }
    RebuildTreeView(saved.node);
}

void
CEFXBrowser::LoadSelectedPresetInSlot(int slot) {
    EFX_EffectSlot* effectSlot = m_bridge.GetSlot(slot);
    // Loading another effect goes through the bridge, which logs it and refreshes the slot panel.
    auto loadEffect = [this, slot](EffectType type) {
        const bool loaded = m_bridge.LoadEffect(slot, static_cast<int>(type));
        if (loaded) {
            if (FXS_Panel* panel = m_bridge.GetSlotPanel(slot)) {
                panel->RefreshFromObject();
            }
        }
        return loaded;
    };
    const PresetOutcome loaded =
        LoadPresetIntoSlot(SelectedNode(), effectSlot, m_loadEffect->isChecked(), loadEffect);
    // The slot's log reaches the console whether or not the load succeeded.
    if (effectSlot != nullptr) {
        m_bridge.CopyLogToConsole(*effectSlot);
    }
    if (!loaded.ok) {
        Message(loaded.message.c_str());
        // A write failure still goes on to the refresh below; any other failure stops after its
        // message.
        if (loaded.message != kMsgPresetWriteFailed) {
            return;
        }
    }
    // A negative type means no effect is loaded in the slot, so nothing is refreshed.
    const int type = m_bridge.QueryEffectType(slot);
    if (type >= 0) {
        if (FXS_Panel* panel = m_bridge.GetSlotPanel(slot)) {
            panel->RefreshFromObject();
        }
        m_bridge.RefreshEffect(slot, type);
    }
}

void
CEFXBrowser::CreateGroup() {
    const PresetOutcome created = CreatePresetGroup(SelectedNode());
    if (!created.ok) {
        Message(created.message.c_str());
        return;
    }
    RebuildTreeView(created.node);
}

void
CEFXBrowser::DeleteSelected() {
    ChunkNode* node = SelectedNode();
    if (node == nullptr || node == m_root.get()) {
        return;
    }
    // The parent is read before Detach frees the node, and then becomes the selection after the
    // rebuild.
    const ChunkNode* parent = node->Parent();
    node->Detach(); // the subtree dies here
    RebuildTreeView(parent);
}

// ---- files ----

void
CEFXBrowser::LoadEffectFile() {
    const QString path = m_chooseFile(this, false);
    if (!path.isEmpty()) {
        LoadFile(path);
    }
}

bool
CEFXBrowser::LoadFile(const QString& path) {
    // The old tree and its name go first. A file that cannot be read therefore leaves no tree, and
    // Save then reports "Nothing to save".
    m_root.reset();
    m_fileName.clear();
    m_treeView->clear();
    PresetReadResult read = ReadPresetFile(path.toStdString());
    if (read.root == nullptr) {
        Message("Error opening file");
        return false;
    }
    m_root = std::move(read.root);
    m_fileName = path;
    RebuildTreeView();
    // Only a partial read gets here: the tree holds what was read.
    if (!read.complete) {
        // What was read stays in the tree; the user learns that it is not the whole file.
        Message(("Error reading file\n" + read.error).c_str());
    }
    return true;
}

void
CEFXBrowser::Save() {
    if (m_root == nullptr) {
        Message("Nothing to save");
        return;
    }
    // A tree that was never saved or loaded has no name, so Save asks for one.
    if (m_fileName.isEmpty()) {
        SaveAs();
        return;
    }
    SaveFile(m_fileName);
}

void
CEFXBrowser::SaveAs() {
    if (m_root == nullptr) {
        Message("Nothing to save");
        return;
    }
    const QString path = m_chooseFile(this, true);
    if (!path.isEmpty()) {
        SaveFile(path);
    }
}

bool
CEFXBrowser::SaveFile(const QString& path) {
    if (m_root == nullptr) {
        Message("Nothing to save");
        return false;
    }
    std::string error;
    if (!WritePresetFile(*m_root, path.toStdString(), error)) {
        Message("Error opening file for saving");
        return false;
    }
    // The selection is taken before the rebuild clears the items. The rebuild also puts the new
    // path on the root item.
    const ChunkNode* selected = SelectedNode();
    m_fileName = path;
    RebuildTreeView(selected);
    return true;
}

} // namespace sonivale
