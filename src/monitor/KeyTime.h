#pragma once
// Times of key events: microseconds of a monotonic clock (the input event's
// own timestamp where the platform gives one). Only differences matter; the
// origin is whatever the clock's is.

#include <cstdint>

#include "common/Rounding.h"

namespace velumi {

using KeyTimeUs = std::int64_t;

constexpr KeyTimeUs kMicrosecondsPerMs = 1000;

constexpr KeyTimeUs msToKeyTime(std::int64_t ms) { return ms * kMicrosecondsPerMs; }

// Whole milliseconds between two key times, a half going to the even count.
constexpr std::int64_t elapsedMs(KeyTimeUs earlier, KeyTimeUs later) {
    return roundHalfEven(later - earlier, kMicrosecondsPerMs);
}

}  // namespace velumi
