#pragma once
// The expected tone and silence lengths of a text, straight from the timing
// model (element lengths, character and word spacing), independent of the
// renderer: what end-to-end tests hold the sound against.

#include <string>
#include <vector>

#include "morse/MorseTables.h"
#include "morse/Timing.h"

namespace velumi::testing {

struct ExpectedTone {
    int toneFrames = 0;
    int silenceAfterFrames = 0;  // up to the next tone; 0 after the last one
};

// Tones of `cp1252Text` in order; characters without a code are skipped,
// as the player skips them.
std::vector<ExpectedTone> expectedTones(const MorseTable& table, const std::string& cp1252Text,
                                        const TimingSettings& timing);

// Frames from the first tone's start to the last tone's end.
long long expectedSpan(const std::vector<ExpectedTone>& tones);

}  // namespace velumi::testing
