// Reverb graph drawing with fixed-function OpenGL.
#include "reverb_graph/reverb_graph_view.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace sonivale {
namespace {

// View: how far back the scene sits, its scale, and the offset that centres the unit box.
constexpr double kViewDistance = 2.8;
// A scale of 1.0 leaves the scene at its modelled size.
constexpr double kViewScale = 1.0;
// Depth units per second of time: 1 s is 0.5 units deep.
constexpr double kDepthScale = 5.0;
// The panel height of 1.2 holds the 12 level lines, one every 0.1.
constexpr double kPanelHeight = 1.2;

// RGBA colours. Only the reference planes are translucent (alpha 0.35), for the blending in
// DrawReferencePlane.
const float kPanelColour[4] = {0.35f, 0.35f, 0.4f, 1.0f};
const float kEarlyColour[4] = {0.95f, 0.55f, 0.1f, 1.0f};
const float kLateColour[4] = {0.2f, 0.5f, 0.95f, 1.0f};
const float kHFPlaneColour[4] = {0.9f, 0.2f, 0.2f, 0.35f};
const float kLFPlaneColour[4] = {0.2f, 0.9f, 0.3f, 0.35f};

struct Vertex {
    double x, y, z;
};

// Normal of a face: the normalised cross product of two of its edges.
void
FaceNormal(const Vertex& a, const Vertex& b, const Vertex& c) {
    // The edges are a→b and a→c, so the vertex order sets which way the normal points. A
    // degenerate face (zero length) gets a zero normal, left unnormalised.
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (length > 0.0) {
        nx /= length;
        ny /= length;
        nz /= length;
    }
    glNormal3d(nx, ny, nz);
}

// Must be called between glBegin(GL_QUADS) and glEnd. The normal comes from the first three
// vertices only.
void
Quad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
    FaceNormal(a, b, c);
    glVertex3d(a.x, a.y, a.z);
    glVertex3d(b.x, b.y, b.z);
    glVertex3d(c.x, c.y, c.z);
    glVertex3d(d.x, d.y, d.z);
}

// Time runs toward the viewer, so the rear panel at time 0 stands behind the surfaces.
double
Depth(double seconds) {
    // TimeToDepth maps seconds to depth using kDepthScale.
    return TimeToDepth(seconds, kDepthScale);
}

} // namespace

// glBegin, glLight and the other fixed-function calls used here need a compatibility profile.
// Version 2.1 with a 16-bit depth buffer is requested.
ReverbGraphView::ReverbGraphView(QWidget* parent) : QOpenGLWidget(parent) {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setDepthBufferSize(16);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    setFormat(format);
    setMinimumSize(420, 320);
}

void
ReverbGraphView::SetValues(const ReverbGraphValues& values) {
    m_values = values;
    // Storing the values only schedules a repaint; drawing happens later in paintGL.
    update();
}

void
ReverbGraphView::SetSwitch(GraphSwitch which, bool on) {
    m_switches[which] = on;
    update();
}

void
ReverbGraphView::initializeGL() {
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LINE_SMOOTH);
    // The 0.5 clear alpha is forced back to 1 at the end of each paintGL.
    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    SetUpLight();
}

void
ReverbGraphView::SetUpLight() {
    const GLfloat ambient[4] = {0.35f, 0.35f, 0.35f, 1.0f};
    const GLfloat diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    const GLfloat specular[4] = {0.3f, 0.3f, 0.3f, 1.0f};
    // A w of 1 makes light 0 a positional light rather than a directional one.
    const GLfloat position[4] = {1.5f, 2.5f, 3.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    // With colour material on, each glColor call sets the ambient and diffuse colour, so every
    // surface is lit in its own colour.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    // Two-sided lighting lights the back faces of the curtain and slopes as well.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
}

// Nothing is done here, because paintGL sets the viewport and projection on every frame.
void
ReverbGraphView::resizeGL(int, int) {
}

void
ReverbGraphView::paintGL() {
    if (context() == nullptr || !context()->isValid()) {
        return;
    }
    // Sizes are in device pixels: for example, a 400×300 widget at ratio 2 gives 800×600.
    const double ratio = devicePixelRatioF();
    int w = static_cast<int>(width() * ratio);
    int h = static_cast<int>(height() * ratio);
    // In square mode, both sides take the larger one: 800×600 becomes an 800×800 viewport with
    // aspect 1, and the part above the widget is clipped.
    if (m_square) {
        w = h = std::max(w, h);
    }
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A zero height falls back to an aspect of 1, avoiding a division by zero.
    gluPerspective(45.0, h > 0 ? static_cast<double>(w) / h : 1.0, 0.1, 100.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The light stays where the eye is; the scene turns under it.
    const GLfloat position[4] = {1.5f, 2.5f, 3.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    // The scene is pushed back and scaled, then turned by the three drag angles. The last shift of
    // (-0.5, -0.5, -0.4) makes the turns pivot about the point (0.5, 0.5, 0.4) of the scene.
    glTranslated(0.0, 0.0, -kViewDistance);
    glScaled(kViewScale, kViewScale, kViewScale);
    glRotated(m_angleX, 1.0, 0.0, 0.0);
    glRotated(m_angleY, 0.0, 1.0, 0.0);
    glRotated(m_angleZ, 0.0, 0.0, 1.0);
    glTranslated(-0.5, -0.5, -0.4);

    // The opaque surfaces come first. The translucent planes come last, so blending has the
    // surfaces behind them to mix with.
    DrawRearPanel();
    DrawEarlyReflections();
    DrawLateReverb();
    if (m_switches[kRenderHFPlane]) {
        DrawReferencePlane(m_values.hfReference, kHFPlaneColour);
    }
    if (m_switches[kRenderLFPlane]) {
        DrawReferencePlane(m_values.lfReference, kLFPlaneColour);
    }
    // Fill mode is restored because BeginSurface may have left GL_LINE set for a wire frame.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // The picture is opaque, as on a window without an alpha channel: Qt would otherwise blend the
    // clear colour's alpha of 0.5 with what lies behind the control.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The full colour mask and the 0.5 clear alpha are restored, so the next frame clears as
    // before.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
}

bool
ReverbGraphView::BeginSurface(GraphSwitch render, GraphSwitch wire) {
    // Returns false when the surface's render switch is off. Otherwise it picks line or fill
    // drawing from the wire switch.
    if (!m_switches[render]) {
        return false;
    }
    glPolygonMode(GL_FRONT_AND_BACK, m_switches[wire] ? GL_LINE : GL_FILL);
    return true;
}

// The back wall at time 0 with level lines every 10 dB (0.1 height) and the frequency decades.
void
ReverbGraphView::DrawRearPanel() {
    if (!BeginSurface(kRenderRearPanel, kWireRearPanel)) {
        return;
    }
    glColor4fv(kPanelColour);
    glBegin(GL_QUADS);
    Quad({0, 0, 0}, {1, 0, 0}, {1, kPanelHeight, 0}, {0, kPanelHeight, 0});
    // The floor under the surfaces, 1 s deep.
    Quad({0, 0, 0}, {0, 0, Depth(1.0)}, {1, 0, Depth(1.0)}, {1, 0, 0});
    glEnd();
    // Lighting is turned off so the grid lines draw in flat colour; it is turned back on after
    // them.
    glDisable(GL_LIGHTING);
    glColor4f(0.7f, 0.7f, 0.75f, 1.0f);
    glBegin(GL_LINES);
    // Thirteen lines run from 0 to 1.2 high. They sit at z 0.001, just in front of the panel, so
    // depth testing does not hide them behind it.
    for (int level = 0; level <= 12; ++level) {
        glVertex3d(0.0, level / 10.0, 0.001);
        glVertex3d(1.0, level / 10.0, 0.001);
    }
    // One upright line marks each decade from 20 Hz to 20 kHz.
    for (double f : {20.0, 200.0, 2000.0, 20000.0}) {
        glVertex3d(FrequencyToX(f), 0.0, 0.001);
        glVertex3d(FrequencyToX(f), kPanelHeight, 0.001);
    }
    glEnd();
    glEnable(GL_LIGHTING);
}

// A curtain standing at the reflections delay, as high as each frequency's level.
void
ReverbGraphView::DrawEarlyReflections() {
    if (!BeginSurface(kRenderEarly, kWireEarly)) {
        return;
    }
    const auto curve = EarlyReflectionCurve(m_values);
    glColor4fv(kEarlyColour);
    glBegin(GL_QUADS);
    // Each pair of neighbouring points makes one quad, so n points give n−1 quads, and fewer than
    // two points draw nothing.
    for (std::size_t i = 0; i + 1 < curve.size(); ++i) {
        const double x0 = FrequencyToX(curve[i].frequency), x1 = FrequencyToX(curve[i + 1].frequency);
        const double z0 = Depth(curve[i].delay), z1 = Depth(curve[i + 1].delay);
        Quad({x0, 0.0, z0}, {x1, 0.0, z1}, {x1, LevelToHeight(curve[i + 1].levelMb), z1},
             {x0, LevelToHeight(curve[i].levelMb), z0});
    }
    glEnd();
}

// A sloping surface from each frequency's start level down 60 dB over its decay time.
void
ReverbGraphView::DrawLateReverb() {
    if (!BeginSurface(kRenderLate, kWireLate)) {
        return;
    }
    const auto curve = LateReverbCurve(m_values);
    glColor4fv(kLateColour);
    glBegin(GL_QUADS);
    for (std::size_t i = 0; i + 1 < curve.size(); ++i) {
        const LateReverbPoint& a = curve[i];
        const LateReverbPoint& b = curve[i + 1];
        const double x0 = FrequencyToX(a.frequency), x1 = FrequencyToX(b.frequency);
        // Each frequency edge runs from its start level and time down to its end level and time.
        Quad({x0, LevelToHeight(a.startLevelMb), Depth(a.startTime)},
             {x0, LevelToHeight(a.endLevelMb), Depth(a.endTime)},
             {x1, LevelToHeight(b.endLevelMb), Depth(b.endTime)},
             {x1, LevelToHeight(b.startLevelMb), Depth(b.startTime)});
    }
    glEnd();
}

void
ReverbGraphView::DrawReferencePlane(double frequency, const float colour[4]) {
    // Frequencies below 1 Hz are clamped to 1. The plane is at least 1 s deep, like the floor, and
    // reaches the latest end time of the late reverb.
    const double x = FrequencyToX(std::max(frequency, 1.0));
    double deepest = 1.0;
    for (const LateReverbPoint& p : LateReverbCurve(m_values)) {
        deepest = std::max(deepest, p.endTime);
    }
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth writes are off while the plane draws, so the second plane still shows through the
    // first where they overlap.
    glDepthMask(GL_FALSE);
    glColor4fv(colour);
    glBegin(GL_QUADS);
    Quad({x, 0.0, 0.0}, {x, 0.0, Depth(deepest)}, {x, kPanelHeight, Depth(deepest)}, {x, kPanelHeight, 0.0});
    glEnd();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void
ReverbGraphView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_dragging = true; // the widget keeps the mouse until the button is released
        m_lastMouse = event->position().toPoint();
    }
}

void
ReverbGraphView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) {
        return;
    }
    const QPoint now = event->position().toPoint();
    // DragTurn turns the pixel movement since the last event into angles about X and Y. Dragging
    // never changes the Z angle.
    const ViewTurn turn = DragTurn(now.x() - m_lastMouse.x(), now.y() - m_lastMouse.y());
    m_lastMouse = now;
    m_angleX += turn.aboutX;
    m_angleY += turn.aboutY;
    update();
    emit viewTurned();
}

void
ReverbGraphView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Only a left-button release ends the drag that a left-button press began.
        m_dragging = false;
    }
}

} // namespace sonivale
