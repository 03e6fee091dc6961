/*
 * The three-phase chaperone scan. Each phase continues where the previous one
 * stopped; a pending number collects characters until a delimiter takes it.
 */
#include "chaperone_scan.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace orvixt {
namespace {

bool
isBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f';
}

// Reads a float in the "C" numeric locale, so a host's locale never changes the decimal point.
#ifdef _WIN32
float
strtofInCLocale(const char* text, char** end) {
    static const _locale_t c = _create_locale(LC_NUMERIC, "C");
    if (!c)
        return std::strtof(text, end);
    // The C runtime has no float form taking a locale; a finite double beyond the float range
    // becomes infinite here, as strtof would make it.
    const double value = _strtod_l(text, end, c);
    const float narrowed = static_cast<float>(value);
    if (std::isinf(narrowed) && std::isfinite(value))
        errno = ERANGE;
    return narrowed;
}
#else
float
strtofInCLocale(const char* text, char** end) {
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    return c ? strtof_l(text, end, c) : std::strtof(text, end);
}
#endif

// Takes the pending number and empties the buffer.
float
takeNumber(std::string& pending, const char* what) {
    const std::string text = std::move(pending);
    pending.clear();
    errno = 0;
    char* end = nullptr;
    const float value = strtofInCLocale(text.c_str(), &end);
    const bool overflow = errno == ERANGE && std::isinf(value);
    if (end == text.c_str() || overflow || !std::isfinite(value))
        throw ChaperoneError(std::string("cannot read the ") + what + " number \"" + text.substr(0, 40) +
                             "\"");
    return value;
}

// One character inside a bracketed triple: "," takes the pending number as the
// next component (x, then y, then z; further ones are dropped), blanks are
// skipped, anything else joins the pending number.
void
collectComponent(char ch, std::string& pending, Vec3& into, size_t& component, const char* what) {
    if (ch == ',') {
        const float value = takeNumber(pending, what);
        if (component == 0)
            into.x = value;
        else if (component == 1)
            into.y = value;
        else if (component == 2)
            into.z = value;
        ++component;
    } else if (!isBlank(ch)) {
        pending += ch;
    }
}

// Moves pos behind `"key`, its closing quote, blanks and the colon; false when
// the key does not occur (pos then stays at the end of the text).
bool
seekKey(std::string_view text, size_t& pos, std::string_view key) {
    const size_t found = text.find(std::string("\"").append(key), pos);
    if (found == std::string_view::npos) {
        pos = text.size();
        return false;
    }
    pos = found + 1 + key.size();
    if (pos < text.size() && text[pos] == '"')
        ++pos;
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    if (pos < text.size() && text[pos] == ':')
        ++pos;
    return true;
}

// The number before a triple's closing bracket: read like the others, and the
// triple's z unless it is a fourth or later component, which is dropped.
void
takeLastComponent(std::string& pending, Vec3& into, size_t component, const char* what) {
    const float value = takeNumber(pending, what);
    if (component <= 2)
        into.z = value;
}

// Phase 1: walls of corners; depth 3 is one corner [x, y, z].
void
scanBounds(std::string_view text, size_t& pos, ChaperoneScan& scan) {
    if (!seekKey(text, pos, "collision_bounds"))
        return;
    scan.hasBounds = true;
    int depth = 0;
    size_t component = 0;
    std::string pending;
    for (; pos < text.size(); ++pos) {
        const char ch = text[pos];
        if (ch == '[') {
            if (++depth == 3) {
                scan.corners.push_back({});
                component = 0;
            }
        } else if (ch == ']') {
            if (depth == 3)
                takeLastComponent(pending, scan.corners.back(), component, "corner");
            if (depth > 0)
                --depth;
            if (depth == 0) {
                ++pos;
                return;
            }
        } else if (depth == 3) {
            collectComponent(ch, pending, scan.corners.back(), component, "corner");
        }
    }
    throw ChaperoneError("the collision_bounds list is not closed");
}

// Phase 2: the standing translation [tx, ty, tz].
void
scanStanding(std::string_view text, size_t& pos, ChaperoneScan& scan) {
    if (!seekKey(text, pos, "standing"))
        return;
    int depth = 0;
    size_t component = 0;
    std::string pending;
    for (; pos < text.size(); ++pos) {
        const char ch = text[pos];
        if (ch == '[') {
            ++depth;
        } else if (ch == ']') {
            takeLastComponent(pending, scan.standing, component, "standing translation");
            ++pos;
            return;
        } else if (depth == 1) {
            collectComponent(ch, pending, scan.standing, component, "standing translation");
        }
    }
    throw ChaperoneError("the standing translation is not closed");
}

// Phase 3: the standing yaw, up to the end of its line or object.
void
scanYaw(std::string_view text, size_t& pos, ChaperoneScan& scan) {
    if (!seekKey(text, pos, "yaw"))
        return;
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    std::string pending;
    for (; pos < text.size() && text[pos] != '\n' && text[pos] != '}'; ++pos)
        pending += text[pos];
    scan.yaw = takeNumber(pending, "standing yaw");
}

} // namespace

ChaperoneScan
scanChaperone(std::string_view text) {
    ChaperoneScan scan;
    size_t pos = 0;
    scanBounds(text, pos, scan);
    scanStanding(text, pos, scan);
    scanYaw(text, pos, scan);
    return scan;
}

std::vector<Vec3>
placeCorners(const std::vector<Vec3>& corners,
             const Vec3& standing,
             float yaw,
             const Vec3& calibrationOffset) {
    const float s = std::sin(yaw / 2);
    const float k = std::cos(yaw / 2);
    const float cosY = 1 - 2 * s * s;
    const float sinY = 2 * k * s;
    std::vector<Vec3> placed;
    placed.reserve(corners.size());
    for (const Vec3& c : corners)
        placed.push_back({cosY * c.x + sinY * c.z - standing.x - calibrationOffset.x,
                          c.y - standing.y - calibrationOffset.y,
                          -(-sinY * c.x + cosY * c.z - standing.z - calibrationOffset.z)});
    return placed;
}

} // namespace orvixt
