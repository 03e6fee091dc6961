/*
 * Builds the main window: a menu, a column of slot buttons, an area that shows one effect slot
 * panel at a time, and a console list that the bridge writes to. CreateSlot asks the bridge for an
 * index, builds an FXS_Panel in the slot area and enables that slot's button. ShowSlot then parks
 * every other panel off screen and hidden, and grows the area to fit the chosen panel. The source,
 * position and browser windows are made on first request and then reused. The destructor deletes
 * the panels and windows before sending console output to the log instead.
 */
#include "sonivale_dlg.h"

#include "about_dlg.h"
#include "console_list.h"
#include "efx_list_src_dlg.h"
#include "efx_src_pos_dlg.h"
#include "program_icon.h"
#include "slot_button.h"
#include "sonivale/log.h"

#include "bridge/ui_efx_bridge.h"
#include "panels/context_listener_panel.h"
#include "panels/effect_pages.h"
#include "panels/fxs_panel.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace sonivale {
namespace {

// Where slot panels that are not shown wait, as in the slot area's own coordinates.
const QPoint kOffScreen(-1000, -1000);

std::string
OpenedDeviceName(UI_EFX_Bridge& bridge) {
    // The bridge's own name wins. When it is empty, the opened device is asked, and a null device
    // or a null string gives an empty name.
    if (!bridge.GetDeviceName().empty()) {
        return bridge.GetDeviceName();
    }
    // No device was chosen: name the default device that was opened.
    ALCdevice* device = bridge.GetFactory().GetDevice();
    const ALCchar* name = device != nullptr ? alcGetString(device, ALC_DEVICE_SPECIFIER) : nullptr;
    return name != nullptr ? name : "";
}

} // namespace

QString
CSonivaleDlg::TitleFor(int sends, const std::string& device) {
    return QString("Sonivale10 (OpenAL 1.1 / EFX 1.0)") + QString(" with %1 sends per source").arg(sends) +
           ", on " + QString::fromStdString(device);
}

CSonivaleDlg::CSonivaleDlg(UI_EFX_Bridge& bridge, DialogRunner runDialog, QWidget* parent)
    : QDialog(parent), m_bridge(bridge), m_runDialog(std::move(runDialog)) {
    setWindowIcon(ProgramIcon());
    setWindowFlag(Qt::WindowMinMaxButtonsHint);

    m_console = new CConsoleList;
    m_console->setMinimumHeight(m_console->fontMetrics().height() * 7);
    auto* layout = new QVBoxLayout(this);
    BuildMenu();
    layout->setMenuBar(m_menuBar);
    auto* top = new QHBoxLayout;
    top->addWidget(BuildSlotColumn(), 0, Qt::AlignTop);
    m_slotArea = new QFrame;
    static_cast<QFrame*>(m_slotArea)->setFrameShape(QFrame::StyledPanel);
    m_slotArea->setMinimumSize(560, 300);
    top->addWidget(m_slotArea, 1);
    layout->addLayout(top, 1);
    layout->addWidget(m_console);

    // Lines reach the list only while this dialog lives; the destructor replaces this callback
    // before `this` goes away.
    bridge.SetConsole([this](const std::string& line) { m_console->AddLine(QString::fromStdString(line)); });
    // Slots not created yet keep a null panel and a disabled button.
    for (unsigned slot = 0; slot < bridge.GetFactory().GetEffectSlotCount() && slot < kSlotButtons; ++slot) {
        m_slotPanels[slot] = nullptr;
        m_slotButtons[slot]->setEnabled(false);
    }
    // Slot 0 gets the selected face even without a panel, because ShowSlot marks the button before
    // it checks for a panel.
    ShowSlot(0);
    setWindowTitle(TitleFor(bridge.GetMaxSends(), OpenedDeviceName(bridge)));
    // Makes the check mark match the bridge's auto-play setting.
    m_autoPlay->setChecked(bridge.GetAutoPlay());
}

CSonivaleDlg::~CSonivaleDlg() {
    // Panels and windows are deleted while the console callback still writes to the list; the
    // windows made on demand may still be null.
    for (FXS_Panel*& panel : m_slotPanels) {
        delete panel;
        panel = nullptr;
    }
    delete m_sourceWindow;
    delete m_positionWindow;
    delete m_browser;
    // Lines written from now on (the teardown's) have no list to go to.
    m_bridge.SetConsole([](const std::string& line) {
        Log().printf(orvix_common::LogLevel::debug, "sonivale console: %s", line.c_str());
    });
}

void
CSonivaleDlg::BuildMenu() {
    auto* bar = new QMenuBar(this);
    // Kept so the constructor can hand it to layout->setMenuBar.
    m_menuBar = bar;
    QMenu* slotMenu = bar->addMenu("Effect slots");
    for (int slot = 0; slot < kSlotButtons; ++slot) {
        // The menu texts name Ctrl shortcuts, but no shortcut is set on the actions here.
        slotMenu->addAction(QString("Show Slot %1 (Ctrl+%1)").arg(slot), this,
                            [this, slot] { ShowSlot(slot); });
    }
    m_showBrowser =
        slotMenu->addAction("Show Effect File &Browser (Ctrl+B)", this, &CSonivaleDlg::ShowBrowser);
    // Stays disabled until SetBrowserFactory supplies a factory.
    m_showBrowser->setEnabled(false);

    QMenu* sources = bar->addMenu("Context/Source");
    sources->addAction("&Show Context/Source Window (Ctrl+C)", this, &CSonivaleDlg::ShowContextSourceWindow);
    m_autoPlay = sources->addAction("Auto Play source on creation", this, &CSonivaleDlg::ToggleAutoPlay);
    m_autoPlay->setCheckable(true);
    sources->addAction("&Add 3D Source... (Ctrl+A)", this, &CSonivaleDlg::AddSource);
    sources->addAction("Show Source/Listener &Position Window (Ctrl+P)", this,
                       &CSonivaleDlg::ShowPositionWindow);
    sources->addSeparator();
    sources->addAction("Suspend Context (Shift+S)", this, &CSonivaleDlg::SuspendContext);
    sources->addAction("Process Context (Shift+P)", this, &CSonivaleDlg::ProcessContext);

    // Linux desktops have no window system menu: the about entry lives in a menu of its own.
    QMenu* help = bar->addMenu("&Help");
    help->addAction("&About Sonivale...", this, &CSonivaleDlg::ShowAbout);
}

QWidget*
CSonivaleDlg::BuildSlotColumn() {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* create = new QPushButton("Create Slot");
    create->setAutoDefault(false);
    connect(create, &QPushButton::clicked, this, &CSonivaleDlg::CreateSlot);
    layout->addWidget(create);
    for (const char* hint : {"1/ Create Slots", "2/ Load effects", "in the slots"}) {
        layout->addWidget(new QLabel(hint));
    }
    layout->addSpacing(8);
    for (int slot = 0; slot < kSlotButtons; ++slot) {
        auto* button = new CSlotButton(slot);
        button->setEnabled(false);
        connect(button, &CSlotButton::clicked, this, [this, slot] { ShowSlot(slot); });
        m_slotButtons[slot] = button;
        layout->addWidget(button);
    }
    layout->addStretch();
    return column;
}

void
CSonivaleDlg::keyPressEvent(QKeyEvent* event) {
    // Enter would press the default button and close the dialog; the main dialog stays open.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void
CSonivaleDlg::CreateSlot() {
    const int slot = m_bridge.CreateSlot();
    // Any index outside 0 to kSlotButtons-1, a negative failure result included, only shows a
    // message; no panel is built.
    if (slot < 0 || slot >= kSlotButtons) {
        m_bridge.ShowMessageBox("Slot creation failed, see console");
        return;
    }
    {
        // The guard covers building and registering the panel and ends at the closing brace,
        // before ShowSlot runs.
        UI_EFX_Bridge::NotificationsSuspended quiet(m_bridge);
        auto* panel = new FXS_Panel(m_bridge, slot, m_slotArea);
        m_slotPanels[slot] = panel;
        m_bridge.RegisterSlotPanel(slot, panel);
        // The new page is laid out once control is back in the event loop.
        connect(
            panel, &FXS_Panel::effectPageChanged, this,
            [this, slot] {
                if (slot == m_shownSlot) {
                    FitSlotArea();
                }
            },
            Qt::QueuedConnection);
        m_slotButtons[slot]->setEnabled(true);
    }
    ShowSlot(slot);
}

void
CSonivaleDlg::ShowSlot(int slot) {
    if (slot < 0 || slot >= kSlotButtons) {
        return;
    }
    // Every button loses its selected face, and every existing panel is moved away and hidden,
    // before the chosen one is shown, so at most one panel is visible.
    for (int other = 0; other < kSlotButtons; ++other) {
        m_slotButtons[other]->SetSelectedFace(false);
        if (FXS_Panel* panel = m_slotPanels[other]) {
            panel->move(kOffScreen);
            // Hidden as well, so Tab never walks into a panel nobody can see.
            panel->hide();
        }
    }
    m_slotButtons[slot]->SetSelectedFace(true);
    m_shownSlot = slot;
    // A slot without a panel still becomes m_shownSlot, and FitSlotArea then returns at once.
    if (FXS_Panel* panel = m_slotPanels[slot]) {
        panel->move(0, 0);
        panel->show();
        FitSlotArea();
        UI_EFX_Bridge::NotificationsSuspended quiet(m_bridge);
        // Refreshes under a NotificationsSuspended guard, as slot creation does.
        panel->RefreshFromObject();
    }
}

void
CSonivaleDlg::FitSlotArea() {
    FXS_Panel* panel = m_slotPanels[m_shownSlot];
    if (panel == nullptr) {
        return;
    }
    // The panel is not in a layout of ours: settle its own layout before asking its size.
    panel->ensurePolished();
    if (QLayout* own = panel->layout()) {
        own->activate();
    }
    // Takes the larger of the hint and the minimum hint in each dimension.
    const QSize wanted = panel->sizeHint().expandedTo(panel->minimumSizeHint());
    panel->resize(wanted);
    // The area only grows: a smaller panel never shrinks it, and adjustSize then grows the dialog
    // to the new minimum.
    if (m_slotArea->minimumWidth() < wanted.width() || m_slotArea->minimumHeight() < wanted.height()) {
        m_slotArea->setMinimumSize(m_slotArea->minimumSize().expandedTo(wanted));
        adjustSize();
    }
}

CEFXListSrcDlg*
CSonivaleDlg::SourceWindow() {
    // Created, parented and connected once; later calls return the same window.
    if (m_sourceWindow == nullptr) {
        m_sourceWindow = new CEFXListSrcDlg(m_bridge, this);
        connect(m_sourceWindow, &CEFXListSrcDlg::autoPlayToggleRequested, this,
                &CSonivaleDlg::ToggleAutoPlay);
        connect(m_sourceWindow, &CEFXListSrcDlg::positionWindowRequested, this,
                &CSonivaleDlg::ShowPositionWindow);
    }
    return m_sourceWindow;
}

void
CSonivaleDlg::ShowWindow(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

void
CSonivaleDlg::ShowContextSourceWindow() {
    ShowWindow(SourceWindow());
}

void
CSonivaleDlg::AddSource() {
    ShowContextSourceWindow();
    // ShowContextSourceWindow has just made sure m_sourceWindow exists.
    m_sourceWindow->AddSource();
}

void
CSonivaleDlg::ShowPositionWindow() {
    if (m_positionWindow == nullptr) {
        m_positionWindow = new CEFXSrcPosDlg(m_bridge, this);
    }
    ShowWindow(m_positionWindow);
}

void
CSonivaleDlg::SetBrowserFactory(BrowserFactory factory) {
    m_browserFactory = std::move(factory);
    // An empty factory disables the menu entry again.
    m_showBrowser->setEnabled(static_cast<bool>(m_browserFactory));
}

void
CSonivaleDlg::ShowBrowser() {
    if (m_browser == nullptr) {
        if (!m_browserFactory) {
            return;
        }
        // The window made here is kept and reused; the factory is asked again only while it
        // returns null.
        m_browser = m_browserFactory(this);
    }
    ShowWindow(m_browser);
}

void
CSonivaleDlg::SuspendContext() {
    // Through the listener page when it exists, so its status text follows.
    if (m_sourceWindow != nullptr) {
        m_sourceWindow->ListenerPanel()->SuspendContext();
    } else {
        m_bridge.SuspendContext();
    }
}

void
CSonivaleDlg::ProcessContext() {
    // Routed like SuspendContext, so the listener page's status follows when it exists.
    if (m_sourceWindow != nullptr) {
        m_sourceWindow->ListenerPanel()->ProcessContext();
    } else {
        m_bridge.ProcessContext();
    }
}

void
CSonivaleDlg::ToggleAutoPlay() {
    // Flips the bridge's setting and then reads it back, so the menu and the source window show
    // what the bridge holds.
    m_bridge.SetAutoPlay(!m_bridge.GetAutoPlay());
    m_autoPlay->setChecked(m_bridge.GetAutoPlay());
    if (m_sourceWindow != nullptr) {
        m_sourceWindow->SetAutoPlayCheck(m_bridge.GetAutoPlay());
    }
}

void
CSonivaleDlg::ShowAbout() {
    CAboutDlg about(this);
    // `about` is destroyed when this method returns, so the runner must finish with it before
    // then.
    m_runDialog(about);
}

} // namespace sonivale
