// CEFXBrowser ("EFX Browser"): the effect file browser. Shows the open preset file as a tree, saves a
// slot's state as a new preset, loads the selected preset into a slot, creates and deletes preset
// groups, and loads and saves files through its "Preset Effect File" menu. Modeless; lives until the
// main dialog closes. Messages go through the bridge's message box. GUI thread only.
#pragma once

#include "sonivale/preset_tree.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QMenuBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace sonivale {

class UI_EFX_Bridge;

class CEFXBrowser : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSlots = 4;
    // Asks for a file name to open (`save` false) or to save to (`save` true); empty for cancel.
    using FileChooser = std::function<QString(QWidget* parent, bool save)>;

    // Starts with a new tree of the 13 effect entries, shown as "(file not saved).efx".
    explicit CEFXBrowser(UI_EFX_Bridge& bridge, QWidget* parent = nullptr);
    ~CEFXBrowser() override;

    // "Preset Effect File" menu.
    void LoadEffectFile();
    void Save();
    void SaveAs();
    // Reads `path` into a new tree (the old one is dropped first); false when it cannot be opened.
    bool LoadFile(const QString& path);
    // Writes the tree to `path` and makes it the current file name; false after a message box.
    bool SaveFile(const QString& path);

    // The buttons.
    void SaveSlotState(int slot);
    void LoadSelectedPresetInSlot(int slot);
    void CreateGroup();
    void DeleteSelected();

    void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // For the program and its tests.
    ChunkNode* Tree() const { return m_root.get(); }
    QString FileName() const { return m_fileName; }
    QTreeWidget* TreeView() const { return m_treeView; }
    QCheckBox* LoadEffectIfNeeded() const { return m_loadEffect; }
    QMenuBar* MenuBar() const { return m_menuBar; }
    ChunkNode* SelectedNode() const;
    // Selects the item of `node` (null clears the selection).
    void Select(const ChunkNode* node);
    // The item of `node` in the tree view, or null.
    QTreeWidgetItem* ItemOf(const ChunkNode* node) const;

private:
    void BuildMenu();
    void BuildButtons();
    // Refills the tree view from the tree, keeping the selection on `select` when given.
    void RebuildTreeView(const ChunkNode* select = nullptr);
    void AddItems(QTreeWidgetItem* parentItem, const ChunkNode& node);
    void ItemRenamed(QTreeWidgetItem* item, int column);
    void Message(const char* text);

    UI_EFX_Bridge& m_bridge;
    std::unique_ptr<ChunkNode> m_root;
    QString m_fileName; // empty until loaded or saved
    FileChooser m_chooseFile;
    QMenuBar* m_menuBar = nullptr;
    QTreeWidget* m_treeView = nullptr;
    QCheckBox* m_loadEffect = nullptr;
    bool m_filling = false; // item changes while filling are not renames
};

} // namespace sonivale
