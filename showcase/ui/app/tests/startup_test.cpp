// The start-up: the command line, the sends dialog, the device dialog and the engine, in order.
#include "app_fixture.h"

#include "command_line.h"
#include "initialization_panel.h"
#include "router_panel.h"

#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace sonivale::test {
namespace {

// Warning texts ParseSendsCommandLine returns; the tables compare against them.
const std::string kBadSends = "Invalid max number of active sends, configure in next panel...";
const std::string kBadParameter = "Invalid command line parameter";

// One row gives the command line, the sends it yields, whether the sends dialog must still open,
// and the expected warning (empty for none).
struct CommandLineCase {
    const char* commandLine;
    int sends;
    bool dialog;
    std::string warning;
};

// Values 2 to 4 after -maxsends are accepted, in any letter case, with a space or '=' between. A
// value out of range, missing or glued to the option gives the sends warning. Unknown options,
// including "-max", give the parameter warning. Each failure falls back to 2 with the dialog
// shown.
TEST(CommandLine, SendsAndWarnings) {
    const CommandLineCase cases[] = {
        {"", 2, true, ""},
        {"-maxsends 3", 3, false, ""},
        {"-MAXSENDS 4", 4, false, ""},
        {"-MaxSends=2", 2, false, ""},
        {"-maxsends 5", 2, true, kBadSends},
        {"-maxsends 1", 2, true, kBadSends},
        {"-maxsends", 2, true, kBadSends},
        {"-maxsends3", 2, true, kBadSends},
        {"-foo", 2, true, kBadParameter},
        {"-max", 2, true, kBadParameter},
    };
    for (const CommandLineCase& c : cases) {
        const SendsChoice choice = ParseSendsCommandLine(c.commandLine);
        EXPECT_EQ(choice.sends, c.sends) << c.commandLine;
        EXPECT_EQ(choice.showSendsDialog, c.dialog) << c.commandLine;
        EXPECT_EQ(choice.warning, c.warning) << c.commandLine;
    }
}

// What the start-up showed, in order, for a command line.
struct StartUpRun {
    std::vector<std::string> shown; // message box texts and dialog titles, in order
    int preselectedSends = 0;       // the sends dialog's choice when it opened
    bool started = false;
    std::unique_ptr<CSonivaleApp> app;
};

// Creates a fresh app whose message boxes and dialogs are logged in order, with "box: " and
// "dialog: " prefixes. Every dialog is accepted after the optional answer has run.
StartUpRun
StartWith(const std::string& commandLine, const std::function<void(QDialog&)>& answer = {}) {
    StartUpRun run;
    run.app = std::make_unique<CSonivaleApp>();
    run.app->Bridge().SetMessageBox([&run](const std::string& text) { run.shown.push_back("box: " + text); });
    run.app->SetDialogRunner([&run, answer](QDialog& dialog) {
        run.shown.push_back("dialog: " + dialog.windowTitle().toStdString());
        // The sends panel's choice is read before the answer runs, so preselectedSends is the
        // value the dialog opened with.
        if (auto* sends = qobject_cast<CInitializationPanel*>(&dialog)) {
            run.preselectedSends = sends->Sends();
        }
        if (answer) {
            answer(dialog);
        }
        return static_cast<int>(QDialog::Accepted);
    });
    run.started = run.app->StartUp(commandLine);
    return run;
}

// A valid command line skips the Context Configuration dialog. Any other line leads to it, after
// the warning box.
TEST(StartUp, CommandLineDecidesWhetherTheSendsDialogOpens) {
    struct Case {
        const char* commandLine;
        std::vector<std::string> shown;
        int sends;
    };
    const Case cases[] = {
        {"-MAXSENDS 4", {"dialog: Audio Device Selection"}, 4},
        {"", {"dialog: Context Configuration", "dialog: Audio Device Selection"}, 2},
        {"-maxsends 5",
         {"box: " + kBadSends, "dialog: Context Configuration", "dialog: Audio Device Selection"},
         2},
        {"-maxsends 1",
         {"box: " + kBadSends, "dialog: Context Configuration", "dialog: Audio Device Selection"},
         2},
        {"-foo",
         {"box: " + kBadParameter, "dialog: Context Configuration", "dialog: Audio Device Selection"},
         2},
    };
    for (const Case& c : cases) {
        StartUpRun run = StartWith(c.commandLine);
        EXPECT_TRUE(run.started) << c.commandLine;
        EXPECT_EQ(run.shown, c.shown) << c.commandLine;
        EXPECT_EQ(run.app->RequestedSends(), c.sends) << c.commandLine;
        // The sends dialog, when it opens, opens on 2.
        const bool asked = c.shown.size() > 1;
        EXPECT_EQ(run.preselectedSends, asked ? 2 : 0) << c.commandLine;
        EXPECT_EQ(run.app->Bridge().GetMaxSends(), c.sends) << c.commandLine;
    }
}

// Clicking the "3" radio in the sends panel must set RequestedSends and the main dialog title to
// 3. The dialog is shown first so the click reaches a visible widget.
TEST(StartUp, SendsDialogClickDecidesTheSendsAndTheTitle) {
    StartUpRun run = StartWith("", [](QDialog& dialog) {
        if (qobject_cast<CInitializationPanel*>(&dialog) == nullptr) {
            return;
        }
        dialog.show();
        for (QRadioButton* radio : dialog.findChildren<QRadioButton*>()) {
            if (radio->text() == "3") {
                QTest::mouseClick(radio, Qt::LeftButton);
            }
        }
    });
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.app->RequestedSends(), 3);
    const QString title = run.app->CreateMainDialog()->windowTitle();
    EXPECT_TRUE(title.startsWith("Sonivale10 (OpenAL 1.1 / EFX 1.0) with 3 sends per source, on "))
        << title.toStdString();
}

// A device name the backend does not offer is added and selected. StartUp then returns false after
// two boxes, the second carrying the factory's message, and the chosen name is still kept.
TEST(StartUp, DeviceThatCannotOpenEndsWithTwoMessageBoxes) {
    StartUpRun run = StartWith("-maxsends 2", [](QDialog& dialog) {
        auto* router = qobject_cast<CRouterPanel*>(&dialog);
        ASSERT_NE(router, nullptr);
        auto* missing = new QTreeWidgetItem(router->Tree(), QStringList("No Such Device"));
        router->Tree()->setCurrentItem(missing);
    });
    EXPECT_FALSE(run.started);
    // shown[0] is the device dialog, because "-maxsends 2" skips the sends dialog.
    ASSERT_EQ(run.shown.size(), 3u);
    EXPECT_EQ(run.shown[1], "box: Error initializing audio engine:");
    EXPECT_EQ(run.shown[2], "box: Initializing EFX_Factory:  failed opening device");
    EXPECT_EQ(run.app->DeviceName(), "No Such Device");
}

// eaxSupport and eaxEmulation are bit sets. Bits 0, 1 and 3 of 0b1011 list 2.0, 3.0 and 5.0, and
// bit 2 of 0b100 gives 4.0. Each version is followed by a space.
TEST(DeviceDialog, CapabilityLines) {
    AudioDeviceInfo device;
    device.maxSources = 256;
    EXPECT_EQ(DeviceCapabilityLines(device),
              (std::vector<std::string>{"up to 256 sources", "doesn't support any EAX version"}));
    device.efxSupport = true;
    device.eaxSupport = 0b1011;
    device.eaxEmulation = 0b100;
    EXPECT_EQ(DeviceCapabilityLines(device),
              (std::vector<std::string>{"up to 256 sources", "supports EFX", "supports EAX 2.0 3.0 5.0 ",
                                        "emulates EAX 4.0 "}));
}

// Devices open expanded, with their capability lines as children. Clicking a child line makes its
// parent device current and selected instead of the line itself. Before any click, SelectedDevice
// is empty.
TEST(DeviceDialog, ChildLineSelectsItsDevice) {
    std::vector<AudioDeviceInfo> devices(2);
    // name is a fixed char array, so snprintf with its size bounds the copy.
    std::snprintf(devices[0].name, sizeof devices[0].name, "First Device");
    std::snprintf(devices[1].name, sizeof devices[1].name, "Second Device");
    devices[1].maxSources = 64;
    CRouterPanel dialog(devices);
    dialog.show();
    QTreeWidget* tree = dialog.Tree();
    EXPECT_EQ(dialog.SelectedDevice(), "");

    QTreeWidgetItem* second = tree->topLevelItem(1);
    ASSERT_TRUE(second->isExpanded());
    QTreeWidgetItem* sourcesLine = second->child(0);
    ASSERT_EQ(sourcesLine->text(0), "up to 64 sources");
    const QRect line = tree->visualItemRect(sourcesLine);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, line.center());
    QApplication::processEvents();
    EXPECT_EQ(tree->currentItem(), second);
    EXPECT_TRUE(second->isSelected());
    EXPECT_FALSE(sourcesLine->isSelected());
    EXPECT_EQ(dialog.SelectedDevice(), "Second Device");
}

} // namespace
} // namespace sonivale::test
