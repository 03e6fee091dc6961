/*
 * The demo hosts' "--seconds S" option: a duration from 0 to 3600 seconds.
 */
#pragma once

#include <cstdlib>
#include <optional>

namespace demo {

/* The seconds written in text; nothing when it is not a number from 0 to 3600. */
inline std::optional<double>
parseSeconds(const char* text) {
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(seconds >= 0.0) || seconds > 3600.0)
        return std::nullopt;
    return seconds;
}

} // namespace demo
