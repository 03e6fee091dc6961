// CEFXSrcPosDlg: the "Source(s) / Listener Position" window. Draws the listener (red), its
// orientation handle (green) and the sources (yellow) in one of three planes; dragging a dot moves
// the listener or a source, dragging the handle turns the listener. Every change goes through the
// bridge, so the pages follow.
#pragma once

#include "position_projection.h"

#include <QDialog>
#include <QWidget>

class QButtonGroup;
class QLabel;
class QSlider;
class QTimer;

namespace sonivale {

class UI_EFX_Bridge;

// The drawing area.
class CPositionView : public QWidget {
    Q_OBJECT
public:
    explicit CPositionView(UI_EFX_Bridge& bridge, QWidget* parent = nullptr);

    void SetProjection(Projection projection);
    void SetScale(int pixelsPerUnit);
    Projection GetProjection() const { return m_projection; }
    // The mapping as currently drawn.
    PositionProjection CurrentProjection() const;
    // Where the listener, its handle and source `index` are drawn (tests, the tour).
    QPointF ListenerDot() const;
    QPointF HandleDot() const;
    QPointF SourceDot(int index) const;

    QSize sizeHint() const override { return {420, 420}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Scene {
        Vec3 listener;
        Vec3 at{0.0f, 0.0f, -1.0f};
        Vec3 up{0.0f, 1.0f, 0.0f};
        std::vector<Vec3> sources;
    };
    Scene ReadScene() const;
    void DragTo(QPointF mouse);

    UI_EFX_Bridge& m_bridge;
    Projection m_projection = Projection::Top;
    int m_scale = 20;
    std::optional<PositionHit> m_drag;
};

class CEFXSrcPosDlg : public QDialog {
    Q_OBJECT
public:
    explicit CEFXSrcPosDlg(UI_EFX_Bridge& bridge, QWidget* parent = nullptr);
    ~CEFXSrcPosDlg() override;

    CPositionView* View() const { return m_view; }
    QSlider* ScaleSlider() const { return m_scale; }
    // Chooses the projection as its radio button does.
    void SelectProjection(Projection projection);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    UI_EFX_Bridge& m_bridge;
    CPositionView* m_view;
    QButtonGroup* m_projections;
    QSlider* m_scale;
    QLabel* m_scaleValue;
    QTimer* m_redraw;
};

} // namespace sonivale
