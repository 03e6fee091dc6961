// The position window's projections: each maps two of the three axes onto the screen, with a sign
// per axis, so the forward map, its inverse and the handle all come from one table.
#include "position_projection.h"

#include <cmath>

namespace sonivale {
namespace {

// The member pointers choose which Vec3 coordinates a projection shows, so the mapping, its
// inverse, the handle and the turn all use one table. The signs flip an axis that runs leftward,
// or one that should point up while screen y grows downward.
struct Axes {
    float Vec3::*horizontal; // the 3D coordinate drawn along screen x
    double horizontalSign;
    float Vec3::*vertical; // the 3D coordinate drawn along screen y
    double verticalSign;
};

// Top and any value the switch does not list get x rightward and z downward.
Axes
AxesOf(Projection projection) {
    switch (projection) {
    case Projection::Side:
        // Side: z is negated so that it runs leftward, and y is negated so that it points up on
        // screen.
        return {&Vec3::z, -1.0, &Vec3::y, -1.0};
    case Projection::Rear:
        return {&Vec3::x, 1.0, &Vec3::y, -1.0};
    case Projection::Top:
        break;
    }
    return {&Vec3::x, 1.0, &Vec3::z, 1.0};
}

bool
Within(QPointF mouse, QPointF dot) {
    // A square tolerance: a press 4 pixels off on both axes still hits, which is about 5.7 pixels
    // on the diagonal.
    return std::abs(mouse.x() - dot.x()) <= kHitTolerance && std::abs(mouse.y() - dot.y()) <= kHitTolerance;
}

} // namespace

QPointF
PositionProjection::ToScreen(const Vec3& point) const {
    const Axes axes = AxesOf(m_projection);
    return {m_centre.x() + m_scale * axes.horizontalSign * point.*axes.horizontal,
            m_centre.y() + m_scale * axes.verticalSign * point.*axes.vertical};
}

// Undoes ToScreen. For example, Top with centre (200,200) and scale 20 maps screen (240,180) to
// x=2 and z=-1, with y taken from `keep`.
Vec3
PositionProjection::FromScreen(QPointF screen, const Vec3& keep) const {
    const Axes axes = AxesOf(m_projection);
    Vec3 point = keep;
    point.*axes.horizontal =
        static_cast<float>((screen.x() - m_centre.x()) / (m_scale * axes.horizontalSign));
    point.*axes.vertical = static_cast<float>((screen.y() - m_centre.y()) / (m_scale * axes.verticalSign));
    return point;
}

QPointF
PositionProjection::HandlePosition(const Vec3& listener, const Vec3& at) const {
    const Axes axes = AxesOf(m_projection);
    const QPointF dot = ToScreen(listener);
    // The offset uses kHandleDistance, not m_scale, so the handle stays the same distance from the
    // dot at any zoom. With Top and at (0,0,-1), it sits 25 pixels above the listener.
    return {dot.x() + kHandleDistance * axes.horizontalSign * at.*axes.horizontal,
            dot.y() + kHandleDistance * axes.verticalSign * at.*axes.vertical};
}

Vec3
PositionProjection::TurnTowards(const Vec3& at, const Vec3& listener, QPointF mouse) const {
    const Axes axes = AxesOf(m_projection);
    const QPointF toMouse = mouse - ToScreen(listener);
    const double mouseDistance = std::hypot(toMouse.x(), toMouse.y());
    if (mouseDistance == 0.0) {
        return at;
    }
    const double projectedLength = std::hypot(at.*axes.horizontal, at.*axes.vertical);
    Vec3 turned = at;
    // The mouse direction is rescaled to the length of at's in-plane part, and the signs undo the
    // screen flips. The hidden component is kept, so at's full length is unchanged. For example,
    // Top, at (0,0,-1), mouse 10 px right gives (1,0,0).
    turned.*axes.horizontal =
        static_cast<float>(axes.horizontalSign * projectedLength * toMouse.x() / mouseDistance);
    turned.*axes.vertical =
        static_cast<float>(axes.verticalSign * projectedLength * toMouse.y() / mouseDistance);
    return turned;
}

std::optional<PositionHit>
HitTest(QPointF mouse, QPointF listener, QPointF handle, const std::vector<QPointF>& sources) {
    if (Within(mouse, listener)) {
        return PositionHit{PositionHit::Kind::Listener};
    }
    if (Within(mouse, handle)) {
        return PositionHit{PositionHit::Kind::Handle};
    }
    // A source hit carries its index in `sources`, so the dots must be passed in source order.
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (Within(mouse, sources[i])) {
            return PositionHit{PositionHit::Kind::Source, static_cast<int>(i)};
        }
    }
    return std::nullopt;
}

} // namespace sonivale
