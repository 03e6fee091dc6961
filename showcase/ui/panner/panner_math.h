// The arithmetic of the reverb panner, free of any window: pan vector to and from direction and
// envelopment, the bearing of the mouse, and the magnitude set by distance from the centre.
#pragma once

namespace sonivale {

struct PanVector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// What a panner shows of one pan vector.
struct PanState {
    int angle = 0;          // degrees 0 to 359, clockwise from up in the drawing
    double magnitude = 0.0; // 0 to 1
    int arc = 360;          // envelopment opening in degrees: (1 - magnitude) x 360
};

// x = sin(angle) x m, y = 0, z = cos(angle) x m.
PanVector PanVectorFrom(int angleDegrees, double magnitude);
// Magnitude in the x-z plane, the arc from it, and the angle (0 when the arc is a full circle).
PanState PanStateFrom(const PanVector& vector);
// The arc of a magnitude: (1 - m) x 360, truncated.
int ArcOf(double magnitude);
// The bearing of a mouse offset from the centre (screen y grows downward), clockwise from straight up,
// whole degrees; the centre itself is 0.
int BearingOf(int dx, int dy);

// The geometry of one panner's magnitude control: the mouse distance from the centre, less the inner
// radius, limited to 0 and the maximum extra radius, times the scale.
struct PannerGeometry {
    int innerRadius = 0;
    int maxExtraRadius = 1;
    double scale = 1.0; // magnitude per pixel
};
double MagnitudeAt(const PannerGeometry& geometry, int dx, int dy);

} // namespace sonivale
