#pragma once
// The synthesis state shared by playback and recording: tone parameters, the
// tables built from them, the fading and drift state and the random source.

#include "audio/Impairments.h"
#include "audio/Random.h"
#include "audio/ToneTables.h"

namespace velumi {

class Synthesizer {
public:
    explicit Synthesizer(std::uint64_t seed = 0x5EED5EEDULL) : rng(seed) {}

    ToneParameters params;
    long double baseFrequency = 800;  // F0, chosen with the pitch slider
    Fading fading;
    Drift drift;
    Random rng;
    ToneTables tables;

    // BuildTables: both tables from the current parameters.
    void buildTables() { tables.build(params, rng); }

    // Level change: rebuilds only when the factor really changed.
    bool setLevel(int levelDb);
    // Pitch slider or settings: F0 and the current frequency, then a rebuild.
    void setPitch(long double hz);
    // Drift switched off or playback stopped: back to F0 when it had moved.
    bool resetDrift();
};

}  // namespace velumi
