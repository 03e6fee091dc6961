/*
 * The two clocks of the runtime: the steady clock in nanoseconds (the clock
 * the serial link stamps samples with) and the wall clock as a Windows file
 * time (100 ns intervals since 1 January 1601 UTC).
 */
#pragma once

#include <chrono>
#include <cstdint>

namespace orvix {

inline int64_t
steadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline int64_t
toNs(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

/* 100 ns intervals between 1601-01-01 and 1970-01-01. */
inline constexpr int64_t kFileTimeUnixEpoch = 116444736000000000;

inline int64_t
toFileTime(std::chrono::system_clock::time_point t) {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
    return std::chrono::floor<Ticks>(t.time_since_epoch()).count() + kFileTimeUnixEpoch;
}

} // namespace orvix
