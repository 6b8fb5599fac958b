#pragma once
// CLOCK_MONOTONIC in nanoseconds: the one time base of transmit keying. The
// sound output's "first frame heard at" reports use the same clock.

#include <time.h>

#include <cstdint>

namespace velumi {

inline std::int64_t monotonicNowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

inline timespec toTimespec(std::int64_t ns) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    ts.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    return ts;
}

constexpr std::int64_t msToNs(std::int64_t ms) { return ms * 1'000'000; }

// Frames of 1/22050 s to nanoseconds, exact to the nanosecond.
constexpr std::int64_t framesToNs(std::int64_t frames) { return (frames * 1'000'000'000 + 11025) / 22050; }

}  // namespace velumi
