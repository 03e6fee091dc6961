// The reverb panner page: mouse editing, the bridge round trip and the drawing.
#include "panner/fx_panner.h"

#include "bridge/observables.h"
#include "bridge/ui_efx_bridge.h"
#include "reverb_graph/reverb_graph_link.h"

#include "sonivale/efx_effect_slot.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace sonivale {
namespace {

// The family code of the EAX reverb effect; Changed compares incoming changes against it.
constexpr int kEaxReverbFamily = kFamilyEffectBase + static_cast<int>(EffectType::EAXReverb);
// Inside this many pixels of the centre the magnitude stays 0.
constexpr int kDeadZone = 6;
constexpr int kFrameGap = 15;  // the outer frame circle beyond the late reverberation circle
constexpr int kAxisReach = 25; // how far the axes reach beyond it
const QColor kFrameColour(150, 150, 165);
const QColor kBackground(16, 16, 24);

// Both panners share the widget's centre. Outside the dead zone, the remaining radius maps onto
// magnitude through the scale. For example, a radius of 66 gives a maximum extra radius of 60 and
// a scale of 1/60.
Panner
MakePanner(int panRadius) {
    Panner panner;
    panner.centre = QPoint(FXPanner::kSize / 2, FXPanner::kSize / 2);
    panner.panRadius = panRadius;
    panner.geometry.innerRadius = kDeadZone;
    panner.geometry.maxExtraRadius = panRadius - kDeadZone;
    panner.geometry.scale = 1.0 / (panRadius - kDeadZone);
    return panner;
}

void
Circle(QPainter& painter, const QPoint& centre, int radius) {
    painter.drawEllipse(centre, radius, radius);
}

} // namespace

// m_panners is indexed by Vector: kReflections on the inner circle and kLateReverb on the outer
// one.
FXPanner::FXPanner(UI_EFX_Bridge& bridge, int slot, QWidget* parent)
    : QWidget(parent), m_bridge(bridge),
      m_slot(slot), m_panners{MakePanner(kReflectionsRadius), MakePanner(kLateReverbRadius)} {
    setWindowTitle(QStringLiteral("Reverb Graphics"));
    setFixedSize(kSize, kSize);
    m_backBuffer = QImage(kSize, kSize, QImage::Format_RGB32);
    // If the image cannot be made, a message is shown; DrawBackBuffer then draws nothing and
    // paintEvent draws the null image.
    if (m_backBuffer.isNull()) {
        m_bridge.ShowMessageBox("Failed to Create Off Screen surface\n");
    }
    // The lambda captures this, which is why the destructor removes the hook before the panner
    // goes away.
    m_hook = m_bridge.AddChangeHook([this](int family, int index) { Changed(family, index); });
    RefreshFromSlot();
}

FXPanner::~FXPanner() {
    m_bridge.RemoveChangeHook(m_hook);
    if (m_graphLink != nullptr) {
        m_graphLink->Close();
    }
}

QColor
FXPanner::VectorColour(Vector which) {
    return which == kReflections ? QColor(255, 160, 40) : QColor(80, 170, 255);
}

void
FXPanner::Changed(int family, int index) {
    // Ignores changes from other families or slots, and the change that ApplyToSlot's own
    // RefreshEffect triggers while m_applying is set.
    if (!m_applying && family == kEaxReverbFamily && index == m_slot) {
        RefreshFromSlot();
    }
}

void
FXPanner::RefreshFromSlot() {
    EFX_EffectSlot* slot = m_bridge.GetSlot(m_slot);
    PanVector reflections, late;
    // Both pans must be read for the states to change. If either read fails, both panners keep
    // their old states and the slot's log goes to the console. With no slot, the panner is only
    // redrawn.
    if (slot != nullptr && slot->GetEAXReverbReflectionsPan(reflections.x, reflections.y, reflections.z) &&
        slot->GetEAXReverbLateReverbPan(late.x, late.y, late.z)) {
        m_panners[kReflections].state = PanStateFrom(reflections);
        m_panners[kLateReverb].state = PanStateFrom(late);
    } else if (slot != nullptr) {
        m_bridge.CopyLogToConsole(*slot);
    }
    DrawBackBuffer();
    update();
}

// ---- mouse ----

void
FXPanner::mousePressEvent(QMouseEvent* event) {
    // Panner 0's centre is used because both panners share it.
    const QPoint offset = event->position().toPoint() - m_panners[0].centre;
    // The press picks the panner whose circle is nearer; the drag keeps editing it.
    const double distance = std::hypot(offset.x(), offset.y());
    // Ties go to the reflections panner. For example, a press exactly midway between the two
    // circles edits reflections.
    m_active = std::abs(distance - kReflectionsRadius) <= std::abs(distance - kLateReverbRadius)
                   ? kReflections
                   : kLateReverb;
    MouseAction(event->position().toPoint(), event->buttons());
}

void
FXPanner::mouseMoveEvent(QMouseEvent* event) {
    MouseAction(event->position().toPoint(), event->buttons());
}

void
FXPanner::MouseAction(const QPoint& at, Qt::MouseButtons buttons) {
    Panner& panner = m_panners[m_active];
    const QPoint offset = at - panner.centre;
    // Left button sets the angle only, and takes precedence when both buttons are held. Right
    // button sets the magnitude and the arc derived from it. A move with neither button held
    // returns without touching the slot.
    if (buttons & Qt::LeftButton) {
        panner.state.angle = BearingOf(offset.x(), offset.y());
    } else if (buttons & Qt::RightButton) {
        panner.state.magnitude = MagnitudeAt(panner.geometry, offset.x(), offset.y());
        panner.state.arc = ArcOf(panner.state.magnitude);
    } else {
        return;
    }
    // lastOffset is updated only when the state actually changed.
    panner.lastOffset = offset;
    ApplyToSlot();
    DrawBackBuffer();
    update();
}

void
FXPanner::ApplyToSlot() {
    EFX_EffectSlot* slot = m_bridge.GetSlot(m_slot);
    if (slot == nullptr) {
        return;
    }
    const PanVector reflections =
        PanVectorFrom(m_panners[kReflections].state.angle, m_panners[kReflections].state.magnitude);
    const PanVector late =
        PanVectorFrom(m_panners[kLateReverb].state.angle, m_panners[kLateReverb].state.magnitude);
    slot->SetEAXReverbReflectionsPan(reflections.x, reflections.y, reflections.z);
    slot->SetEAXReverbLateReverbPan(late.x, late.y, late.z);
    m_bridge.CopyLogToConsole(*slot);
    // The page's pan controls follow; the panners keep their own angles (no round trip through the vector).
    m_applying = true;
    m_bridge.RefreshEffect(m_slot, static_cast<int>(EffectType::EAXReverb));
    m_applying = false;
}

// ---- drawing ----

void
FXPanner::DrawEnvelopment(QPainter& painter, const Panner& panner, const QColor& colour) {
    painter.setPen(QPen(colour, 1));
    // Nine rings from panRadius+3 to panRadius+11 are drawn. A magnitude under 0.001 draws full
    // circles; otherwise a positive arc draws arcs, and a zero arc draws nothing.
    for (int extra = 3; extra <= 11; ++extra) {
        const int radius = panner.panRadius + extra;
        if (panner.state.magnitude < 0.001) {
            Circle(painter, panner.centre, radius);
        } else if (panner.state.arc > 0) {
            // Qt counts degrees counter-clockwise from three o'clock; the panner clockwise from up.
            const double direction = 90.0 - panner.state.angle;
            const QRect box(panner.centre.x() - radius, panner.centre.y() - radius, 2 * radius, 2 * radius);
            // drawArc takes 1/16 degree units, and the span is centred on the direction. For
            // example, angle 0 with an arc of 90 gives direction 90 and a start of 45, so the arc
            // runs from 45 to 135 degrees around straight up.
            painter.drawArc(box, static_cast<int>((direction - panner.state.arc / 2.0) * 16),
                            panner.state.arc * 16);
        }
    }
}

void
FXPanner::DrawBackBuffer() {
    if (m_backBuffer.isNull()) {
        return;
    }
    // The whole image is cleared and redrawn on every call.
    m_backBuffer.fill(kBackground);
    QPainter painter(&m_backBuffer);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QPoint centre = m_panners[0].centre;
    painter.setPen(QPen(kFrameColour, 1));
    painter.setBrush(Qt::NoBrush);
    Circle(painter, centre, kReflectionsRadius);
    Circle(painter, centre, kLateReverbRadius);
    Circle(painter, centre, kLateReverbRadius + kFrameGap);
    for (int which : {kReflections, kLateReverb}) {
        const Panner& panner = m_panners[which];
        const QColor colour = VectorColour(static_cast<Vector>(which));
        DrawEnvelopment(painter, panner, colour);
        // Angles are in degrees, clockwise from up, and screen y grows downward, so x uses sin and
        // y uses -cos. For example, angle 90 ends at (panRadius, 0), to the right of the centre.
        const double a = panner.state.angle * 3.14159265358979323846 / 180.0;
        painter.setPen(QPen(colour, 2));
        painter.drawLine(centre,
                         centre + QPoint(static_cast<int>(std::lround(std::sin(a) * panner.panRadius)),
                                         static_cast<int>(std::lround(-std::cos(a) * panner.panRadius))));
    }
    // The axes and the centre mark are drawn after the vectors, so they lie on top of them.
    painter.setPen(QPen(kFrameColour, 1));
    const int reach = kLateReverbRadius + kAxisReach;
    painter.drawLine(centre - QPoint(reach, 0), centre + QPoint(reach, 0));
    painter.drawLine(centre - QPoint(0, reach), centre + QPoint(0, reach));
    Circle(painter, centre, 4);
}

void
FXPanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Painting only copies the back buffer; all drawing happens in DrawBackBuffer, after a refresh
    // or a mouse edit.
    painter.drawImage(0, 0, m_backBuffer);
}

} // namespace sonivale
