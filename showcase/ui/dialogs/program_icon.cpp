/*
 * Paints the program icon and the slot button faces with QPainter into transparent pixmaps, so no
 * image files are needed and any size can be drawn. ProgramIcon gathers the same drawing at four
 * sizes into one QIcon. SlotButtonFace draws a fresh face on every call from the slot number, the
 * selection state and the requested size.
 */
#include "program_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace sonivale {
namespace {

QPixmap
DrawIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, size);
    background.setColorAt(0, QColor(40, 90, 160));
    background.setColorAt(1, QColor(15, 35, 80));
    painter.setBrush(background);
    painter.setPen(Qt::NoPen);
    // The corner radius and every later measure are fractions of `size`, so the 16- and 64-pixel
    // icons match; at 64 the corners are 11.5 pixels.
    painter.drawRoundedRect(QRectF(0, 0, size, size), size * 0.18, size * 0.18);
    // Three sound waves leaving a point.
    QPen wave(QColor(250, 200, 60), size * 0.07, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(wave);
    painter.setBrush(Qt::NoBrush);
    const QPointF origin(size * 0.25, size * 0.5);
    for (int ring = 1; ring <= 3; ++ring) {
        const double radius = size * 0.18 * ring;
        // Qt angles are in sixteenths of a degree, so each arc spans 100 degrees from -50, a wedge
        // facing right. Radii grow by 0.18 of size per ring: 11.5, 23 and 34.6 pixels at 64.
        painter.drawArc(QRectF(origin.x() - radius, origin.y() - radius, 2 * radius, 2 * radius), -50 * 16,
                        100 * 16);
    }
    painter.setBrush(QColor(250, 200, 60));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(origin, size * 0.07, size * 0.07);
    return pixmap;
}

} // namespace

QIcon
ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        // QIcon picks the closest of these pixmaps when a size is requested.
        icon.addPixmap(DrawIcon(size));
    }
    return icon;
}

QPixmap
SlotButtonFace(int slot, bool selected, QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 1.5-pixel inset keeps the 1.5-pixel outline from being clipped at the pixmap edge.
    const QRectF body = QRectF(pixmap.rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    QLinearGradient fill(0, 0, 0, size.height());
    if (selected) {
        fill.setColorAt(0, QColor(255, 214, 110));
        fill.setColorAt(1, QColor(225, 140, 20));
    } else {
        fill.setColorAt(0, QColor(105, 120, 140));
        fill.setColorAt(1, QColor(55, 65, 80));
    }
    painter.setBrush(fill);
    painter.setPen(QPen(selected ? QColor(120, 60, 0) : QColor(25, 30, 40), 1.5));
    painter.drawRoundedRect(body, 6, 6);
    // A lamp on the left: lit on the selected face.
    const double lamp = size.height() * 0.18;
    const QPointF lampCentre(body.left() + size.height() * 0.35, body.center().y());
    painter.setBrush(selected ? QColor(255, 60, 30) : QColor(70, 20, 20));
    painter.setPen(QPen(QColor(20, 20, 20), 1));
    painter.drawEllipse(lampCentre, lamp, lamp);
    QFont font = painter.font();
    font.setBold(true);
    // The label is a third of the button height but never under 9 pixels; the 34-pixel default
    // height gives 11.
    font.setPixelSize(qMax(9, size.height() / 3));
    painter.setFont(font);
    painter.setPen(selected ? QColor(40, 20, 0) : QColor(235, 240, 245));
    // The text starts 0.6 of the height in from the body's left edge, clear of the lamp, whose
    // right edge is at 0.35 + 0.18 = 0.53 of the height.
    const QRectF text = body.adjusted(size.height() * 0.6, 0, 0, 0);
    painter.drawText(text, Qt::AlignCenter, QString("Slot %1").arg(slot));
    return pixmap;
}

} // namespace sonivale
