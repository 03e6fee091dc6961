// The geometry of the position window: a 3D point seen in one of three planes, scaled around the
// centre of the drawing area, and the hit test over the drawn dots.
#pragma once

#include <QPointF>

#include <optional>
#include <vector>

namespace sonivale {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

enum class Projection {
    Top,  // (X, Z) plane: x to the right, z downwards
    Side, // (Y, Z) plane: z to the left, y upwards
    Rear, // (X, Y) plane: x to the right, y upwards
};

// Distance of the orientation handle from the listener dot, in pixels per unit of projected "at".
constexpr double kHandleDistance = 25.0;
// A press hits a dot when it is at most this many pixels away on each axis.
constexpr double kHitTolerance = 4.0;

class PositionProjection {
public:
    PositionProjection(Projection projection, QPointF centre, double scale)
        : m_projection(projection), m_centre(centre), m_scale(scale) {}

    QPointF ToScreen(const Vec3& point) const;
    // The point under `screen`, with the coordinate this projection hides taken from `keep`.
    Vec3 FromScreen(QPointF screen, const Vec3& keep) const;
    // Where the orientation handle sits for a listener at `listener` looking along `at`.
    QPointF HandlePosition(const Vec3& listener, const Vec3& at) const;
    // `at` turned within the plane so that it points from the listener dot toward `mouse`, keeping
    // the length of its projected part and its hidden component. Unchanged when the mouse is on the
    // listener dot.
    Vec3 TurnTowards(const Vec3& at, const Vec3& listener, QPointF mouse) const;

private:
    Projection m_projection;
    QPointF m_centre;
    double m_scale;
};

// What a press at a point grabbed.
struct PositionHit {
    enum class Kind { Listener, Handle, Source };
    Kind kind;
    int sourceIndex = -1; // for Kind::Source
};

// Tests the listener, then the handle, then the sources in index order; the first hit wins.
std::optional<PositionHit>
HitTest(QPointF mouse, QPointF listener, QPointF handle, const std::vector<QPointF>& sources);

} // namespace sonivale
