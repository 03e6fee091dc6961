// One frame of the reverb response graph on the machine's OpenGL (llvmpipe under Xvfb here): the
// median time to draw the full picture and read it back, against the same window with every
// surface switched off (clear and read back only), measured in the same run.
#include "private_x_server.h"
#include "reverb_graph/c3d_reverb_response_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double
MedianFrameMs(sonivale::ReverbGraphView& view, int frames) {
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const QImage image = view.grabFramebuffer();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (image.isNull()) {
            std::fprintf(stderr, "reverb_graph_frame_bench: no frame drawn\n");
            std::exit(1);
        }
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int
main(int argc, char** argv) {
    PrivateXServer x;
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    const char* smoke = std::getenv("ORVIX_BENCH_SMOKE");
    const int frames = smoke != nullptr && std::strcmp(smoke, "1") == 0 ? 1 : 60;

    auto* window = new sonivale::C3DReverbResponseDlg();
    window->SetResponse(0, sonivale::ReverbGraphValues{});
    window->resize(800, 600);
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) {
        std::fprintf(stderr, "reverb_graph_frame_bench: the window never showed\n");
        return 1;
    }
    sonivale::ReverbGraphView& view = *window->View();
    view.grabFramebuffer(); // the first frame compiles the driver's state
    const double full = MedianFrameMs(view, frames);
    for (int i = 0; i < sonivale::kGraphSwitchCount; ++i) {
        window->SwitchBox(static_cast<sonivale::GraphSwitch>(i))->setChecked(false);
    }
    const double empty = MedianFrameMs(view, frames);
    const char* renderer =
        reinterpret_cast<const char*>(view.context()->functions()->glGetString(GL_RENDERER));
    std::printf("renderer: %s, drawing control %d x %d\n", renderer == nullptr ? "?" : renderer, view.width(),
                view.height());
    std::printf("%-40s %10s %12s\n", "frame", "median ms", "x baseline");
    std::printf("%-40s %10.3f %12.2f\n", "clear and read back (baseline)", empty, 1.0);
    std::printf("%-40s %10.3f %12.2f\n", "full graph, lit, planes blended", full, full / empty);
    window->close();
    delete window;
    return 0;
}
