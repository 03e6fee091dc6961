// Step buttons: auto-repeating arrows that step a knob or fader.
#include "controls/step_buttons.h"

#include "controls/pot_fader.h"

#include <QPainter>
#include <QPolygonF>

namespace sonivale {

CEmuButton::CEmuButton(CPotFader& target, int direction, QWidget* parent)
    : QAbstractButton(parent), m_direction(direction) {
    setAutoRepeat(true);
    setAutoRepeatDelay(kRepeatMs);
    setAutoRepeatInterval(kRepeatMs);
    // The knob beside it steps with the arrow keys; keeping the buttons out of the Tab chain keeps
    // a page's Tab order one stop per control.
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(direction > 0 ? QStringLiteral("Up") : QStringLiteral("Down"));
    connect(this, &QAbstractButton::clicked, this, [&target, direction] { target.StepBy(direction); });
}

void
CEmuButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect().adjusted(0, 0, -1, -1);
    painter.setPen(QColor(0x50, 0x50, 0x50));
    painter.setBrush(isDown() ? QColor(0xa0, 0xa0, 0xa0) : QColor(0xe0, 0xe0, 0xe0));
    painter.drawRect(box);
    const double cx = box.center().x();
    const double h = box.height() * 0.3;
    const double w = box.width() * 0.3;
    const double cy = box.center().y();
    QPolygonF arrow;
    if (m_direction > 0) {
        arrow << QPointF(cx - w, cy + h / 2) << QPointF(cx + w, cy + h / 2) << QPointF(cx, cy - h / 2);
    } else {
        arrow << QPointF(cx - w, cy - h / 2) << QPointF(cx + w, cy - h / 2) << QPointF(cx, cy + h / 2);
    }
    painter.setBrush(hasFocus() ? QColor(0x20, 0x60, 0xd0) : QColor(0x20, 0x20, 0x20));
    painter.setPen(Qt::NoPen);
    painter.drawPolygon(arrow);
}

} // namespace sonivale
