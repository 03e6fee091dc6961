/*
 * Runs the program's start-up and owns the audio bridge and the main dialog. StartUp takes the
 * send count from the command line or the sends dialog, then the device from the router dialog,
 * then initialises the engine with both, so these steps must run in that order. Every modal
 * dialog, including those opened by the main dialog, goes through one replaceable runner, which is
 * exec by default, so a caller can answer dialogs in code. An application-wide event filter turns
 * key presses into the main dialog's Shift and Ctrl shortcuts. The main dialog must be destroyed
 * before the bridge.
 */
#include "sonivale_app.h"

#include "command_line.h"
#include "sonivale/log.h"

#include "bridge/ui_efx_bridge.h"
#include "initialization_panel.h"
#include "router_panel.h"
#include "sonivale_dlg.h"

#if SONIVALE_HAS_EFFECT_BROWSER
#include "presets_browser/cefx_browser.h"
#endif
#if SONIVALE_HAS_REVERB_PAGES
#include "panner/reverb_pages_link.h"
#endif

#include <QApplication>
#include <QKeyEvent>

namespace sonivale {

CSonivaleApp::CSonivaleApp()
    : m_bridge(std::make_unique<UI_EFX_Bridge>()),
      m_runDialog([](QDialog& dialog) { return dialog.exec(); }) {
    // A filter on the application sees key presses sent to every widget; the destructor removes
    // it.
    qApp->installEventFilter(this);
}

CSonivaleApp::~CSonivaleApp() {
    qApp->removeEventFilter(this);
    // The dialog's panels hold observables registered with the bridge: they go first.
    m_mainDialog.reset();
    // The bridge is released only after the main dialog that uses it.
    m_bridge.reset();
}

bool
CSonivaleApp::InitInstance(const std::string& commandLine) {
    if (!StartUp(commandLine)) {
        return false;
    }
    // This blocks until the main dialog closes, and it returns false either way. main judges
    // success by MainDialog() instead.
    RunDialog(*CreateMainDialog());
    return false;
}

bool
CSonivaleApp::StartUp(const std::string& commandLine) {
    ChooseSends(commandLine);
    ChooseDevice();
    return InitializeEngine();
}

void
CSonivaleApp::ChooseSends(const std::string& commandLine) {
    const SendsChoice choice = ParseSendsCommandLine(commandLine);
    m_requestedSends = choice.sends;
    if (!choice.warning.empty()) {
        m_bridge->ShowMessageBox(choice.warning);
    }
    if (choice.showSendsDialog) {
        // The dialog starts at the parsed count (2 after a bad command line), and whatever count
        // it returns is used; its result code is not checked.
        CInitializationPanel dialog(m_requestedSends);
        RunDialog(dialog);
        m_requestedSends = dialog.Sends();
    }
    Log().printf(orvix_common::LogLevel::info, "sonivale: %d sends per source requested", m_requestedSends);
}

void
CSonivaleApp::ChooseDevice() {
    std::vector<AudioDeviceInfo> devices;
    // Even when enumeration fails, the router dialog is shown, with whatever devices were found.
    // An empty selection means the default device.
    if (!m_bridge->EnumerateDevices(devices)) {
        Log().write(orvix_common::LogLevel::warn,
                    "sonivale: no audio device found; trying the default device");
    }
    // Probing opened and closed each device; the chosen one is opened only after this dialog.
    CRouterPanel dialog(devices);
    RunDialog(dialog);
    m_deviceName = dialog.SelectedDevice();
    m_bridge->SetDeviceName(m_deviceName);
    Log().printf(orvix_common::LogLevel::info, "sonivale: device \"%s\"",
                 m_deviceName.empty() ? "(default)" : m_deviceName.c_str());
}

bool
CSonivaleApp::InitializeEngine() {
    // On success the factory's message is cleared. On failure it is logged and shown after a fixed
    // heading, as two message boxes.
    if (m_bridge->Initialize(m_requestedSends)) {
        m_bridge->GetFactory().ClearMessage();
        return true;
    }
    const std::string log = m_bridge->GetFactory().GetMessage();
    Log().printf(orvix_common::LogLevel::error, "sonivale: audio engine not initialised: %s", log.c_str());
    m_bridge->ShowMessageBox("Error initializing audio engine:");
    m_bridge->ShowMessageBox(log);
    return false;
}

CSonivaleDlg*
CSonivaleApp::CreateMainDialog() {
    // Creating the dialog again replaces and destroys the previous one. The lambda routes the
    // dialog's own modal dialogs through RunDialog.
    m_mainDialog =
        std::make_unique<CSonivaleDlg>(*m_bridge, [this](QDialog& dialog) { return RunDialog(dialog); });
#if SONIVALE_HAS_EFFECT_BROWSER
    m_mainDialog->SetBrowserFactory([this](QWidget* parent) { return new CEFXBrowser(*m_bridge, parent); });
#endif
#if SONIVALE_HAS_REVERB_PAGES
    // Owned by the main dialog: gives the reverb pages their graph window and panner.
    new ReverbPagesLink(*m_bridge, m_mainDialog.get());
#endif
    return m_mainDialog.get();
}

bool
CSonivaleApp::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses aimed at widgets are examined; returning true consumes the event.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        if (PreTranslateKeyDown(static_cast<const QKeyEvent&>(*event))) {
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool
CSonivaleApp::PreTranslateKeyDown(const QKeyEvent& key) {
    const bool shift = key.modifiers() & Qt::ShiftModifier;
    const bool ctrl = key.modifiers() & Qt::ControlModifier;
    CSonivaleDlg* dialog = m_mainDialog.get();
    // Before the main dialog exists, every key with Ctrl held is swallowed.
    if (dialog == nullptr) {
        // Nothing a Ctrl shortcut could reach exists yet.
        return ctrl;
    }
    // Keys typed into another modal window (a file or message box) are that window's.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != dialog) {
        return false;
    }
    // Shift is checked first, so Shift+Ctrl+P processes the context instead of opening the
    // position window.
    if (shift) {
        switch (key.key()) {
        case Qt::Key_P:
            dialog->ProcessContext();
            return true;
        case Qt::Key_S:
            dialog->SuspendContext();
            return true;
        default:
            return false;
        }
    }
    if (!ctrl) {
        return false;
    }
    switch (key.key()) {
    case Qt::Key_0:
    case Qt::Key_1:
    case Qt::Key_2:
    case Qt::Key_3:
        // Qt's digit keys are consecutive, so Ctrl+2 shows slot 2.
        dialog->ShowSlot(key.key() - Qt::Key_0);
        return true;
    case Qt::Key_A:
        dialog->AddSource();
        return true;
    case Qt::Key_B:
        dialog->ShowBrowser();
        return true;
    case Qt::Key_C:
        dialog->ShowContextSourceWindow();
        return true;
    case Qt::Key_P:
        dialog->ShowPositionWindow();
        return true;
    default:
        return false;
    }
}

} // namespace sonivale
