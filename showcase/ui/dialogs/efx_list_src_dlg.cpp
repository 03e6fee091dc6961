/*
 * Runs the window that manages the listener and the 3D sources through a UI_EFX_Bridge. Its tab
 * control holds the listener page at tab 0 and the page of source i at tab i + 1, so every menu
 * action shifts by one between tab and source indices. Menu actions call the bridge to create,
 * delete, reload, start or stop sources, and then keep the tabs in step. The file is chosen
 * through a replaceable chooser that defaults to AskForSoundFile. Auto-play and the position
 * window are only requested through signals, for whoever connects them to act on.
 */
#include "efx_list_src_dlg.h"

#include "program_icon.h"

#include "bridge/ui_efx_bridge.h"
#include "controls/xtab_ctrl.h"
#include "panels/context_listener_panel.h"
#include "panels/source3d_panel.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

namespace sonivale {
namespace {

// The name a source's tab shows: the file name without its extension.
QString
FileTitle(const QString& path) {
    // completeBaseName drops only the last suffix, so "take.2.wav" becomes "take.2".
    return QFileInfo(path).completeBaseName();
}

} // namespace

QString
AskForSoundFile(QWidget* parent) {
    QFileDialog dialog(parent, "Select sound file for 3D sound source");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter("Sound files(*.WAV) (*.wav *.WAV)");
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setDefaultSuffix("wav");
    // A cancel or an empty selection returns an empty string, which callers treat as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().first();
}

CEFXListSrcDlg::CEFXListSrcDlg(UI_EFX_Bridge& bridge, QWidget* parent)
    : QDialog(parent), m_bridge(bridge), m_chooseFile(AskForSoundFile) {
    setWindowTitle("Sonivale 1.0: Context / Source properties");
    setWindowIcon(ProgramIcon());
    BuildMenu();
    m_tabs = new CXTabCtrl;
    m_tabs->SetColours(QColor(0x80, 0x00, 0x00), QColor(0x00, 0x00, 0x80), palette().color(QPalette::Window));
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(m_menuBar);
    layout->addWidget(m_tabs);

    {
        // Notifications stay suspended while the listener page is built and the listener created;
        // the defaults and the refresh below run only after this block ends and they resume.
        UI_EFX_Bridge::NotificationsSuspended quiet(m_bridge);
        m_listenerPanel = new ContextListener_Panel(m_bridge);
        m_tabs->AddTab(m_listenerPanel, "Context/Listener");
        m_bridge.CreateListener();
    }
    SetAutoPlayCheck(m_bridge.GetAutoPlay());
    m_bridge.SetListenerDefaults();
    m_bridge.RefreshListener();
}

CEFXListSrcDlg::~CEFXListSrcDlg() = default;

void
CEFXListSrcDlg::BuildMenu() {
    m_menuBar = new QMenuBar(this);
    QMenu* management = m_menuBar->addMenu("Source Management");
    management->addAction("Add source... (Ctrl+A)", this, &CEFXListSrcDlg::AddSource);
    management->addAction("Delete selected source", this, &CEFXListSrcDlg::DeleteSelectedSource);
    management->addAction("Load file for selected source...", this,
                          &CEFXListSrcDlg::LoadFileForSelectedSource);

    QMenu* playback = m_menuBar->addMenu("Source Playback");
    m_autoPlay =
        playback->addAction("Auto Play source on creation", this, [this] { emit autoPlayToggleRequested(); });
    m_autoPlay->setCheckable(true);
    playback->addAction("Stop all sources", this, &CEFXListSrcDlg::StopAllSources);
    playback->addAction("Start all sources", this, &CEFXListSrcDlg::StartAllSources);

    QMenu* windows = m_menuBar->addMenu("Windows");
    windows->addAction("Show Source/Listener &Position Window (Ctrl+P)", this,
                       [this] { emit positionWindowRequested(); });

    QMenu* context = m_menuBar->addMenu("Context");
    context->addAction("Suspend Context (Shift+S)", this, [this] { m_listenerPanel->SuspendContext(); });
    context->addAction("Process Context (Shift+P)", this, [this] { m_listenerPanel->ProcessContext(); });
}

void
CEFXListSrcDlg::SetAutoPlayCheck(bool on) {
    m_autoPlay->setChecked(on);
}

int
CEFXListSrcDlg::SelectedSource() const {
    // Tab 0, the listener page, gives -1.
    return m_tabs->currentIndex() - 1;
}

Source3D_Panel*
CEFXListSrcDlg::SourcePage(int index) const {
    // Index -1 reaches the listener page, which this cast turns into null, as it does for an index
    // with no tab.
    return qobject_cast<Source3D_Panel*>(m_tabs->widget(index + 1));
}

void
CEFXListSrcDlg::AddSource() {
    // Checked before the file dialog, so nothing opens once the limit is reached.
    if (m_bridge.GetSourceCount() >= UI_EFX_Bridge::kMaxSources) {
        return;
    }
    const QString path = m_chooseFile(this);
    if (!path.isEmpty()) {
        AddSourceFromFile(path);
    }
    // The window is shown even when the user cancelled or the file failed to load.
    show();
}

bool
CEFXListSrcDlg::AddSourceFromFile(const QString& path) {
    if (m_bridge.GetSourceCount() >= UI_EFX_Bridge::kMaxSources) {
        return false;
    }
    UI_EFX_Bridge::NotificationsSuspended quiet(m_bridge);
    const int index = m_bridge.CreateSourceFromFile(path.toStdString(), FileTitle(path).toStdString());
    // A negative index means the file did not load; no tab is added then.
    if (index < 0) {
        m_bridge.ShowMessageBox("Error loading sound file, 3D source not created");
        return false;
    }
    auto* page = new Source3D_Panel(m_bridge, index);
    m_tabs->AddTab(page, FileTitle(path));
    return true;
}

void
CEFXListSrcDlg::DeleteSelectedSource() {
    const int source = SelectedSource();
    if (source < 0) {
        return;
    }
    QWidget* page = m_tabs->widget(source + 1);
    // removeTab does not delete the page, hence the explicit delete.
    m_tabs->removeTab(source + 1);
    // The page lets go of its observables before the bridge renumbers the later sources.
    delete page;
    m_bridge.DeleteSource(source);
}

void
CEFXListSrcDlg::LoadFileForSelectedSource() {
    if (SelectedSource() < 0) {
        m_bridge.ShowMessageBox("Please select a source panel first.");
        return;
    }
    const QString path = m_chooseFile(this);
    if (!path.isEmpty()) {
        ReloadSelectedSource(path);
    }
}

bool
CEFXListSrcDlg::ReloadSelectedSource(const QString& path) {
    const int source = SelectedSource();
    if (source < 0) {
        return false;
    }
    // The bridge is given both the path and the title shown on the tab.
    const bool loaded = m_bridge.ReloadSource(source, path.toStdString(), FileTitle(path).toStdString());
    // A file that did not load leaves the source playing its old sound, under its old name.
    if (loaded) {
        m_tabs->setTabText(source + 1, FileTitle(path));
    }
    return loaded;
}

void
CEFXListSrcDlg::StartAllSources() {
    m_bridge.StartAllSources();
}

void
CEFXListSrcDlg::StopAllSources() {
    m_bridge.StopAllSources();
}

} // namespace sonivale
