#pragma once
// Straight-key timings for the decoder tests: a list of marks and gaps in
// milliseconds, or a text keyed by a hand with jitter.

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/KeyTime.h"
#include "monitor/KeyingDecoder.h"
#include "morse/MorseTables.h"

namespace velumi::test {

struct KeyEvent {
    bool down;
    KeyTimeUs time;
};

// Positive numbers are marks (key down that long), negative ones gaps, in ms.
// The first mark starts at `startMs`.
inline std::vector<KeyEvent> marksAndGaps(std::initializer_list<double> ms, double startMs = 1000) {
    std::vector<KeyEvent> events;
    double t = startMs;
    for (double d : ms) {
        if (d > 0) {
            events.push_back({true, static_cast<KeyTimeUs>(t * 1000)});
            t += d;
            events.push_back({false, static_cast<KeyTimeUs>(t * 1000)});
        } else {
            t -= d;
        }
    }
    return events;
}

// `text` as a hand would key it with dots of `dotMs`: dashes of three dots,
// element gaps of one, character gaps of three and word gaps of `wordGapDots`;
// every mark and gap is stretched or shrunk at random by up to `jitter`
// (0.1 = 10 %).
inline std::vector<KeyEvent> keyText(std::string_view text, double dotMs, double jitter, unsigned seed,
                                     double wordGapDots = 7) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> spread(1 - jitter, 1 + jitter);
    std::vector<KeyEvent> events;
    double t = 1000;
    double pendingGap = 0;
    for (char c : text) {
        if (c == ' ') {
            pendingGap = wordGapDots;
            continue;
        }
        for (char sign : BuiltInMorseTable::code(static_cast<unsigned char>(c))) {
            t += pendingGap * dotMs * spread(random);
            events.push_back({true, static_cast<KeyTimeUs>(t * 1000)});
            t += (sign == '.' ? 1 : 3) * dotMs * spread(random);
            events.push_back({false, static_cast<KeyTimeUs>(t * 1000)});
            pendingGap = 1;
        }
        pendingGap = 3;
    }
    return events;
}

// Feeds the events as the panel would, then lets the silence after them run
// out so the last character and word are closed.
inline void play(KeyingDecoder& decoder, const std::vector<KeyEvent>& events) {
    for (const KeyEvent& e : events) {
        if (e.down)
            decoder.keyDown(e.time);
        else
            decoder.keyUp(e.time);
    }
    while (const auto deadline = decoder.nextDeadline()) decoder.poll(*deadline);
}

}  // namespace velumi::test
