// Sonivale10: the effects showcase program.
//   Sonivale10 [-maxsends N]          the program
//   Sonivale10 --screenshots [DIR]    writes a picture of every window into DIR and exits
#include "screenshot_tour.h"
#include "sonivale_app.h"

#include "sonivale/log.h"

#include <QApplication>
#include <QStringList>

namespace {

// Qt's own warnings join the program's diagnostics, under the same level switch.
void
RouteQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    using orvix_common::LogLevel;
    LogLevel level = LogLevel::debug;
    switch (type) {
    case QtCriticalMsg:
    case QtFatalMsg:
        level = LogLevel::error;
        break;
    case QtWarningMsg:
        level = LogLevel::warn;
        break;
    case QtInfoMsg:
        level = LogLevel::info;
        break;
    case QtDebugMsg:
        break;
    }
    sonivale::Log().printf(level, "qt: %s", qPrintable(message));
}

} // namespace

int
main(int argc, char** argv) {
    qInstallMessageHandler(RouteQtMessage);
    QApplication application(argc, argv);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (!arguments.isEmpty() && arguments.first() == "--screenshots") {
        const QString directory = arguments.value(1, "showcase-shots");
        return sonivale::RunScreenshotTour(directory, SONIVALE_EXAMPLES_DIR);
    }
    sonivale::CSonivaleApp app;
    app.InitInstance(arguments.join(' ').toStdString());
    return app.MainDialog() != nullptr ? 0 : 1;
}
