// ReverbGraphView: the drawing control of the reverb response graph. Fixed-function OpenGL (a
// compatibility-profile context with GLU): the rear panel, the early-reflection and late-reverberation
// surfaces and the HF and LF reference planes, lit by one light, turned by the view angles.
#pragma once

#include "reverb_graph/reverb_response.h"

#include <QOpenGLWidget>

#include <array>

namespace sonivale {

// The eight display switches.
enum GraphSwitch : int {
    kRenderRearPanel,
    kWireRearPanel,
    kRenderEarly,
    kWireEarly,
    kRenderLate,
    kWireLate,
    kRenderHFPlane,
    kRenderLFPlane,
    kGraphSwitchCount
};

class ReverbGraphView : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit ReverbGraphView(QWidget* parent = nullptr);

    void SetValues(const ReverbGraphValues& values);
    const ReverbGraphValues& Values() const { return m_values; }
    void SetSwitch(GraphSwitch which, bool on);
    bool Switch(GraphSwitch which) const { return m_switches[which]; }
    // View rotation in degrees about X and Y.
    double AngleX() const { return m_angleX; }
    double AngleY() const { return m_angleY; }
    void SetSquare(bool square) { m_square = square; }

signals:
    // The user turned the view (after the redraw was asked for).
    void viewTurned();

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetUpLight();
    void DrawRearPanel();
    void DrawEarlyReflections();
    void DrawLateReverb();
    void DrawReferencePlane(double frequency, const float colour[4]);
    // Applies the switch pair: nothing when not rendered, lines when wire frame, else filled.
    bool BeginSurface(GraphSwitch render, GraphSwitch wire);

    ReverbGraphValues m_values;
    std::array<bool, kGraphSwitchCount> m_switches{true, false, true, false, true, false, true, true};
    double m_angleX = 30.0;
    double m_angleY = 40.0;
    double m_angleZ = 0.0;
    bool m_square = false;
    bool m_dragging = false;
    QPoint m_lastMouse;
};

} // namespace sonivale
