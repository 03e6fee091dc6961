// Test fixture: the program started with "-maxsends 4" on the default device (the null backend in
// tests), every start-up dialog answered at once, message boxes recorded instead of shown, and the
// main dialog created and shown.
#pragma once

#include "sonivale_app.h"

#include "bridge/ui_efx_bridge.h"
#include "console_list.h"
#include "sonivale_dlg.h"

#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sonivale::test {

// Message boxes and dialogs of one CSonivaleApp, as the tests see them.
struct AppRecorder {
    std::vector<std::string> messages;
    std::vector<std::string> dialogTitles;
    // Acts on each modal dialog before it is accepted.
    std::function<void(QDialog&)> answer;

    void Attach(CSonivaleApp& app) {
        app.Bridge().SetMessageBox([this](const std::string& text) { messages.push_back(text); });
        app.SetDialogRunner([this](QDialog& dialog) {
            dialogTitles.push_back(dialog.windowTitle().toStdString());
            if (answer) {
                answer(dialog);
            }
            return static_cast<int>(QDialog::Accepted);
        });
    }
};

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<CSonivaleApp>();
        recorder.Attach(*app);
        ASSERT_TRUE(app->StartUp("-maxsends 4")) << app->Bridge().GetFactory().GetMessage();
        dialog = app->CreateMainDialog();
        dialog->show();
        QApplication::processEvents();
    }
    void TearDown() override { app.reset(); }

    UI_EFX_Bridge& Bridge() { return app->Bridge(); }
    QStringList ConsoleLines() const { return dialog->Console()->Lines(); }

    AppRecorder recorder;
    std::unique_ptr<CSonivaleApp> app;
    CSonivaleDlg* dialog = nullptr;
};

} // namespace sonivale::test
