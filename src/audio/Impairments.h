#pragma once
// Fading (QSB) and frequency drift (QRH), stepped once per character that has
// elements, in the Random and File modes only.

#include "audio/Random.h"

namespace velumi {

class Fading {
public:
    int depthDb = 10;  // 0..20
    int speed = 6;     // 2 fast, 6 medium, 10 slow
    int counter = 0;   // phase, in characters

    // Gain G for the next character at `wpm`; advances the phase.
    double characterGain(int wpm);
    // Attenuation in dB that characterGain() would give now, without stepping.
    double attenuationDb(int wpm) const;
    // A random phase within one period: on a speed change, a fading speed
    // choice or the start of a random series.
    void randomisePhase(int wpm, Random& rng);
};

class Drift {
public:
    int step = 10;                // Hz per character, 0..50
    int increment = 10;           // signed Hz added per character
    long double fmax = 1300;
    long double fmin = 300;

    // Moves `frequency` one step; returns true when it changed.
    bool driftStep(long double& frequency);
    // A new magnitude for the increment, keeping its direction.
    void setStep(int newStep);
};

}  // namespace velumi
