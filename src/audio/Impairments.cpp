/*
 * Fading walks a per-character counter along a triangle of attenuation with a period of 2M
 * characters. Drift moves the frequency by a signed increment and reverses at fmin or fmax.
 */
#include "audio/Impairments.h"

#include <cmath>

#include "common/Rounding.h"

namespace velumi {

double Fading::attenuationDb(int wpm) const {
    const double m = wpm * static_cast<double>(speed) / 12.0;
    const auto M = roundHalfEven(m);
    if (m <= 0) return 0;
    // Attenuation rises from 0 to depthDb at m, then falls back. At 12 wpm, speed 6 and depth 10,
    // m is 6: counter 3 and counter 9 both give 5 dB.
    return counter <= M ? counter * depthDb / m : (2 * m - counter) * depthDb / m;
}

double Fading::characterGain(int wpm) {
    const double a = attenuationDb(wpm);
    // The dB value becomes a linear gain; 10 dB gives about 0.316.
    const double gain = std::pow(10.0, -a / 20.0);
    const auto M = static_cast<int>(roundHalfEven(wpm * static_cast<double>(speed) / 12.0));
    ++counter;
    // The counter wraps after 2M characters; in that example it goes from 11 back to 0.
    if (M > 0 && counter >= 2 * M) counter -= 2 * M;
    return gain;
}

void Fading::randomisePhase(int wpm, Random& rng) {
    const int startRange = 2 * speed;
    // The start phase is drawn below the period length; 12 wpm at speed 6 gives rng.below(12).
    counter = rng.below(static_cast<int>(roundHalfEven(wpm * static_cast<long long>(startRange), 12)));
}

bool Drift::driftStep(long double& frequency) {
    if (step == 0) return false;
    const long double before = frequency;
    frequency += increment;
    // Example: 1295 + 10 overshoots an fmax of 1300, so the frequency becomes 1300 and the
    // increment -10.
    if (increment > 0 && frequency > fmax) {
        frequency = fmax;
        increment = -step;
    } else if (increment <= 0 && frequency < fmin) {
        frequency = fmin;
        increment = step;
    }
    // Returns false when step is 0 or the frequency ends where it began.
    return frequency != before;
}

void Drift::setStep(int newStep) {
    step = newStep;
    // An increment of zero counts as upward.
    increment = increment < 0 ? -newStep : newStep;
}

}  // namespace velumi
