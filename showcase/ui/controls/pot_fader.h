// Knobs and faders bound to a numeric observable. CPotFader holds what both share: the observable,
// the linear converter, the step and the keyboard (arrow keys step, Page Up/Down jump ten steps,
// Home/End go to the ends, the wheel steps).
#pragma once

#include "bridge/converters.h"
#include "bridge/observables.h"

#include <QPointer>
#include <QWidget>

namespace sonivale {

class CPotFader : public QWidget, public CObserver {
    Q_OBJECT
public:
    static constexpr int kPageSteps = 10;

    CPotFader(CObservableNumber& observable, double step, QWidget* parent = nullptr);
    ~CPotFader() override;

    CObservableNumber& GetObservable() const { return m_observable; }
    double GetStep() const { return m_step; }
    // Position 0..1 of the current value.
    double GetPosition() const;
    // Writes the value of position 0..1 (clamped) to the observable.
    void SetPosition(double position);
    // Moves the value by whole steps (clamped at the ends by the observable).
    void StepBy(int steps);

    void Update(CObservable* changed) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    CObservableNumber& m_observable;
    CConvertNumericToLinearRange m_converter;
    double m_step;
};

// A vertical slider: click or drag puts the value under the mouse.
class CFader : public CPotFader {
    Q_OBJECT
public:
    CFader(CObservableNumber& observable, double step, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {24, 120}; }
    // Thumb centre y for a position 0..1, and the reverse.
    int ThumbY(double position) const;
    double PositionAtY(int y) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

class CPot;

// The fader a pot opens beside itself while its mouse button is held. It shows the pot's value
// and follows the mouse; the pot keeps the mouse and writes the value.
class CPopupPotFaderFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTravel = 150; // pixels from minimum to maximum

    explicit CPopupPotFaderFrame(CPot& pot);
    CFader& GetFader() const { return *m_fader; }
    // Places the frame right of the pot so that the thumb of the current value is at `globalY`.
    void PlaceBeside(int globalY);

private:
    CPot& m_pot;
    CFader* m_fader;
};

// A rotary knob over 270 degrees. Pressing the mouse button focuses it and opens the pop-up fader
// beside it; moving the mouse up or down turns it; releasing closes the fader, puts the cursor
// back at the knob's centre and keeps the focus on the knob.
class CPot : public CPotFader {
    Q_OBJECT
public:
    CPot(CObservableNumber& observable, double step, QWidget* parent = nullptr);
    ~CPot() override;
    QSize sizeHint() const override { return {44, 44}; }
    // The open pop-up fader, or null.
    CPopupPotFaderFrame* GetPopup() const { return m_popup.data(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Parented to the knob's window (so it can stand beside the knob); either may go first.
    QPointer<CPopupPotFaderFrame> m_popup;
    int m_pressY = 0;
    double m_pressPosition = 0.0;
};

} // namespace sonivale
