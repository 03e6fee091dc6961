// The position window: its projections and hit test, and dragging dots with the mouse.
#include "app_fixture.h"

#include "efx_list_src_dlg.h"
#include "efx_src_pos_dlg.h"
#include "position_projection.h"
#include "sonivale/efx_3d_source.h"
#include "wave_builder.h"

#include <QTest>

namespace sonivale::test {
namespace {

const QPointF kCentre(200.0, 150.0);

TEST(PositionProjection, MapsAndInvertsEachPlane) {
    const Vec3 point{1.0f, 2.0f, 3.0f};
    struct Case {
        Projection projection;
        QPointF screen; // of `point` at scale 10
        Vec3 back;      // under screen + (10, 10), the hidden coordinate kept from `point`
    };
    const Case cases[] = {
        {Projection::Top, {210.0, 180.0}, {2.0f, 2.0f, 4.0f}},  // (cx + s x, cy + s z)
        {Projection::Side, {170.0, 130.0}, {1.0f, 1.0f, 2.0f}}, // (cx - s z, cy - s y)
        {Projection::Rear, {210.0, 130.0}, {2.0f, 1.0f, 3.0f}}, // (cx + s x, cy - s y)
    };
    for (const Case& c : cases) {
        const PositionProjection projection(c.projection, kCentre, 10.0);
        EXPECT_EQ(projection.ToScreen(point), c.screen) << static_cast<int>(c.projection);
        const Vec3 back = projection.FromScreen(c.screen + QPointF(10.0, 10.0), point);
        EXPECT_FLOAT_EQ(back.x, c.back.x) << static_cast<int>(c.projection);
        EXPECT_FLOAT_EQ(back.y, c.back.y) << static_cast<int>(c.projection);
        EXPECT_FLOAT_EQ(back.z, c.back.z) << static_cast<int>(c.projection);
    }
}

TEST(PositionProjection, HandleSitsAlongTheProjectedAtVector) {
    const Vec3 listener{0.0f, 0.0f, 0.0f};
    const Vec3 at{0.0f, 0.0f, -1.0f};
    EXPECT_EQ(PositionProjection(Projection::Top, kCentre, 20.0).HandlePosition(listener, at),
              kCentre + QPointF(0.0, -25.0));
    EXPECT_EQ(PositionProjection(Projection::Side, kCentre, 20.0).HandlePosition(listener, at),
              kCentre + QPointF(25.0, 0.0));
    EXPECT_EQ(PositionProjection(Projection::Rear, kCentre, 20.0).HandlePosition(listener, at), kCentre);
}

TEST(PositionProjection, TurningKeepsProjectedLengthAndHiddenComponent) {
    const PositionProjection top(Projection::Top, kCentre, 20.0);
    const Vec3 at{0.0f, 0.5f, -2.0f};
    // Mouse straight to the right of the listener: "at" turns to +x with its projected length 2.
    const Vec3 turned = top.TurnTowards(at, Vec3{}, kCentre + QPointF(40.0, 0.0));
    EXPECT_FLOAT_EQ(turned.x, 2.0f);
    EXPECT_FLOAT_EQ(turned.y, 0.5f);
    EXPECT_NEAR(turned.z, 0.0f, 1e-6);
    // Mouse on the listener: nothing to point at.
    const Vec3 same = top.TurnTowards(at, Vec3{}, kCentre);
    EXPECT_EQ(same.z, at.z);
}

TEST(PositionProjection, HitTestOrderAndTolerance) {
    const QPointF listener(100.0, 100.0);
    const QPointF handle(103.0, 100.0);
    const std::vector<QPointF> sources{{50.0, 50.0}, {52.0, 50.0}};
    // Listener and handle overlap: the listener wins.
    auto hit = HitTest({102.0, 100.0}, listener, handle, sources);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->kind, PositionHit::Kind::Listener);
    hit = HitTest({107.0, 104.0}, listener, handle, sources);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->kind, PositionHit::Kind::Handle);
    // Two sources under the mouse: the lower index wins; 4 pixels on each axis still hit, 5 do not.
    hit = HitTest({54.0, 54.0}, listener, handle, sources);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->kind, PositionHit::Kind::Source);
    EXPECT_EQ(hit->sourceIndex, 0);
    hit = HitTest({56.0, 46.0}, listener, handle, sources);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->sourceIndex, 1);
    EXPECT_FALSE(HitTest({57.0, 50.0}, listener, handle, sources));
    EXPECT_FALSE(HitTest({50.0, 44.5}, listener, handle, sources));
}

class PositionWindow : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        dialog->ShowContextSourceWindow();
        const QString tone = QString::fromStdString(
            WriteTempFile("dot.wav", Mono16File(SineSamples(440.0, 22050, 2205, 0.5), 22050)));
        ASSERT_TRUE(dialog->ContextSourceWindow()->AddSourceFromFile(tone));
        dialog->ShowPositionWindow();
        window = dialog->PositionWindow();
        window->resize(700, 500);
        QApplication::processEvents();
        view = window->View();
    }

    // Presses at `from`, moves through the middle and releases at `to`.
    void Drag(QPointF from, QPointF to) {
        QTest::mousePress(view, Qt::LeftButton, {}, from.toPoint());
        QTest::mouseMove(view, ((from + to) / 2).toPoint());
        QTest::mouseRelease(view, Qt::LeftButton, {}, to.toPoint());
    }

    CEFXSrcPosDlg* window = nullptr;
    CPositionView* view = nullptr;
};

TEST_F(PositionWindow, DraggedSourceMovesInOpenAL) {
    const ALuint source = Bridge().GetSource(0)->GetSourceId();
    ASSERT_TRUE(Bridge().SetSourcePosition(0, -2.0f, 0.0f, -1.0f));
    const QPointF dot = view->SourceDot(0);
    const QPointF centre(view->width() / 2.0, view->height() / 2.0);
    // 20 pixels per unit at the starting scale.
    EXPECT_EQ(dot, centre + QPointF(-40.0, -20.0));

    Drag(dot + QPointF(3.0, -2.0), centre + QPointF(60.0, 40.0));
    ALfloat x = 0, y = 0, z = 0;
    alGetSource3f(source, AL_POSITION, &x, &y, &z);
    EXPECT_FLOAT_EQ(x, 3.0f);
    EXPECT_FLOAT_EQ(y, 0.0f);
    EXPECT_FLOAT_EQ(z, 2.0f);

    // In the side view a drag changes z and y and keeps x.
    window->SelectProjection(Projection::Side);
    Drag(view->SourceDot(0), centre + QPointF(-20.0, -40.0));
    alGetSource3f(source, AL_POSITION, &x, &y, &z);
    EXPECT_FLOAT_EQ(x, 3.0f);
    EXPECT_FLOAT_EQ(y, 2.0f);
    EXPECT_FLOAT_EQ(z, 1.0f);
}

TEST_F(PositionWindow, ListenerAndHandleDrags) {
    const QPointF centre(view->width() / 2.0, view->height() / 2.0);
    window->ScaleSlider()->setValue(10);
    Drag(view->ListenerDot(), centre + QPointF(-30.0, 0.0));
    ALfloat x = 0, y = 0, z = 0;
    alGetListener3f(AL_POSITION, &x, &y, &z);
    EXPECT_FLOAT_EQ(x, -3.0f);
    EXPECT_FLOAT_EQ(z, 0.0f);

    // The handle, dragged to the right of the listener, turns "at" to +x; "up" stays.
    const QPointF listener = view->ListenerDot();
    Drag(view->HandleDot(), listener + QPointF(50.0, 0.0));
    ALfloat orientation[6] = {};
    alGetListenerfv(AL_ORIENTATION, orientation);
    EXPECT_FLOAT_EQ(orientation[0], 1.0f);
    EXPECT_NEAR(orientation[2], 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(orientation[4], 1.0f);
}

using PositionWindowFirst = AppFixture;

TEST_F(PositionWindowFirst, ListenerMovesBeforeTheSourceWindowEverOpened) {
    dialog->ShowPositionWindow();
    CPositionView* view = dialog->PositionWindow()->View();
    dialog->PositionWindow()->resize(600, 400);
    QApplication::processEvents();
    const QPointF listener = view->ListenerDot();
    QTest::mousePress(view, Qt::LeftButton, {}, listener.toPoint());
    QTest::mouseRelease(view, Qt::LeftButton, {}, (listener + QPointF(0.0, 40.0)).toPoint());
    ALfloat x = 0, y = 0, z = 0;
    alGetListener3f(AL_POSITION, &x, &y, &z);
    EXPECT_FLOAT_EQ(z, 2.0f);
}

} // namespace
} // namespace sonivale::test
