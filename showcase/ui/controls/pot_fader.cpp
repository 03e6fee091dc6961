// Knob, fader and the knob's pop-up fader.
#include "controls/pot_fader.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace sonivale {

// ---- CPotFader ----

CPotFader::CPotFader(CObservableNumber& observable, double step, QWidget* parent)
    : QWidget(parent), m_observable(observable),
      m_converter(observable.GetMinDouble(), observable.GetMaxDouble()), m_step(step > 0.0 ? step : 1.0) {
    // The initializer swaps a step of zero or less for 1, which keeps the grid division in
    // SetPosition finite. StrongFocus lets both Tab and clicks give the keyboard focus that
    // keyPressEvent needs.
    setFocusPolicy(Qt::StrongFocus);
    m_observable.Attach(this);
}

CPotFader::~CPotFader() {
    m_observable.Detach(this);
}

double
CPotFader::GetPosition() const {
    // The converter was built from the observable's minimum and maximum when this control was
    // constructed.
    return m_converter.ToNormalized(m_observable.GetDouble());
}

void
CPotFader::SetPosition(double position) {
    // Out-of-range positions are clamped first. If the position converts to 3.7 with minimum 0 and
    // step 0.5, then 3.7 / 0.5 = 7.4 rounds to 7 and the value written is 3.5.
    double value = m_converter.FromNormalized(std::clamp(position, 0.0, 1.0));
    // Land on the step grid from the minimum so values read like the display shows them.
    value = m_observable.GetMinDouble() + std::round((value - m_observable.GetMinDouble()) / m_step) * m_step;
    m_observable.SetDouble(value);
}

void
CPotFader::StepBy(int steps) {
    // Adds to the current value without snapping it to the grid; any limits are left to SetDouble.
    m_observable.SetDouble(m_observable.GetDouble() + steps * m_step);
}

void
CPotFader::Update(CObservable* /*changed*/) {
    update();
}

void
CPotFader::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        StepBy(1);
        break;
    case Qt::Key_Down:
    case Qt::Key_Left:
        StepBy(-1);
        break;
    case Qt::Key_PageUp:
        StepBy(kPageSteps);
        break;
    case Qt::Key_PageDown:
        StepBy(-kPageSteps);
        break;
    case Qt::Key_Home:
        m_observable.SetDouble(m_observable.GetMinDouble());
        break;
    case Qt::Key_End:
        m_observable.SetDouble(m_observable.GetMaxDouble());
        break;
    default:
        // Keys this control does not use go to QWidget, and the return skips the accept below so
        // they can travel on to the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void
CPotFader::wheelEvent(QWheelEvent* event) {
    // angleDelta counts eighths of a degree, 120 per usual notch; integer division drops partial
    // deltas, so 60 gives no step and -240 gives two steps down.
    const int notches = event->angleDelta().y() / 120;
    if (notches != 0) {
        StepBy(notches);
    }
    // Accepted even when no step happened, so the wheel never scrolls a parent.
    event->accept();
}

// ---- CFader ----

namespace {
// Half the thumb is reserved at each end of the track so the thumb stays wholly inside the widget.
constexpr int kThumbHeight = 10;
} // namespace

CFader::CFader(CObservableNumber& observable, double step, QWidget* parent)
    : CPotFader(observable, step, parent) {
    setMinimumSize(20, 60);
}

int
CFader::ThumbY(double position) const {
    // With a height of 120 the travel is 110: position 1 puts the thumb centre at y 5, position 0
    // at 115 and 0.5 at 60.
    const int travel = height() - kThumbHeight;
    return kThumbHeight / 2 + static_cast<int>(std::lround((1.0 - position) * travel));
}

double
CFader::PositionAtY(int y) const {
    // max(1, ...) avoids dividing by zero when the widget is no taller than the thumb; the clamp
    // pins clicks beyond the track to the ends. Height 120 and y 60 give fromTop 55 and position 1
    // - 55 / 110 = 0.5.
    const int travel = std::max(1, height() - kThumbHeight);
    const int fromTop = y - kThumbHeight / 2; // whole pixels from the thumb's centre at the top
    return std::clamp(1.0 - static_cast<double>(fromTop) / travel, 0.0, 1.0);
}

void
CFader::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int cx = width() / 2;
    painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 3));
    painter.drawLine(cx, kThumbHeight / 2, cx, height() - kThumbHeight / 2);
    const int y = ThumbY(GetPosition());
    const QRect thumb(2, y - kThumbHeight / 2, width() - 4, kThumbHeight);
    painter.setPen(QPen(hasFocus() ? QColor(0x20, 0x60, 0xd0) : QColor(0x40, 0x40, 0x40), 1));
    painter.setBrush(QColor(0xd8, 0xd8, 0xd0));
    painter.drawRoundedRect(thumb, 2, 2);
    painter.drawLine(thumb.left() + 2, y, thumb.right() - 2, y);
}

void
CFader::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    SetPosition(PositionAtY(event->position().toPoint().y()));
}

void
CFader::mouseMoveEvent(QMouseEvent* event) {
    // buttons() tells which buttons are held during a move, whereas button() is NoButton on move
    // events.
    if (event->buttons() & Qt::LeftButton) {
        SetPosition(PositionAtY(event->position().toPoint().y()));
    }
}

// ---- CPopupPotFaderFrame ----

CPopupPotFaderFrame::CPopupPotFaderFrame(CPot& pot)
    : QWidget(pot.window(), Qt::ToolTip | Qt::FramelessWindowHint), m_pot(pot),
      m_fader(new CFader(pot.GetObservable(), pot.GetStep(), this)) {
    // The frame ignores the mouse and never takes focus, so the pot keeps both while the pop-up
    // shows; the ToolTip flag lets it float beside the pot.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_fader->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(m_fader);
    // The height is travel plus thumb plus 3-pixel margins top and bottom: 150 + 10 + 6 = 166,
    // leaving the inner fader 160 pixels and so exactly kTravel of travel.
    setFixedSize(30, kTravel + kThumbHeight + 6);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xf0, 0xf0, 0xe0));
    setPalette(colours);
}

void
CPopupPotFaderFrame::PlaceBeside(int globalY) {
    const QPoint potRight = m_pot.mapToGlobal(QPoint(m_pot.width() + 4, 0));
    // The offset from the frame's top to the thumb centre is margin 3, half thumb 5 and (1 -
    // position) * 150; at position 0.5 it is 83, so the frame's top goes 83 pixels above globalY.
    const int thumbOffset =
        3 + kThumbHeight / 2 + static_cast<int>(std::lround((1.0 - m_pot.GetPosition()) * kTravel));
    move(potRight.x(), globalY - thumbOffset);
}

// ---- CPot ----

namespace {
constexpr double kSweepDegrees = 270.0;
} // namespace

CPot::CPot(CObservableNumber& observable, double step, QWidget* parent)
    : CPotFader(observable, step, parent) {
    setMinimumSize(36, 36);
}

CPot::~CPot() {
    // Through the QPointer this deletes nothing when the window has already destroyed the frame.
    delete m_popup;
}

void
CPot::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = std::min(width(), height()) - 4;
    const QRectF face((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    QRadialGradient shade(face.center() - QPointF(side / 6.0, side / 6.0), side);
    shade.setColorAt(0.0, QColor(0x90, 0x90, 0x98));
    shade.setColorAt(1.0, QColor(0x28, 0x28, 0x30));
    painter.setPen(
        QPen(hasFocus() ? QColor(0x20, 0x60, 0xd0) : QColor(0x10, 0x10, 0x10), hasFocus() ? 2 : 1));
    painter.setBrush(shade);
    painter.drawEllipse(face);
    // The arc of the travel and the pointer: minimum at 225 degrees (lower left), maximum at -45.
    const double position = GetPosition();
    painter.setPen(QPen(QColor(0xf0, 0xa0, 0x20), 2));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise positive, so the negative
    // span runs clockwise from 225; position 0.5 gives -135 degrees and ends straight up at 90.
    painter.drawArc(face.adjusted(3, 3, -3, -3), 225 * 16, static_cast<int>(-position * kSweepDegrees * 16));
    // Converted to radians; the sine is negated below because screen y grows downward.
    const double angle = (225.0 - position * kSweepDegrees) * M_PI / 180.0;
    const QPointF centre = face.center();
    const double radius = side / 2.0 - 5.0;
    painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre, centre + QPointF(std::cos(angle) * radius, -std::sin(angle) * radius));
}

void
CPot::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // Moves are measured from this press point and position, so pressing alone never changes the
    // value.
    m_pressY = event->globalPosition().toPoint().y();
    m_pressPosition = GetPosition();
    if (m_popup == nullptr) {
        // Created on first press and reused afterwards.
        m_popup = new CPopupPotFaderFrame(*this);
    }
    m_popup->PlaceBeside(m_pressY);
    m_popup->show();
    // The knob keeps the mouse while the button is held (Qt grabs it for the pressed widget).
}

void
CPot::mouseMoveEvent(QMouseEvent* event) {
    if (m_popup == nullptr || !m_popup->isVisible()) {
        return;
    }
    // The fader's travel maps to the whole range: moving up by the travel goes from minimum to maximum.
    const int y = event->globalPosition().toPoint().y();
    // Pressed at 0.2 and moved 75 pixels up, the position becomes 0.2 + 75 / 150 = 0.7;
    // SetPosition clamps anything past the ends.
    SetPosition(m_pressPosition + static_cast<double>(m_pressY - y) / CPopupPotFaderFrame::kTravel);
    // Re-placing the frame keeps the thumb of the new value at the mouse's height.
    m_popup->PlaceBeside(y);
    m_popup->update();
}

void
CPot::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_popup == nullptr) {
        return;
    }
    m_popup->hide();
    QCursor::setPos(mapToGlobal(rect().center()));
    setFocus(Qt::MouseFocusReason);
}

} // namespace sonivale
