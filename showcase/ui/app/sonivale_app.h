// CSonivaleApp: the program object. Owns the UI bridge (and through it the audio engine), runs the
// start-up in its fixed order (command line, sends dialog, device dialog, engine, main dialog) and
// handles the keyboard shortcuts for every window of the program before the windows see the keys.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>

class QDialog;
class QKeyEvent;

namespace sonivale {

class UI_EFX_Bridge;
class CSonivaleDlg;

class CSonivaleApp : public QObject {
    Q_OBJECT
public:
    // Runs a modal dialog and returns its result; the default is QDialog::exec. Tests and the
    // screenshot tour answer the dialogs through it.
    using DialogRunner = std::function<int(QDialog&)>;

    // Creates the bridge and starts filtering the application's key presses. Needs a QApplication.
    CSonivaleApp();
    // Closes the main dialog, then deletes the bridge, which tears the audio objects down.
    ~CSonivaleApp() override;
    CSonivaleApp(const CSonivaleApp&) = delete;
    CSonivaleApp& operator=(const CSonivaleApp&) = delete;

    void SetDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }
    int RunDialog(QDialog& dialog) { return m_runDialog(dialog); }

    // The whole program: StartUp, then the main dialog run through the dialog runner. Always false
    // (the program ends when the main dialog closes or the engine cannot start).
    bool InitInstance(const std::string& commandLine);

    // The start-up up to the main dialog: reads the command line (a message box for a bad one), asks
    // for the sends unless the command line gave them, asks for the device, then opens it. False,
    // after the two error message boxes, when the engine cannot be initialised.
    bool StartUp(const std::string& commandLine);
    // Creates the main dialog (after a successful StartUp); the application keeps ownership.
    CSonivaleDlg* CreateMainDialog();

    UI_EFX_Bridge& Bridge() { return *m_bridge; }
    CSonivaleDlg* MainDialog() const { return m_mainDialog.get(); }
    int RequestedSends() const { return m_requestedSends; }
    const std::string& DeviceName() const { return m_deviceName; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChooseSends(const std::string& commandLine);
    void ChooseDevice();
    bool InitializeEngine();
    // True when the key press was a shortcut (or a Ctrl key before the main dialog exists).
    bool PreTranslateKeyDown(const QKeyEvent& key);

    std::unique_ptr<UI_EFX_Bridge> m_bridge;
    std::unique_ptr<CSonivaleDlg> m_mainDialog;
    DialogRunner m_runDialog;
    int m_requestedSends = 2;
    bool m_showDeviceSelection = true;
    std::string m_deviceName;
};

} // namespace sonivale
