#pragma once
// N(x): the nearest integer, a tie going to the even one. Every conversion of
// a real number to a frame count, a sample value, a millisecond count or a
// displayed whole number uses it.

#include <cmath>
#include <cstdint>

namespace velumi {

inline std::int64_t roundHalfEven(double x) { return static_cast<std::int64_t>(std::nearbyint(x)); }

// N(num / den) computed exactly, for den > 0.
constexpr std::int64_t roundHalfEven(std::int64_t num, std::int64_t den) {
    std::int64_t q = num / den;
    std::int64_t r = num % den;
    if (r < 0) {
        r += den;
        q -= 1;
    }
    const std::int64_t twice = 2 * r;
    if (twice > den || (twice == den && (q % 2 != 0))) ++q;
    return q;
}

}  // namespace velumi
