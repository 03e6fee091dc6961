/*
 * Projection arithmetic. Everything is 32-bit float, evaluated in the order
 * the formulas are written, with the constants 3.1415927, 180, 360 and
 * 57.29578, so the matrices match the reference values digit for digit.
 */
#include "projection/projection_math.h"

#include <cmath>

namespace orvix {
namespace {

// kPi and kDegPerRad are the float constants the formulas below use, instead of library values.
constexpr float kPi = 3.1415927f;
constexpr float kDegPerRad = 57.29578f;
constexpr float kWidthFactor = 3.5555556f; // twice the 16:9 aspect

struct Vec3 {
    float x;
    float y;
    float z;
};

Vec3
operator-(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

float
dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Right-handed cross product: cross(x axis, y axis) gives the z axis, which screenFor relies on
// for the screen normal.
Vec3
cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Dividing by the length gives non-finite components for a zero vector.
Vec3
normalize(const Vec3& v) {
    const float length = std::sqrt(dot(v, v));
    return {v.x / length, v.y / length, v.z / length};
}

/* Rotation by angle degrees about a unit axis, as glRotate builds it. */
Vec3
rotate(const Vec3& p, float angleDeg, const Vec3& axis) {
    // With the right-hand rule, a positive angle turns counterclockwise seen from the tip of the
    // axis; signedCant gives the left eye +cant.
    const float rad = angleDeg * kPi / 180.0f;
    const float c = std::cos(rad);
    const float s = std::sin(rad);
    const float k = 1.0f - c;
    const float x = axis.x;
    const float y = axis.y;
    const float z = axis.z;
    return {(x * x * k + c) * p.x + (x * y * k - z * s) * p.y + (x * z * k + y * s) * p.z,
            (y * x * k + z * s) * p.x + (y * y * k + c) * p.y + (y * z * k - x * s) * p.z,
            (x * z * k - y * s) * p.x + (y * z * k + x * s) * p.y + (z * z * k + c) * p.z};
}

float
tanDeg(float deg) {
    return std::tan(kPi * deg / 180.0f);
}

/* The screen of the generalised perspective projection: its near-plane window
 * and its basis (right, up, normal). */
struct Screen {
    NearPlane window;
    Vec3 vr;
    Vec3 vu;
    Vec3 vn;
};

Screen
screenFor(const Extents& e, float n, float cant) {
    // The three corners are lower-left, lower-right and upper-left of a window at distance n. For
    // extents (-36.6, 58.9, 34) and n 0.03, pa is about (-0.0223, -0.0202, -0.03) once z is
    // shifted.
    const float bottom = n * tanDeg(-e.halfVertical);
    Vec3 pa{n * tanDeg(e.left), bottom, 0.0f};
    Vec3 pb{n * tanDeg(e.right), bottom, 0.0f};
    Vec3 pc{n * tanDeg(e.left), n * tanDeg(e.halfVertical), 0.0f};
    const Vec3 yAxis{0.0f, 1.0f, 0.0f};
    pa = rotate(pa, cant, yAxis);
    pb = rotate(pb, cant, yAxis);
    pc = rotate(pc, cant, yAxis);
    pa.z -= n;
    pb.z -= n;
    pc.z -= n;

    // The eye is at the origin, so the corner vectors are the corners themselves.
    Screen s;
    s.vr = normalize(pb - pa);
    s.vu = normalize(pc - pa);
    s.vn = normalize(cross(s.vr, s.vu));
    // d is the distance from the eye to the screen plane. Scaling by n / d carries the window back
    // to the near plane; with cant 0, d equals n and the window is n·tan of each extent.
    const float d = -dot(pa, s.vn);
    s.window = {dot(s.vr, pa) * n / d, dot(s.vr, pb) * n / d, dot(s.vu, pa) * n / d, dot(s.vu, pc) * n / d};
    return s;
}

Matrix4
basis(const Screen& s) {
    // The basis vectors are stored as rows, so this matrix takes eye coordinates into screen
    // coordinates; with cant 0 it is the identity.
    Matrix4 b{};
    b[0] = s.vr.x;
    b[1] = s.vu.x;
    b[2] = s.vn.x;
    b[4] = s.vr.y;
    b[5] = s.vu.y;
    b[6] = s.vn.y;
    b[8] = s.vr.z;
    b[9] = s.vu.z;
    b[10] = s.vn.z;
    b[15] = 1.0f;
    return b;
}

/* Column-major product a * b. */
Matrix4
multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 out{};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                // The element at row r, column c is the sum over k of a(r, k) · b(k, c), with each
                // matrix stored column by column.
                sum += a[4 * k + r] * b[4 * c + k];
            }
            out[4 * c + r] = sum;
        }
    }
    return out;
}

} // namespace

Extents
offCentreExtents(float fov, float o) {
    // For fov 68, tH = tan 34° ≈ 0.6745. With share 0.31, u = 3.5555556 · 0.6745 · 0.31 ≈ 0.743
    // and w ≈ 1.655.
    const float tH = std::tan(kPi * fov / 360.0f);
    const float share = std::fabs(o);
    const float u = std::fabs(kWidthFactor * tH * share);
    const float w = std::fabs(kWidthFactor * tH * (1.0f - share));
    Extents e;
    // A non-negative share puts the narrow side u on the left. For +0.31 the extents are left ≈
    // -36.6 and right ≈ 58.9; for -0.31 they are left ≈ -58.9 and right ≈ 36.6. A share of 0 gives
    // left 0, so the frustum starts at the eye's centre line.
    if (o >= 0.0f) {
        e.left = -std::atan(u) * kDegPerRad;
        e.right = std::atan(w) * kDegPerRad;
    } else {
        e.left = -std::atan(w) * kDegPerRad;
        e.right = std::atan(u) * kDegPerRad;
    }
    e.halfVertical = fov / 2.0f;
    return e;
}

Matrix4
glOffCentre(const Extents& e, float n, float f, float cant, NearPlane* window) {
    const Screen s = screenFor(e, n, cant);
    const auto [l, r, b, t] = s.window;
    if (window) {
        *window = s.window;
    }
    Matrix4 p{};
    // These are the glFrustum terms on the near-plane window. Multiplying by basis(s) afterwards
    // applies the cant, because the window was measured in the turned screen's axes.
    p[0] = 2.0f * n / (r - l);
    p[5] = 2.0f * n / (t - b);
    p[8] = (r + l) / (r - l);
    p[9] = (t + b) / (t - b);
    p[10] = -(f + n) / (f - n);
    p[11] = -1.0f;
    p[14] = -2.0f * f * n / (f - n);
    return multiply(p, basis(s));
}

Matrix4
lhOffCentre(const Extents& e, float n) {
    const Screen s = screenFor(e, n, 0.0f);
    const auto [l, r, b, t] = s.window;
    // There is no far plane. The offset terms sit at indices 2 and 6, transposed relative to
    // glOffCentre's 8 and 9, and the w and z rows are swapped into 11 and 14.
    Matrix4 q{};
    q[0] = 2.0f * n / (r - l);
    q[2] = -(r + l) / (r - l);
    q[5] = 2.0f * n / (t - b);
    q[6] = -(t + b) / (t - b);
    q[11] = n;
    q[14] = 1.0f;
    return multiply(q, basis(s));
}

Matrix4
dxOffCentreLH(float fov, float o, float n, float f) {
    const float tH = std::tan(kPi * fov / 360.0f);
    const float share = std::fabs(o);
    const float u = std::fabs(kWidthFactor * tH * share);
    const float w = std::fabs(kWidthFactor * tH * (1.0f - share));
    // These are the same tangents as offCentreExtents uses, kept as tangents with no degree round
    // trip. For share -0.31 and n 0.03, l ≈ -0.0496 and r ≈ 0.0223.
    const float leftWidth = o < 0.0f ? w : u;
    const float rightWidth = o < 0.0f ? u : w;
    const float l = -leftWidth * n;
    const float r = rightWidth * n;
    const float b = -tH * n;
    const float t = tH * n;
    Matrix4 m{};
    m[0] = 2.0f * n / (r - l);
    m[5] = 2.0f * n / (t - b);
    m[8] = -(l + r) / (r - l);
    m[9] = -(t + b) / (t - b);
    // m[10] and m[14] map z = n to depth 0 and z = f to depth 1. m[11] = 1 makes w the view-space
    // z, as row vectors expect.
    m[10] = f / (f - n);
    m[11] = 1.0f;
    m[14] = -n * f / (f - n);
    return m;
}

float
scaleFov(float fov, int panelHeightMm) {
    if (panelHeightMm <= 0) {
        return fov;
    }
    // A 110 mm panel turns fov 68 into about 61.8, while scaleShare turns 0.31 into about 0.341;
    // the two scale in opposite directions.
    return fov * (static_cast<float>(panelHeightMm) / 121.0f);
}

float
scaleShare(float share, int panelHeightMm) {
    if (panelHeightMm <= 0) {
        return share;
    }
    return share * (121.0f / static_cast<float>(panelHeightMm));
}

float
widenForTimeWarp(float fov) {
    // For fov 68: tan 34° · 1.1 ≈ 0.742, atan gives ≈ 36.6°, so the widened fov is ≈ 73.1°.
    return 2.0f * std::atan(std::tan(kPi * fov / 360.0f) * 1.1f) * 57.295776f;
}

} // namespace orvix
