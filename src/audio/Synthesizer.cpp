/*
 * Changes the Synthesizer's tone parameters and rebuilds its tables only when the change reaches
 * them; setLevel and resetDrift return whether they rebuilt.
 */
#include "audio/Synthesizer.h"

namespace velumi {

bool Synthesizer::setLevel(int levelDb) {
    params.levelDb = levelDb;
    if (levelFactor(levelDb) == tables.builtAmplitude()) return false;
    buildTables();
    return true;
}

void Synthesizer::setPitch(long double hz) {
    baseFrequency = hz;
    params.frequency = hz;
    buildTables();
}

bool Synthesizer::resetDrift() {
    drift.increment = drift.step;
    if (params.frequency == baseFrequency) return false;
    params.frequency = baseFrequency;
    buildTables();
    return true;
}

}  // namespace velumi
