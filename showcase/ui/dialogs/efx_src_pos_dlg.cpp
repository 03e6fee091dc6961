/*
 * Draws the listener, its facing handle and every 3D source as dots on one of three planes, and
 * lets the user drag them. CPositionView reads a fresh Scene from the bridge for each paint, hit
 * test and drag step, and maps it through a PositionProjection centred on the view at the chosen
 * pixels per unit. Moves go back through the bridge's setters. CEFXSrcPosDlg surrounds the view
 * with plane radio buttons and a scale slider, and its timer repaints the view only between
 * showEvent and hideEvent.
 */
#include "efx_src_pos_dlg.h"

#include "program_icon.h"

#include "bridge/ui_efx_bridge.h"
#include "sonivale/efx_3d_source.h"
#include "sonivale/efx_context.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace sonivale {
namespace {

// The window redraws this often while shown, so sources added or moved elsewhere show up.
constexpr int kRedrawMs = 100;
constexpr double kDotRadius = 4.0;

void
DrawDot(QPainter& painter, QPointF centre, const QColor& colour) {
    painter.setBrush(colour);
    painter.setPen(QPen(colour.darker(160), 1));
    painter.drawEllipse(centre, kDotRadius, kDotRadius);
}

} // namespace

CPositionView::CPositionView(UI_EFX_Bridge& bridge, QWidget* parent) : QWidget(parent), m_bridge(bridge) {
    setMinimumSize(240, 240);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Without mouse tracking, move events arrive only while a button is held.
    setMouseTracking(false);
}

void
CPositionView::SetProjection(Projection projection) {
    m_projection = projection;
    update();
}

void
CPositionView::SetScale(int pixelsPerUnit) {
    m_scale = pixelsPerUnit;
    update();
}

PositionProjection
CPositionView::CurrentProjection() const {
    // Built anew on each call, so the centre follows every resize and scale change.
    return PositionProjection(m_projection, QPointF(width() / 2.0, height() / 2.0), m_scale);
}

CPositionView::Scene
CPositionView::ReadScene() const {
    Scene scene;
    if (EFX_Context* listener = m_bridge.GetListener()) {
        // When the bridge has no listener, the Scene keeps its default listener position, at and
        // up.
        listener->GetPosition(scene.listener.x, scene.listener.y, scene.listener.z);
        // The arrays start from the Scene's defaults, and the Scene takes them back only when
        // GetOrientation reports success.
        float at[3] = {scene.at.x, scene.at.y, scene.at.z};
        float up[3] = {scene.up.x, scene.up.y, scene.up.z};
        if (listener->GetOrientation(at, up)) {
            scene.at = {at[0], at[1], at[2]};
            scene.up = {up[0], up[1], up[2]};
        }
    }
    for (int index = 0; index < m_bridge.GetSourceCount(); ++index) {
        Vec3 position;
        // A null source still gets an entry at a default position, so Scene indices stay equal to
        // bridge source indices and to the numbers drawn beside the dots.
        if (EFX_3DSource* source = m_bridge.GetSource(index)) {
            source->GetPosition(position.x, position.y, position.z);
        }
        scene.sources.push_back(position);
    }
    return scene;
}

QPointF
CPositionView::ListenerDot() const {
    return CurrentProjection().ToScreen(ReadScene().listener);
}

QPointF
CPositionView::HandleDot() const {
    const Scene scene = ReadScene();
    return CurrentProjection().HandlePosition(scene.listener, scene.at);
}

QPointF
CPositionView::SourceDot(int index) const {
    const Scene scene = ReadScene();
    // An index out of range gives the point (0, 0).
    if (index < 0 || index >= static_cast<int>(scene.sources.size())) {
        return {};
    }
    return CurrentProjection().ToScreen(scene.sources[index]);
}

void
CPositionView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(18, 24, 32));
    const PositionProjection projection = CurrentProjection();
    const QPointF centre(width() / 2.0, height() / 2.0);

    // A grid line every unit (every 10 units when units get small), and the axes through the centre.
    const int gridStep = m_scale >= 8 ? m_scale : m_scale * 10;
    painter.setPen(QPen(QColor(40, 50, 64), 1));
    // Starting at the centre modulo the step puts a line through the centre: width 300 and step 20
    // start at 10 and pass x 150.
    for (double x = std::fmod(centre.x(), gridStep); x < width(); x += gridStep) {
        painter.drawLine(QPointF(x, 0), QPointF(x, height()));
    }
    for (double y = std::fmod(centre.y(), gridStep); y < height(); y += gridStep) {
        painter.drawLine(QPointF(0, y), QPointF(width(), y));
    }
    painter.setPen(QPen(QColor(80, 95, 115), 1));
    painter.drawLine(QPointF(centre.x(), 0), QPointF(centre.x(), height()));
    painter.drawLine(QPointF(0, centre.y()), QPointF(width(), centre.y()));

    // Which way each axis grows: "+X" at the right end of the horizontal line, and so on.
    struct AxisNames {
        const char* right;
        const char* down;
    };
    const AxisNames names = m_projection == Projection::Top    ? AxisNames{"+X", "+Z"}
                            : m_projection == Projection::Side ? AxisNames{"-Z", "-Y"}
                                                               : AxisNames{"+X", "-Y"};
    painter.setFont(QFont(painter.font().family(), 8));
    painter.setPen(QColor(120, 140, 165));
    painter.drawText(QPointF(width() - 24, centre.y() - 4), names.right);
    painter.drawText(QPointF(centre.x() + 4, height() - 6), names.down);

    const Scene scene = ReadScene();
    for (std::size_t index = 0; index < scene.sources.size(); ++index) {
        const QPointF dot = projection.ToScreen(scene.sources[index]);
        DrawDot(painter, dot, QColor(250, 220, 40));
        painter.setPen(QColor(250, 220, 40));
        // Each source is labelled with its index, the same index the bridge uses.
        painter.drawText(dot + QPointF(6, -6), QString::number(index));
    }
    const QPointF listener = projection.ToScreen(scene.listener);
    const QPointF handle = projection.HandlePosition(scene.listener, scene.at);
    // The dashed line joins the listener to its facing handle; the listener is drawn after the
    // sources, so its dot lies on top.
    painter.setPen(QPen(QColor(60, 200, 80), 1, Qt::DashLine));
    painter.drawLine(listener, handle);
    DrawDot(painter, listener, QColor(230, 40, 40));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(60, 220, 80), 2));
    painter.drawEllipse(handle, kDotRadius, kDotRadius);
}

void
CPositionView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const Scene scene = ReadScene();
    const PositionProjection projection = CurrentProjection();
    std::vector<QPointF> sources;
    for (const Vec3& source : scene.sources) {
        sources.push_back(projection.ToScreen(source));
    }
    // An empty hit result leaves m_drag empty, so later moves and the release change nothing.
    m_drag = HitTest(event->position(), projection.ToScreen(scene.listener),
                     projection.HandlePosition(scene.listener, scene.at), sources);
}

void
CPositionView::mouseMoveEvent(QMouseEvent* event) {
    if (m_drag && (event->buttons() & Qt::LeftButton)) {
        DragTo(event->position());
    }
}

void
CPositionView::mouseReleaseEvent(QMouseEvent* event) {
    if (m_drag && event->button() == Qt::LeftButton) {
        // The release point is applied once more before the drag ends.
        DragTo(event->position());
        m_drag.reset();
    }
}

void
CPositionView::DragTo(QPointF mouse) {
    const Scene scene = ReadScene();
    const PositionProjection projection = CurrentProjection();
    switch (m_drag->kind) {
    case PositionHit::Kind::Listener: {
        // FromScreen is given the listener's current position along with the mouse point.
        const Vec3 moved = projection.FromScreen(mouse, scene.listener);
        m_bridge.SetListenerPosition(moved.x, moved.y, moved.z);
        break;
    }
    case PositionHit::Kind::Handle: {
        // Only the facing vector turns; the up vector goes back unchanged.
        const Vec3 turned = projection.TurnTowards(scene.at, scene.listener, mouse);
        const float at[3] = {turned.x, turned.y, turned.z};
        const float up[3] = {scene.up.x, scene.up.y, scene.up.z};
        m_bridge.SetListenerOrientation(at, up);
        break;
    }
    case PositionHit::Kind::Source: {
        if (m_drag->sourceIndex >= static_cast<int>(scene.sources.size())) {
            m_drag.reset(); // the source went away while it was held
            return;
        }
        const Vec3 moved = projection.FromScreen(mouse, scene.sources[m_drag->sourceIndex]);
        m_bridge.SetSourcePosition(m_drag->sourceIndex, moved.x, moved.y, moved.z);
        break;
    }
    }
    // Repaints at once instead of waiting for the redraw timer.
    update();
}

CEFXSrcPosDlg::CEFXSrcPosDlg(UI_EFX_Bridge& bridge, QWidget* parent)
    : QDialog(parent), m_bridge(bridge), m_view(new CPositionView(bridge)),
      m_projections(new QButtonGroup(this)), m_scale(new QSlider(Qt::Horizontal)), m_scaleValue(new QLabel),
      m_redraw(new QTimer(this)) {
    setWindowTitle("Source(s) / Listener Position");
    setWindowIcon(ProgramIcon());
    // The listener is read and moved through its wrapper, which the Context/Source window would
    // otherwise create only when it first opens.
    if (m_bridge.GetListener() == nullptr) {
        m_bridge.CreateListener();
    }

    auto* planes = new QGroupBox;
    auto* planeLayout = new QVBoxLayout(planes);
    const std::pair<const char*, Projection> choices[] = {
        {"(X, Z) plane (top elevation)", Projection::Top},
        {"(Y, Z) plane (side elevation)", Projection::Side},
        {"(X, Y) plane (rear elevation)", Projection::Rear},
    };
    for (const auto& [text, projection] : choices) {
        auto* radio = new QRadioButton(text);
        radio->setChecked(projection == Projection::Top);
        // Button ids are the Projection values, so idClicked casts the id straight back and
        // SelectProjection finds a button by its projection.
        m_projections->addButton(radio, static_cast<int>(projection));
        planeLayout->addWidget(radio);
    }
    connect(m_projections, &QButtonGroup::idClicked, this,
            [this](int id) { m_view->SetProjection(static_cast<Projection>(id)); });

    m_scale->setRange(1, 100);
    m_scale->setTickInterval(10);
    m_scale->setTickPosition(QSlider::TicksBelow);
    m_scale->setPageStep(10);
    // This runs before the connect below, so it reaches neither the label nor the view; the label
    // is set by hand.
    m_scale->setValue(20);
    m_scaleValue->setNum(20);
    // Wide enough for "100", so the row does not shift as the value changes.
    m_scaleValue->setMinimumWidth(m_scaleValue->fontMetrics().horizontalAdvance("100"));
    connect(m_scale, &QSlider::valueChanged, this, [this](int value) {
        m_scaleValue->setNum(value);
        m_view->SetScale(value);
    });
    auto* scaleRow = new QHBoxLayout;
    scaleRow->addWidget(m_scale, 1);
    scaleRow->addWidget(m_scaleValue);

    auto* side = new QVBoxLayout;
    side->addWidget(planes);
    side->addWidget(new QLabel("Pixels / 3D unit  scale"));
    side->addLayout(scaleRow);
    side->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addLayout(side);

    m_redraw->setInterval(kRedrawMs);
    // qOverload picks the update overload without arguments for the timer's timeout.
    connect(m_redraw, &QTimer::timeout, m_view, qOverload<>(&QWidget::update));
}

CEFXSrcPosDlg::~CEFXSrcPosDlg() = default;

void
CEFXSrcPosDlg::SelectProjection(Projection projection) {
    // setChecked does not emit idClicked, so the view is told directly.
    m_projections->button(static_cast<int>(projection))->setChecked(true);
    m_view->SetProjection(projection);
}

void
CEFXSrcPosDlg::showEvent(QShowEvent* event) {
    // The timer runs only while the dialog is shown, and hideEvent stops it.
    m_redraw->start();
    QDialog::showEvent(event);
}

void
CEFXSrcPosDlg::hideEvent(QHideEvent* event) {
    m_redraw->stop();
    QDialog::hideEvent(event);
}

} // namespace sonivale
