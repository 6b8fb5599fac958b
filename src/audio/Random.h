#pragma once
// A small, fast, seedable uniform generator (xoshiro128**). The program seeds
// it once at start from the clock; tests and the command line seed it.

#include <cstdint>

namespace velumi {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x5EED5EEDULL) { reseed(seed); }

    void reseed(std::uint64_t seed) {
        for (auto& s : state_) {
            seed += 0x9E3779B97F4A7C15ULL;  // splitmix64 to spread the seed
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
            s = static_cast<std::uint32_t>(z ^ (z >> 31));
        }
        if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
    }

    std::uint32_t next() {
        const std::uint32_t result = rotl(state_[1] * 5, 7) * 9;
        const std::uint32_t t = state_[1] << 9;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = rotl(state_[3], 11);
        return result;
    }

    // R(n): uniform integer in 0..n-1; R(0) and R(1) give 0.
    int below(int n) {
        if (n <= 1) return 0;
        return static_cast<int>((static_cast<std::uint64_t>(next()) * static_cast<std::uint32_t>(n)) >> 32);
    }

private:
    static std::uint32_t rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
    std::uint32_t state_[4]{};
};

}  // namespace velumi
