// The reverb graph window on a real OpenGL context (Mesa under Xvfb): opened through the bridge's
// refresh of a reverb page, drawn, switched, turned by the mouse, closed and reopened where it was.
#include "reverb_graph/c3d_reverb_response_dlg.h"
#include "reverb_graph/reverb_graph_link.h"
#include "reverb_graph/reverb_graph_values.h"

#include "bridge/ui_efx_bridge.h"

#include "sonivale/efx_effect_slot.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "testing/gl_driver_pin.h"

#include <cstdlib>

namespace sonivale {
namespace {

// Slot 0 holds an EAX reverb and slot 1 a standard reverb, so the tests can move the window
// between the two kinds.
class ReverbGraphWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Console lines and message boxes are swallowed, so a test never blocks on a dialog.
        bridge.SetConsole([](const std::string&) {});
        bridge.SetMessageBox([](const std::string&) {});
        ASSERT_TRUE(bridge.Initialize(4));
        ASSERT_EQ(bridge.CreateSlot(), 0);
        ASSERT_EQ(bridge.CreateSlot(), 1);
        ASSERT_TRUE(bridge.LoadEffect(0, static_cast<int>(EffectType::EAXReverb)));
        ASSERT_TRUE(bridge.LoadEffect(1, static_cast<int>(EffectType::Reverb)));
    }

    // EXPECT is used rather than ASSERT because gtest's ASSERT macros need a void function;
    // waiting for exposure makes sure a frame exists before grabFramebuffer.
    C3DReverbResponseDlg* Open(int slot) {
        link.ShowFor(slot);
        C3DReverbResponseDlg* window = link.Window();
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return window;
    }

    // Pixels of the early reflections' orange (lit, so only its hue is checked).
    static int OrangePixels(const QImage& image) {
        // Colour ratios rather than exact values are checked, because lighting scales the
        // brightness: (200, 110, 30) counts, since 110 lies between 70 and 150 and 30 is below 60.
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += c.red() > 90 && c.green() > c.red() * 0.35 && c.green() < c.red() * 0.75 &&
                         c.blue() < c.red() * 0.3;
            }
        }
        return count;
    }

    UI_EFX_Bridge bridge;
    ReverbGraphLink link{bridge, nullptr};
};

TEST_F(ReverbGraphWindowTest, FollowsTheSlotThroughTheBridge) {
    C3DReverbResponseDlg* window = Open(0);
    EXPECT_EQ(window->windowTitle(), "Reverberation Response Graph for slot 0");
    // The EFX defaults in millibels: gain 0.32, reflections 0.05, late reverb 1.26.
    ReverbGraphValues values = window->View()->Values();
    EXPECT_EQ(values.room, -989);
    EXPECT_EQ(values.reflections, -2602);
    EXPECT_EQ(values.reverb, 200);
    EXPECT_FLOAT_EQ(values.lfReference, 250.0f);
    EXPECT_EQ(values.decayHFLimit, 1);

    // A refresh of the page after a change redraws with the new value.
    ASSERT_TRUE(bridge.GetSlot(0)->SetEAXReverbDecayTime(3.5f));
    bridge.RefreshEffect(0, static_cast<int>(EffectType::EAXReverb));
    EXPECT_FLOAT_EQ(window->View()->Values().decayTime, 3.5f);

    // The reverb has no LF values or reference frequencies: fixed ones stand in.
    ASSERT_TRUE(bridge.GetSlot(1)->SetReverbDecayHFRatio(0.5f));
    bridge.RefreshEffect(1, static_cast<int>(EffectType::Reverb));
    EXPECT_EQ(window->windowTitle(), "Reverberation Response Graph for slot 1");
    values = window->View()->Values();
    EXPECT_FLOAT_EQ(values.decayHFRatio, 0.5f);
    EXPECT_FLOAT_EQ(values.hfReference, 5000.0f);
    EXPECT_EQ(values.roomLF, 0);
    EXPECT_EQ(link.Window(), window); // one graph window in the program
}

TEST_F(ReverbGraphWindowTest, DrawsSwitchesAndTurns) {
    C3DReverbResponseDlg* window = Open(0);
    ReverbGraphView* view = window->View();
    // The reference planes are switched off, so only the surfaces are left in the image that is
    // counted.
    window->SwitchBox(kRenderHFPlane)->setChecked(false);
    window->SwitchBox(kRenderLFPlane)->setChecked(false);
    const QImage drawn = view->grabFramebuffer();
    // Setting the variable saves the drawn frame to that path for inspection.
    if (const char* dump = std::getenv("SONIVALE_GRAPH_DUMP")) {
        drawn.save(QString::fromLocal8Bit(dump));
    }
    EXPECT_GT(OrangePixels(drawn), 200);
    window->SwitchBox(kRenderEarly)->setChecked(false);
    EXPECT_FALSE(view->Switch(kRenderEarly));
    // Zero orange with the early surface off shows that every counted pixel came from that
    // surface.
    EXPECT_EQ(OrangePixels(view->grabFramebuffer()), 0);
    window->SwitchBox(kRenderEarly)->setChecked(true);
    window->SwitchBox(kWireEarly)->setChecked(true);
    // The wire frame draws only lines, so some orange remains, but less than in the filled
    // surface.
    const int wire = OrangePixels(view->grabFramebuffer());
    EXPECT_GT(wire, 0);
    EXPECT_LT(wire, OrangePixels(drawn));

    // 50 pixels to the right turn the view by 10 degrees; moves without the button do nothing.
    const double before = view->AngleY();
    const QPointF start(100, 100);
    QMouseEvent press(QEvent::MouseButtonPress, start, view->mapToGlobal(start), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    // The moves carry LeftButton as the held button, five steps of 10 px: 50 px in all, which is
    // 0.2 degree per pixel, so 10 degrees.
    for (int x = 110; x <= 150; x += 10) {
        const QPointF at(x, 100);
        QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(150, 100), view->mapToGlobal(QPointF(150, 100)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &release);
    EXPECT_DOUBLE_EQ(view->AngleY() - before, 10.0);
    // After the release no button is held, so this move must not turn the view.
    const QPointF later(300, 300);
    QMouseEvent idle(QEvent::MouseMove, later, view->mapToGlobal(later), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &idle);
    EXPECT_DOUBLE_EQ(view->AngleY() - before, 10.0);
}

TEST_F(ReverbGraphWindowTest, ClosingDestroysAndTheNextOpensWhereItWas) {
    C3DReverbResponseDlg* window = Open(0);
    window->move(240, 180);
    // The wait lets the window system apply the move before the position is read.
    QTest::qWait(50);
    const QPoint where = window->pos();
    window->close();
    // Delivers the deferred deletion queued by the close, so the window is really gone before the
    // link is asked for it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(link.Window(), nullptr);
    C3DReverbResponseDlg* again = Open(0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->pos(), where);
}

} // namespace
} // namespace sonivale

int
main(int argc, char** argv) {
    // Called before the QApplication exists, because Qt sets up its platform integration when the
    // application object is built.
    platform::window::testing::pinGlDriver();
    // QApplication removes the arguments it recognises from argc and argv, so gtest parses only
    // the rest.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
