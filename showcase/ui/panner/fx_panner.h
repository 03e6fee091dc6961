// FXPanner: the "Reverb Graphics" page of an EAX reverb slot. Shows the reflections pan and the late
// reverberation pan as a direction and an envelopment around two circles, and edits them with the
// mouse: the left button sets the direction, the right button the magnitude (the distance from the
// centre). Edits go to the slot through the bridge; a refresh of the slot's EAX reverb page sets the
// panners from the slot. Drawn with QPainter into a back buffer, then onto the widget. GUI thread only.
#pragma once

#include "panner/panner_math.h"

#include <QImage>
#include <QWidget>

#include <array>

namespace sonivale {

class UI_EFX_Bridge;
class ReverbGraphLink;

// One pan vector's panner.
struct Panner {
    QPoint centre;
    QPoint lastOffset; // the last mouse offset from the centre
    int panRadius = 0; // the pan circle
    PannerGeometry geometry;
    PanState state;
};

class FXPanner : public QWidget {
    Q_OBJECT
public:
    enum Vector : int { kReflections = 0, kLateReverb = 1 };
    static constexpr int kSize = 260;
    static constexpr int kReflectionsRadius = 50;
    static constexpr int kLateReverbRadius = 90;

    FXPanner(UI_EFX_Bridge& bridge, int slot, QWidget* parent = nullptr);
    // Closes the reverb graph window when one was handed over (closing this page closes the graph).
    ~FXPanner() override;

    void SetGraphLink(ReverbGraphLink* link) { m_graphLink = link; }
    int GetSlotIndex() const { return m_slot; }
    const Panner& GetPanner(Vector which) const { return m_panners[which]; }
    // Sets both panners from the slot's pan vectors and redraws.
    void RefreshFromSlot();
    // The back buffer as last drawn.
    const QImage& BackBuffer() const { return m_backBuffer; }
    // The direction colour of each vector and the frame's.
    static QColor VectorColour(Vector which);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void MouseAction(const QPoint& at, Qt::MouseButtons buttons);
    // Both pan vectors to the slot, then the page refreshed from it.
    void ApplyToSlot();
    void DrawBackBuffer();
    void DrawEnvelopment(QPainter& painter, const Panner& panner, const QColor& colour);
    void Changed(int family, int index);

    UI_EFX_Bridge& m_bridge;
    int m_slot;
    std::array<Panner, 2> m_panners;
    int m_active = kReflections; // the panner the current mouse press edits
    QImage m_backBuffer;
    ReverbGraphLink* m_graphLink = nullptr;
    int m_hook = 0;
    bool m_applying = false; // our own write's refresh does not set the panners back
};

} // namespace sonivale
