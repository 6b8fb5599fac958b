/*
 * Turns a text into the tone and silence lengths the timing model predicts. Each element gets one
 * unit of silence after it; character spacing is added to the last element of a character and word
 * spacing to whatever tone precedes a space. expectedSpan sums them all.
 */
#include "audio/support/MorseTimingModel.h"

namespace velumi::testing {

std::vector<ExpectedTone> expectedTones(const MorseTable& table, const std::string& cp1252Text,
                                        const TimingSettings& timing) {
    const ElementLengths e = elementLengths(timing);
    std::vector<ExpectedTone> tones;
    for (const char ch : cp1252Text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ') {
            // A leading space has no tone to extend, so it adds nothing.
            if (!tones.empty()) tones.back().silenceAfterFrames += wordGapUnits(timing) * e.unit;
            continue;
        }
        for (const char element : table.code(c)) {
            tones.push_back({element == '-' ? e.dash : e.dot, e.unit});
        }
        // Character spacing adds to the one unit the last element already carries.
        if (table.hasCode(c)) tones.back().silenceAfterFrames += espacement(timing.charSpacing) * e.unit;
    }
    // Trailing silence is cut, so the span ends where the last tone ends.
    if (!tones.empty()) tones.back().silenceAfterFrames = 0;
    return tones;
}

long long expectedSpan(const std::vector<ExpectedTone>& tones) {
    long long span = 0;
    for (const ExpectedTone& t : tones) span += t.toneFrames + t.silenceAfterFrames;
    return span;
}

}  // namespace velumi::testing
