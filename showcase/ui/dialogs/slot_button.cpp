/*
 * Paints a slot button from the drawn face. The face is faded when the button is disabled, shaded
 * while it is pressed, and framed when it has focus. The selected look is a flag kept apart from
 * QAbstractButton's checked state, and the owner sets it through SetSelectedFace.
 */
#include "slot_button.h"

#include "program_icon.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

namespace sonivale {

CSlotButton::CSlotButton(int slot, QWidget* parent) : QAbstractButton(parent), m_slot(slot) {
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QString("Slot %1").arg(slot));
}

void
CSlotButton::SetSelectedFace(bool selected) {
    // Repaints only when the flag really changes.
    if (m_selected != selected) {
        m_selected = selected;
        update();
    }
}

void
CSlotButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The face is drawn at the current size on every paint, so a resize needs no extra handling.
    const QPixmap face = SlotButtonFace(m_slot, m_selected, size());
    if (isEnabled()) {
        painter.drawPixmap(0, 0, face);
    } else {
        // A slot not created yet: the face, faded.
        painter.setOpacity(0.4);
        painter.drawPixmap(0, 0, face);
        painter.setOpacity(1.0);
    }
    if (isDown()) {
        painter.fillRect(rect().adjusted(2, 2, -2, -2), QColor(0, 0, 0, 40));
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

} // namespace sonivale
