// The edge detector the end-to-end tests rely on, on rendered sound where
// the truth is known: it must find the timing model to well under the
// tolerance of those tests, and see a gap as short as a millisecond.

// Before any Qt header: KeyingSchedule has a member named like Qt's `slots`
// keyword macro.
#include "audio/TextRendering.h"

#include <gtest/gtest.h>

#include "audio/support/MorseTimingModel.h"
#include "audio/support/ToneEdges.h"

namespace velumi {
namespace {

constexpr double kFramesPerMs = kFramesPerSecond / 1000.0;

struct Rendered {
    std::vector<std::int16_t> samples;
    std::vector<size_t> bufferStarts;  // frame where each buffer begins
};

Rendered renderText(const std::string& text, const TimingSettings& timing, Synthesizer& synth) {
    MorseTable table;
    CharacterRenderer renderer(synth);
    TextRenderingWalker walker(table, text);
    Rendered rendered;
    std::vector<std::int16_t> buffer;
    RenderResult result;
    while (walker.next(renderer, synth, timing, RenderFlags{}, buffer, result)) {
        rendered.bufferStarts.push_back(rendered.samples.size() / 2);
        rendered.samples.insert(rendered.samples.end(), buffer.begin(), buffer.end());
    }
    return rendered;
}

struct Case {
    const char* text;
    int wpm;
    int levelDb;
    double hz;
};

class ToneEdges : public ::testing::TestWithParam<Case> {};

TEST_P(ToneEdges, FindsTheTimingModelInRenderedSound) {
    const Case c = GetParam();
    TimingSettings timing;
    timing.wpm = c.wpm;
    Synthesizer synth;
    synth.setLevel(c.levelDb);
    synth.setPitch(c.hz);
    const Rendered rendered = renderText(c.text, timing, synth);

    const auto tones = testing::detectTones(rendered.samples, c.hz);
    const auto expected = testing::expectedTones(MorseTable(), c.text, timing);
    ASSERT_EQ(tones.size(), expected.size());
    for (size_t i = 0; i < tones.size(); ++i) {
        EXPECT_NEAR(tones[i].length(), expected[i].toneFrames - kRampFrames, 0.05 * kFramesPerMs) << i;
        if (i + 1 < tones.size()) {
            EXPECT_NEAR(tones[i + 1].start - tones[i].end, expected[i].silenceAfterFrames + kRampFrames,
                        0.05 * kFramesPerMs)
                << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ToneEdges,
                         ::testing::Values(Case{"PARIS PARIS", 25, -12, 800}, Case{"CQ DE F5ABC", 40, 0, 600},
                                           Case{"E5 0", 12, -15, 1200}));

TEST(ToneEdgesGap, AMillisecondGapBetweenCharactersLengthensExactlyThatSilence) {
    TimingSettings timing;
    timing.wpm = 25;
    Synthesizer synth;
    synth.buildTables();
    Rendered rendered = renderText("PARIS", timing, synth);
    const auto clean = testing::detectTones(rendered.samples, 800);

    // Silence before the buffer of "A" (the 3rd buffer: start silence, P, A).
    const size_t at = rendered.bufferStarts[2];
    const int gap = static_cast<int>(kFramesPerMs) + 1;
    rendered.samples.insert(rendered.samples.begin() + 2 * static_cast<std::ptrdiff_t>(at), 2 * gap, 0);
    const auto gapped = testing::detectTones(rendered.samples, 800);

    ASSERT_EQ(gapped.size(), clean.size());
    for (size_t i = 0; i + 1 < clean.size(); ++i) {
        const double before = clean[i + 1].start - clean[i].end;
        const double after = gapped[i + 1].start - gapped[i].end;
        EXPECT_NEAR(after - before, i == 3 ? gap : 0, 0.1) << i;  // P has 4 elements
    }
}

}  // namespace
}  // namespace velumi
