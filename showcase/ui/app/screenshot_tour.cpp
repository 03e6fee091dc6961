// The screenshot tour. Every dialog the program would ask is answered in code; message boxes go to
// the diagnostics log instead of the screen.
#include "screenshot_tour.h"

#include "sonivale_app.h"

#include "bridge/ui_efx_bridge.h"
#include "about_dlg.h"
#include "console_list.h"
#include "controls/xtab_ctrl.h"
#include "efx_list_src_dlg.h"
#include "efx_src_pos_dlg.h"
#include "initialization_panel.h"
#include "panels/effect_pages.h"
#include "panels/fxs_panel.h"
#include "router_panel.h"
#include "sonivale/log.h"
#include "sonivale_dlg.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

namespace sonivale {
namespace {

using orvix_common::LogLevel;

// The effect loaded into each slot, and a file-name friendly name per effect type.
constexpr int kSlotEffects[] = {1, 5, 7, 8};
// This table is indexed by effect type 0–13. With it, kSlotEffects loads slots 0–3 with
// eax-reverb, chorus, echo and equalizer.
constexpr const char* kEffectFileNames[] = {
    "empty",          "eax-reverb",       "reverb",        "agc",
    "autowah",        "chorus",           "distortion",    "echo",
    "equalizer",      "flanger",          "vocal-morpher", "pitch-shifter",
    "ring-modulator", "frequency-shifter"};
// The slot whose panel shows every effect page in turn (it ends with its own effect again).
constexpr int kPageSlot = 3;

void
Settle() {
    for (int round = 0; round < 5; ++round) {
        QApplication::processEvents();
    }
}

// Holds the output directory and a sticky failure flag. A failed picture does not stop the tour,
// but it makes the exit code 1.
class Tour {
public:
    explicit Tour(const QString& directory) : m_directory(directory) {}

    bool Save(QWidget& window, const QString& name) {
        Settle();
        const QString path = m_directory.filePath(name + ".png");
        if (!window.grab().save(path)) {
            Log().printf(LogLevel::error, "sonivale: cannot write %s", qPrintable(path));
            m_failed = true;
            return false;
        }
        Log().printf(LogLevel::info, "sonivale: wrote %s", qPrintable(path));
        return true;
    }
    bool Failed() const { return m_failed; }

private:
    QDir m_directory;
    bool m_failed = false;
};

// Returns full paths to the directory's WAV files in either extension case, sorted by name.
QStringList
ExampleTones(const QString& examplesDirectory) {
    QStringList tones;
    const QDir examples(examplesDirectory);
    for (const QString& name : examples.entryList({"*.wav", "*.WAV"}, QDir::Files, QDir::Name)) {
        tones << examples.filePath(name);
    }
    return tones;
}

// Answers the start-up dialogs: the first device is chosen.
int
AnswerStartUpDialog(QDialog& dialog, Tour& tour) {
    // Stands in for exec. The dialog is shown so it can be grabbed, the router gets its first
    // device selected when there is one, and the result is Accepted, so start-up carries on as if
    // the user had pressed OK. Any other dialog is accepted without a picture.
    dialog.show();
    if (auto* router = qobject_cast<CRouterPanel*>(&dialog)) {
        if (router->Tree()->topLevelItemCount() > 0) {
            router->Tree()->setCurrentItem(router->Tree()->topLevelItem(0));
        }
        tour.Save(dialog, "device-selection");
    } else if (qobject_cast<CAboutDlg*>(&dialog) != nullptr) {
        tour.Save(dialog, "about");
    }
    dialog.accept();
    return QDialog::Accepted;
}

void
ShowEveryEffectPage(CSonivaleDlg& main, Tour& tour) {
    // Slot 3's panel steps through types 1 to 13. A page is saved from the panel only when the
    // page it loaded reports the requested type. Names are zero-padded, so type 7 becomes
    // "effect-07-echo".
    main.ShowSlot(kPageSlot);
    FXS_Panel* panel = main.SlotPanel(kPageSlot);
    for (int type = 1; type <= 13; ++type) {
        panel->SelectEffectType(type);
        panel->LoadSelectedEffect();
        Settle();
        const FXS_EffectPage* page = panel->GetEffectPage();
        if (page != nullptr && static_cast<int>(page->GetEffectType()) == type) {
            tour.Save(*panel,
                      QString("effect-%1-%2").arg(type, 2, 10, QChar('0')).arg(kEffectFileNames[type]));
            continue;
        }
        // The installed OpenAL refused the type: the page is shown on its own.
        std::unique_ptr<FXS_EffectPage> alone(CreateEffectPage(type, main.Bridge(), kPageSlot));
        if (alone) {
            alone->show();
            tour.Save(*alone,
                      QString("effect-%1-%2").arg(type, 2, 10, QChar('0')).arg(kEffectFileNames[type]));
        }
    }
    // Slot 3 goes back to its own effect, type 8.
    panel->SelectEffectType(kSlotEffects[kPageSlot]);
    panel->LoadSelectedEffect();
}

// The reverb graph of slot 0, when the program has it; it draws with OpenGL, which Qt's offscreen
// platform lacks.
void
ShowReverbResponse(CSonivaleDlg& main, Tour& tour) {
    if (QGuiApplication::platformName() == "offscreen") {
        return;
    }
    main.ShowSlot(0);
    // The button is found by its caption. If it is absent, nothing opens and no window matches
    // below.
    for (QPushButton* button : main.SlotPanel(0)->findChildren<QPushButton*>()) {
        if (button->text() == "Show Reverb Response Window") {
            button->click();
            break;
        }
    }
    Settle();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // The window is matched by its class name, then hidden after its picture.
        if (window->isVisible() && window->inherits("sonivale::C3DReverbResponseDlg")) {
            tour.Save(*window, "reverb-response");
            window->hide();
        }
    }
}

} // namespace

int
RunScreenshotTour(const QString& directory, const QString& examplesDirectory) {
    // mkpath also succeeds when the directory already exists.
    if (!QDir().mkpath(directory)) {
        Log().printf(LogLevel::error, "sonivale: cannot create %s", qPrintable(directory));
        return 1;
    }
    const QStringList tones = ExampleTones(examplesDirectory);
    if (tones.isEmpty()) {
        Log().printf(LogLevel::error, "sonivale: no example tones in %s", qPrintable(examplesDirectory));
        return 1;
    }
    Tour tour(directory);
    CSonivaleApp app;
    // Message boxes go to the log instead, so none of them waits for a click.
    app.Bridge().SetMessageBox([](const std::string& text) {
        Log().printf(LogLevel::info, "sonivale: message box: %s", text.c_str());
    });
    // The runner must be in place before StartUp, whose device dialog goes through it.
    app.SetDialogRunner([&tour](QDialog& dialog) { return AnswerStartUpDialog(dialog, tour); });
    {
        // Skipped by "-maxsends 4", but part of what a user sees.
        CInitializationPanel sends(2);
        sends.show();
        tour.Save(sends, "context-configuration");
    }
    // "-maxsends 4" skips the sends dialog. The tour exits with 1 if the engine does not
    // initialise.
    if (!app.StartUp("-maxsends 4")) {
        return 1;
    }

    CSonivaleDlg& main = *app.CreateMainDialog();
    main.show();
    for (int slot = 0; slot < CSonivaleDlg::kSlotButtons; ++slot) {
        main.CreateSlot();
        if (FXS_Panel* panel = main.SlotPanel(slot)) {
            panel->SelectEffectType(kSlotEffects[slot]);
            panel->LoadSelectedEffect();
        }
    }

    main.ShowContextSourceWindow();
    CEFXListSrcDlg& sources = *main.ContextSourceWindow();
    for (int source = 0; source < 2; ++source) {
        // Tones are reused in turn, so with a single WAV file both sources play it.
        sources.AddSourceFromFile(tones[source % tones.size()]);
    }
    UI_EFX_Bridge& bridge = app.Bridge();
    // Source 0 feeds the reverb and the chorus, source 1 the echo and the equalizer; both stand
    // apart around the listener.
    for (int source = 0; source < bridge.GetSourceCount(); ++source) {
        // Source s feeds slots 2s and 2s+1 on sends 0 and 1: source 0 goes to slots 0 and 1, and
        // source 1 to slots 2 and 3.
        bridge.CreateAuxSend(source, 0, source * 2);
        bridge.CreateAuxSend(source, 1, source * 2 + 1);
    }
    bridge.SetSourcePosition(0, -2.5f, 0.0f, -3.0f);
    bridge.SetSourcePosition(1, 3.0f, 1.0f, 2.0f);
    {
        // quiet is an UI_EFX_Bridge::NotificationsSuspended over the bridge, held only for the
        // block in which each source is refreshed.
        UI_EFX_Bridge::NotificationsSuspended quiet(bridge);
        for (int source = 0; source < bridge.GetSourceCount(); ++source) {
            bridge.RefreshSource(source);
        }
    }

    for (int slot = 0; slot < CSonivaleDlg::kSlotButtons; ++slot) {
        main.ShowSlot(slot);
        tour.Save(main, QString("main-slot%1").arg(slot));
    }
    // Tab 0 is saved as the listener picture and tab 1 as source 0's.
    sources.Tabs()->setCurrentIndex(0);
    tour.Save(sources, "context-listener");
    sources.Tabs()->setCurrentIndex(1);
    tour.Save(sources, "source-0");

    main.ShowPositionWindow();
    CEFXSrcPosDlg& position = *main.PositionWindow();
    // All three projections are grabbed at the same 720×480 size.
    position.resize(720, 480);
    const std::pair<Projection, const char*> views[] = {{Projection::Top, "position-top"},
                                                        {Projection::Side, "position-side"},
                                                        {Projection::Rear, "position-rear"}};
    for (const auto& [projection, name] : views) {
        position.SelectProjection(projection);
        tour.Save(position, name);
    }

    // The browser is saved only when there is a menu bar and Browser() returns a window.
    if (main.MenuBar() != nullptr) {
        main.ShowBrowser();
        if (QWidget* browser = main.Browser()) {
            tour.Save(*browser, "effect-browser");
        }
    }
    ShowReverbResponse(main, tour);

    // Effect pages come last. ShowAbout then goes through the dialog runner, which saves "about",
    // and slot 0 is shown again.
    ShowEveryEffectPage(main, tour);
    main.ShowAbout();
    main.ShowSlot(0);
    return tour.Failed() ? 1 : 0;
}

} // namespace sonivale
