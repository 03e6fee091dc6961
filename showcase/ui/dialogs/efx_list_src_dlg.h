// CEFXListSrcDlg: the "Context / Source properties" window. A tab control with the listener page
// first and one page per 3D source after it (tab i + 1 is source i), and the menus that add,
// delete, reload, start and stop sources.
#pragma once

#include <QDialog>

#include <functional>

class QAction;
class QMenuBar;

namespace sonivale {

class UI_EFX_Bridge;
class CXTabCtrl;
class ContextListener_Panel;
class Source3D_Panel;

class CEFXListSrcDlg : public QDialog {
    Q_OBJECT
public:
    // Asks for a sound file; an empty result means the user cancelled.
    using FileChooser = std::function<QString(QWidget* parent)>;

    // Creates the listener page and the listener itself, then fills the page.
    explicit CEFXListSrcDlg(UI_EFX_Bridge& bridge, QWidget* parent = nullptr);
    ~CEFXListSrcDlg() override;

    // "Add source...": asks for a file, creates the source and its page, then shows the window.
    // Does nothing once 128 sources exist.
    void AddSource();
    // The same with the file already chosen; true when the source was created.
    bool AddSourceFromFile(const QString& path);
    // "Delete selected source": removes the selected source tab (never the listener tab).
    void DeleteSelectedSource();
    // "Load file for selected source...".
    void LoadFileForSelectedSource();
    bool ReloadSelectedSource(const QString& path);
    void StartAllSources();
    void StopAllSources();
    void SetAutoPlayCheck(bool on);

    // Replaces the file dialog (tests, the screenshot tour).
    void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    CXTabCtrl* Tabs() const { return m_tabs; }
    ContextListener_Panel* ListenerPanel() const { return m_listenerPanel; }
    // The page of source `index`, or null.
    Source3D_Panel* SourcePage(int index) const;
    QAction* AutoPlayAction() const { return m_autoPlay; }

signals:
    void autoPlayToggleRequested();
    void positionWindowRequested();

private:
    void BuildMenu();
    // The source index of the selected tab, or -1 for the listener tab.
    int SelectedSource() const;

    UI_EFX_Bridge& m_bridge;
    CXTabCtrl* m_tabs = nullptr;
    ContextListener_Panel* m_listenerPanel = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QAction* m_autoPlay = nullptr;
    FileChooser m_chooseFile;
};

// The file dialog that asks for a WAV file.
QString AskForSoundFile(QWidget* parent);

} // namespace sonivale
