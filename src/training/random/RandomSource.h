#pragma once
// Where random groups, vocabulary words and random group lengths get their
// randomness. The program seeds one generator from the clock at start, the
// command line from --seed, tests with a fixed number; a test may also give a
// scripted source.

#include <cstdint>

#include "audio/Random.h"

namespace velumi {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A uniform whole number in 0..n-1; 0 when n is 0 or 1.
    virtual int below(int n) = 0;
};

// xoshiro128**, the generator the synthesizer uses, seeded once.
class SeededRandomSource final : public RandomSource {
public:
    explicit SeededRandomSource(std::uint64_t seed) : random_(seed) {}
    int below(int n) override { return random_.below(n); }

private:
    Random random_;
};

}  // namespace velumi
