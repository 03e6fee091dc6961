/*
 * Smoke mode of the benchmark programs (ORVIX_BENCH_SMOKE=1, set by `./x bench --smoke`): every
 * measurement runs once and briefly, so CI shows each program still builds and runs to the end.
 * Figures printed in smoke mode are not measurements.
 */
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace orvix_bench {

inline bool
smokeMode() {
    const char* value = std::getenv("ORVIX_BENCH_SMOKE");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

/* A count of rounds, repetitions or frames: as given, or 1 in smoke mode. */
inline int
smokeCount(int full) {
    return smokeMode() ? 1 : full;
}

/* A duration in seconds: as given, or at most a fifth of a second in smoke mode. */
inline double
smokeSeconds(double full) {
    return smokeMode() ? std::min(full, 0.2) : full;
}

} // namespace orvix_bench
