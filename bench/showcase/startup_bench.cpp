// Time from the program's start to its main dialog on screen with "-maxsends 4" (the device dialog
// answered at once), against the bare engine start the program makes underneath: device
// enumeration and initialisation of the EFX factory, then its release. Median of the rounds.
#include "sonivale_app.h"
#include "sonivale_dlg.h"

#include "bridge/ui_efx_bridge.h"
#include "sonivale/efx_factory.h"

#include <QApplication>
#include <QDialog>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double
Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double
ElapsedMs(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The program's start-up up to the main dialog shown; the teardown is not timed.
double
ProgramStartMs() {
    const auto start = Clock::now();
    auto app = std::make_unique<sonivale::CSonivaleApp>();
    app->SetDialogRunner([](QDialog&) { return static_cast<int>(QDialog::Accepted); });
    if (!app->StartUp("-maxsends 4")) {
        std::fprintf(stderr, "startup bench: the engine did not start\n");
        std::exit(1);
    }
    sonivale::CSonivaleDlg* dialog = app->CreateMainDialog();
    dialog->show();
    QApplication::processEvents();
    const double ms = ElapsedMs(start);
    app.reset();
    QApplication::processEvents();
    return ms;
}

// What the engine costs by itself: enumeration, initialisation with 4 sends.
double
BareEngineStartMs() {
    const auto start = Clock::now();
    sonivale::EFX_Factory factory;
    std::vector<sonivale::AudioDeviceInfo> devices;
    factory.EnumerateDevices(devices);
    if (!factory.Initialize(4)) {
        std::fprintf(stderr, "startup bench: %s\n", factory.GetMessage());
        std::exit(1);
    }
    const double ms = ElapsedMs(start);
    factory.ReleaseContext();
    return ms;
}

} // namespace

int
main(int argc, char** argv) {
    // No window system is needed to lay the dialog out; no sound device to open it.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    if (std::getenv("ALSOFT_DRIVERS") == nullptr) {
        setenv("ALSOFT_DRIVERS", "null", 1);
    }
    // The offscreen platform warns about window features it lacks; that is not a figure.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QApplication application(argc, argv);
    const char* smoke = std::getenv("ORVIX_BENCH_SMOKE");
    const int rounds = smoke != nullptr && std::strcmp(smoke, "1") == 0 ? 1 : 21;

    // One round of each first, so the libraries and fonts are loaded before anything is timed.
    ProgramStartMs();
    BareEngineStartMs();
    std::vector<double> program;
    std::vector<double> bare;
    for (int round = 0; round < rounds; ++round) {
        program.push_back(ProgramStartMs());
        bare.push_back(BareEngineStartMs());
    }
    const double programMs = Median(program);
    const double bareMs = Median(bare);
    std::printf("start to main dialog shown (-maxsends 4, device dialog answered at once), median of %d:\n",
                rounds);
    std::printf("  program          %8.2f ms\n", programMs);
    std::printf("  bare engine start %7.2f ms  (enumeration + initialisation of the EFX factory)\n", bareMs);
    std::printf("  ratio            %8.2f x\n", programMs / bareMs);
    return 0;
}
