// Knobs, faders, step buttons and displays: keyboard and mouse against bound observables.
#include "controls/digital_display.h"
#include "controls/pot_fader.h"
#include "controls/step_buttons.h"

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QVBoxLayout>

using namespace sonivale;

// Each private slot is run by QTest as a test; a slot whose name ends in _data fills the table
// that the slot of the same name reads through QFETCH.
class ControlsTest : public QObject {
    Q_OBJECT

private slots:
    void keyboardSteps_data();
    void keyboardSteps();
    void integerKnobStepsWholeNumbersAndStopsAtItsEnds();
    void stepButtonRepeatsWhileHeld();
    void displayFormats_data();
    void displayFormats();
    void potDraggedThroughItsPopupFader();
};

void
ControlsTest::keyboardSteps_data() {
    // The fader column selects CFader or CPot, so each of the eight key cases runs against both
    // controls.
    QTest::addColumn<bool>("fader");
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("expected");
    const struct {
        const char* name;
        int key;
        double expected;
    } cases[] = {
        {"up", Qt::Key_Up, 5.1},     {"right", Qt::Key_Right, 5.1},    {"down", Qt::Key_Down, 4.9},
        {"left", Qt::Key_Left, 4.9}, {"page up", Qt::Key_PageUp, 6.0}, {"page down", Qt::Key_PageDown, 4.0},
        {"home", Qt::Key_Home, 0.0}, {"end", Qt::Key_End, 10.0},
    };
    for (bool fader : {false, true}) {
        for (const auto& c : cases) {
            // Row names read like "pot page up" or "fader home", which keeps failing rows easy to
            // find.
            QTest::addRow("%s %s", fader ? "fader" : "pot", c.name) << fader << c.key << c.expected;
        }
    }
}

void
ControlsTest::keyboardSteps() {
    QFETCH(bool, fader);
    QFETCH(int, key);
    QFETCH(double, expected);
    // The Home and End rows pin this as minimum 0, maximum 10 and initial value 5.
    CObservableFloat value(0.0f, 10.0f, 5.0f);
    std::unique_ptr<CPotFader> control;
    if (fader) {
        control = std::make_unique<CFader>(value, 0.1);
    } else {
        control = std::make_unique<CPot>(value, 0.1);
    }
    // The key is stored as int in the table and cast back to Qt::Key for the click.
    QTest::keyClick(control.get(), static_cast<Qt::Key>(key));
    // A tolerance is used because stepping a float by 0.1 does not give exact decimals.
    QCOMPARE_LT(std::abs(value.GetValue() - expected), 1e-5);
}

void
ControlsTest::integerKnobStepsWholeNumbersAndStopsAtItsEnds() {
    // The range is −12 to 12, starting at 0, with a step of 1.
    CObservableLong tune(-12, 12, 0);
    CPot pot(tune, 1.0);
    // PageUp moves ten steps, giving 10. The next PageUp would give 20, so it clamps at 12, and Up
    // at the maximum leaves 12.
    QTest::keyClick(&pot, Qt::Key_PageUp);
    QCOMPARE(tune.GetValue(), 10);
    QTest::keyClick(&pot, Qt::Key_PageUp);
    QCOMPARE(tune.GetValue(), 12);
    QTest::keyClick(&pot, Qt::Key_Up);
    QCOMPARE(tune.GetValue(), 12);
    // Half-way positions land on whole numbers.
    pot.SetPosition(0.52);
    // Position 0.52 over the 24-wide range gives −12 + 0.52 × 24 = 0.48, which rounds to 0.
    QCOMPARE(tune.GetValue(), 0);
}

void
ControlsTest::stepButtonRepeatsWhileHeld() {
    CObservableFloat value(0.0f, 100.0f, 0.0f);
    QWidget window;
    // The layout and all three controls take the window as parent, so they are destroyed with it.
    auto* layout = new QVBoxLayout(&window);
    auto* pot = new CPot(value, 1.0, &window);
    // Both arrow buttons step the pot they are given rather than the observable directly.
    auto* up = new CUpArrowButton(*pot, &window);
    auto* down = new CDownArrowButton(*pot, &window);
    layout->addWidget(pot);
    layout->addWidget(up);
    layout->addWidget(down);
    window.show();
    // Mouse events sent before the window is exposed could be lost.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(value.GetValue(), 1.0f);
    QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(value.GetValue(), 0.0f);

    // Held for a little over a second: it keeps stepping (every 250 ms), and stops on release.
    QTest::mousePress(up, Qt::LeftButton);
    QTest::qWait(1100);
    QTest::mouseRelease(up, Qt::LeftButton);
    const float afterHold = value.GetValue();
    // 1100 ms at a 250 ms repeat allows about four steps, and the 2 to 6 bounds leave room for
    // timer jitter.
    QVERIFY2(afterHold >= 2.0f && afterHold <= 6.0f, qPrintable(QString::number(afterHold)));
    // Waiting 600 ms, more than two repeat periods, shows that no further steps arrive after
    // release.
    QTest::qWait(600);
    QCOMPARE(value.GetValue(), afterHold);
}

void
ControlsTest::displayFormats_data() {
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1 << "3.1";
    QTest::newRow("2") << 2 << "3.14";
    QTest::newRow("3") << 3 << "3.142";
    QTest::newRow("4") << 4 << "3.1416";
    // Decimal counts outside 1 to 4 are shown with two places, as the last two rows expect.
    QTest::newRow("0 falls back to 2") << 0 << "3.14";
    QTest::newRow("5 falls back to 2") << 5 << "3.14";
}

void
ControlsTest::displayFormats() {
    QFETCH(int, decimals);
    QFETCH(QString, text);
    CObservableFloat value(0.0f, 10.0f, 3.14159f);
    CFloatDecimalDisplay display(value, decimals);
    QCOMPARE(display.text(), text);
    value.SetValue(7.0f);
    // Only the "7." prefix is checked because the number of places depends on the row. The check
    // shows that the display follows SetValue.
    QVERIFY(display.text().startsWith("7."));

    CObservableLong whole(-10, 10, -7);
    // The long display takes no decimal count and shows the plain integer with its sign.
    CLongDecimalDisplay longDisplay(whole);
    QCOMPARE(longDisplay.text(), QString("-7"));
}

void
ControlsTest::potDraggedThroughItsPopupFader() {
    // Range 0 to 1, starting at 0.5 with step 0.01, so the middle of the fader's travel is the
    // start value.
    CObservableFloat value(0.0f, 1.0f, 0.5f);
    QWidget window;
    window.resize(200, 200);
    auto* pot = new CPot(value, 0.01, &window);
    // Fixed geometry inside a 200×200 window leaves room above and below for the pop-up fader.
    pot->setGeometry(20, 80, 40, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QPoint centre = pot->rect().center();
    // The press gives the pot focus and opens the pop-up, which then drives the value while the
    // mouse moves.
    QTest::mousePress(pot, Qt::LeftButton, {}, centre);
    QVERIFY(pot->hasFocus());
    QVERIFY(pot->GetPopup() != nullptr && pot->GetPopup()->isVisible());
    // The fader's travel is the whole range: half of it up from the middle reaches the maximum,
    // and the pop-up's thumb follows the mouse.
    QTest::mouseMove(pot, centre - QPoint(0, CPopupPotFaderFrame::kTravel / 2));
    QCOMPARE(value.GetValue(), 1.0f);
    // Moving down a quarter of the travel from the press point takes 0.5 − 0.25 = 0.25.
    QTest::mouseMove(pot, centre + QPoint(0, CPopupPotFaderFrame::kTravel / 4));
    QCOMPARE_LT(std::abs(value.GetValue() - 0.25f), 1e-5);
    CFader& fader = pot->GetPopup()->GetFader();
    // The thumb's y is mapped to global coordinates so it can be compared with the mouse's global
    // y within 2 pixels.
    const QPoint thumb = fader.mapToGlobal(QPoint(0, fader.ThumbY(fader.GetPosition())));
    QCOMPARE_LE(std::abs(thumb.y() - pot->mapToGlobal(centre).y() - CPopupPotFaderFrame::kTravel / 4), 2);
    // 400 pixels is far past the travel, so the value clamps at the minimum 0.
    QTest::mouseMove(pot, centre + QPoint(0, 400));
    QCOMPARE(value.GetValue(), 0.0f);

    QTest::mouseRelease(pot, Qt::LeftButton, {}, centre + QPoint(0, 400));
    QVERIFY(!pot->GetPopup()->isVisible());
    QVERIFY(pot->hasFocus());
    // After release, the cursor is put back at the pot's centre in global coordinates, not left
    // where the drag ended.
    QCOMPARE(QCursor::pos(), pot->mapToGlobal(pot->rect().center()));
}

// QTEST_MAIN supplies main with a QApplication. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(ControlsTest)
#include "controls_test.moc"
