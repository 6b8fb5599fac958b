// The audio-thread half on its own, one thread, exact frame counts.

#include "audio/device/MixEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace velumi {
namespace {

constexpr int kRamp = MixEngine::kRampFrames;

std::vector<std::int16_t> constant(int frames, std::int16_t value) {
    return std::vector<std::int16_t>(2 * static_cast<size_t>(frames), value);
}

class MixEngineTest : public ::testing::Test {
protected:
    MixEngine engine{300};
    std::vector<std::int16_t> played;  // everything mixed so far
    std::string events;                // "D1 R1 ..."

    void submit(const std::vector<std::int16_t>& samples, std::uint64_t id, BufferRole role = BufferRole::Character) {
        ASSERT_TRUE(engine.submit(samples.data(), static_cast<int>(samples.size() / 2), role, id));
    }
    void mix(int frames) {
        std::vector<std::int16_t> out(2 * static_cast<size_t>(frames), -1);
        engine.mix(out.data(), frames);
        played.insert(played.end(), out.begin(), out.end());
        MixEngine::Event event;
        while (engine.takeEvent(event)) {
            if (!events.empty()) events += ' ';
            events += (event.kind == MixEngine::Event::Kind::Due ? "D" : "R") + std::to_string(event.id);
        }
    }
    std::int16_t left(std::size_t frame) const { return played[2 * frame]; }
};

TEST_F(MixEngineTest, BuffersWrittenBackToBackComeOutSampleContiguousWhateverThePeriod) {
    std::vector<std::int16_t> a(2 * 700), b(2 * 450), c(2 * 1);
    for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<std::int16_t>(i + 1);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::int16_t>(-static_cast<int>(i) - 1);
    c = {7, 8};
    submit(a, 1);
    submit(b, 2);
    submit(c, 3);
    for (int period : {97, 256, 13, 500, 300}) mix(period);

    std::vector<std::int16_t> expected = a;
    expected.insert(expected.end(), b.begin(), b.end());
    expected.insert(expected.end(), c.begin(), c.end());
    expected.resize(played.size(), 0);  // then silence
    EXPECT_EQ(played, expected);
    EXPECT_EQ(events, "D1 R1 D2 R2 D3 R3");
    EXPECT_EQ(engine.stats().startsAfterSilence.load(), 1);
}

TEST_F(MixEngineTest, ReportsDueWhenNoMoreThanTheLeadIsLeftAndReleasesAfterTheLastFrame) {
    const auto samples = constant(1000, 100);
    submit(samples, 1);
    mix(699);  // 301 left
    EXPECT_EQ(events, "");
    mix(1);  // 300 left: the lead
    EXPECT_EQ(events, "D1");
    mix(299);
    EXPECT_EQ(events, "D1");
    mix(1);
    EXPECT_EQ(events, "D1 R1");
}

TEST_F(MixEngineTest, BufferShorterThanTheLeadIsDueAsSoonAsItStarts) {
    const auto first = constant(1000, 100), shortOne = constant(200, 200);
    submit(first, 1);
    submit(shortOne, 2);
    mix(1000);
    EXPECT_EQ(events, "D1 R1");  // the short one has not started
    mix(1);
    EXPECT_EQ(events, "D1 R1 D2");
}

TEST_F(MixEngineTest, ResetFadesThePlayingBufferToSilenceInARampAndTheNextWritePlaysRightAfter) {
    const auto old = constant(5000, 10000), queued = constant(100, 5), fresh = constant(100, 20000);
    submit(old, 1);
    submit(queued, 2);
    mix(1000);
    engine.dropAll();
    submit(fresh, 3);
    mix(400);

    // The fade: from just below full level down to exactly 0, never rising.
    for (int k = 0; k < kRamp; ++k) {
        const int sample = left(1000 + k);
        EXPECT_LT(sample, 10000);
        if (k > 0) {
            EXPECT_LE(sample, left(1000 + k - 1));
        }
    }
    EXPECT_EQ(left(1000 + kRamp - 1), 0);
    // Then the buffer written after the reset, in full; the queued one never.
    for (int k = 0; k < 100; ++k) EXPECT_EQ(left(1000 + kRamp + k), 20000) << k;
    EXPECT_EQ(left(1000 + kRamp + 100), 0);
    EXPECT_EQ(events, "D2 R2 D1 R1 D3 R3");
}

TEST_F(MixEngineTest, DropOfTheFillerFadesItOrRemovesItAndLeavesTheCharacters) {
    const auto character = constant(1000, 3000), filler = constant(5000, 500), next = constant(1000, 4000);
    submit(character, 1);
    submit(filler, 2, BufferRole::Filler);
    mix(500);
    engine.dropRole(BufferRole::Filler);  // queued behind a playing character: removed
    mix(500);
    EXPECT_EQ(events, "D2 R2 D1 R1");
    for (int f = 0; f < 1000; ++f) ASSERT_EQ(left(f), 3000) << f;  // the character untouched

    submit(filler, 3, BufferRole::Filler);
    mix(1000);  // the filler plays
    submit(next, 4);
    engine.dropRole(BufferRole::Filler);
    mix(2000);
    EXPECT_EQ(left(2000 + kRamp - 1), 0);  // faded
    for (int f = 0; f < 1000; ++f) ASSERT_EQ(left(2000 + kRamp + f), 4000) << f;
    EXPECT_EQ(events, "D2 R2 D1 R1 D3 R3 D4 R4");
}

TEST_F(MixEngineTest, PauseFadesOutAndHoldsThePositionRestartFadesInWithoutLosingFrames) {
    std::vector<std::int16_t> ramp(2 * 2000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(i / 2);
    submit(ramp, 1);
    mix(500);
    engine.setPaused(true);
    mix(300);
    for (int f = 500 + kRamp; f < 800; ++f) ASSERT_EQ(left(f), 0) << f;
    EXPECT_EQ(events, "");
    engine.setPaused(false);
    mix(2000);

    // Paused after frame 500 + 50 (the fade-out took 50 frames of the
    // buffer); resumed with frame 550 faded in, then exact.
    EXPECT_EQ(left(800 + kRamp), 550 + kRamp);
    EXPECT_EQ(left(800 + 1999 - 550), 1999);
    EXPECT_EQ(events, "D1 R1");
}

TEST_F(MixEngineTest, VolumeScalesEachChannelAfterAShortRamp) {
    const auto samples = constant(1000, 20000);
    submit(samples, 1);
    mix(100);
    engine.setVolume(0xFFFF0000u | 0x4000u);  // left a quarter, right full
    mix(900);
    EXPECT_EQ(played[2 * 99], 20000);
    EXPECT_NEAR(played[2 * (100 + kRamp)], 20000 / 4, 2);
    EXPECT_NEAR(played[2 * 999], 20000 / 4, 2);
    EXPECT_EQ(played[2 * 999 + 1], 20000);
    // Ramped: no jump from full to a quarter in one frame.
    for (int f = 1; f < 1000; ++f) ASSERT_LE(std::abs(played[2 * f] - played[2 * (f - 1)]), 20000 / kRamp + 2);
}

TEST_F(MixEngineTest, ResetWhilePausedReleasesAtOnceAndEmptyBuffersCompleteInOrder) {
    const auto samples = constant(2000, 100);
    const std::vector<std::int16_t> empty;
    submit(samples, 1);
    mix(500);
    engine.setPaused(true);
    mix(200);
    engine.dropAll();
    engine.setPaused(false);
    submit(empty, 2);
    submit(samples, 3);
    mix(10);
    EXPECT_EQ(events, "D1 R1 D2 R2");  // nothing sounded, so no fade was needed
    EXPECT_EQ(left(700), 100);
}

// A keyed source with a constant tone; the first poll may start an element.
class ConstantSource final : public KeyedSource {
public:
    explicit ConstantSource(KeyedElement first) : tone_(kKeyedToneFrames, 1000), first_(first) {}
    const std::int16_t* tone() const override { return tone_.data(); }
    KeyedElement poll(std::int64_t) override { return std::exchange(first_, KeyedElement{}); }
    KeyedElement elementDone(std::int64_t) override { return {}; }

private:
    std::vector<std::int16_t> tone_;
    KeyedElement first_;
};

// Detached while it sounds, a source's tone ends with the 50-frame release
// from the next mix on, and the engine lets go of the source only once that
// release has been played; one that was silent or in a space is let go of by
// the first mix after the swap.
TEST_F(MixEngineTest, ADetachedSourceIsReadUntilItsReleaseHasPlayedAndOnlyThenLetGo) {
    const struct {
        const char* name;
        bool straight;
        KeyedElement element;
        bool sounding;  // at the swap, 100 frames in
    } cases[] = {
        {"straight key held", true, {}, true},
        {"element sounding", false, {'.', 400, 300}, true},
        {"element's space", false, {'.', 80, 300}, false},
        {"silent", false, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MixEngine keyed;
        ConstantSource source(c.element);
        keyed.setKeyedSource(&source);
        if (c.straight) keyed.keyDown();
        std::vector<std::int16_t> out(2 * 100);
        keyed.mix(out.data(), 100);
        const std::uint64_t ticket = keyed.setKeyedSource(nullptr);
        EXPECT_FALSE(keyed.keyedSourceReleased(&source, ticket)) << "no mix has seen the swap yet";
        out.assign(2 * 30, 0);
        keyed.mix(out.data(), 30);
        EXPECT_EQ(keyed.keyedSourceReleased(&source, ticket), !c.sounding);
        out.resize(2 * 60);
        keyed.mix(out.data() + 2 * 30, 30);
        EXPECT_TRUE(keyed.keyedSourceReleased(&source, ticket));
        for (int n = 0; n < 60; ++n) {
            const int want = c.sounding && n < kRamp ? (1000 * (kRamp - 1 - n) + kRamp / 2) / kRamp : 0;
            ASSERT_NEAR(out[2 * static_cast<std::size_t>(n)], want, 1) << "frame " << n << " after the swap";
        }
        bool releasedEvent = false;
        MixEngine::Event event;
        while (keyed.takeEvent(event)) {
            if (event.kind != MixEngine::Event::Kind::KeyedReleased) continue;
            releasedEvent = true;
            EXPECT_EQ(event.frame, 100 + kRamp);
        }
        EXPECT_EQ(releasedEvent, c.sounding);
        EXPECT_EQ(keyed.keyedReleaseEndFrame(), c.sounding ? 100 + kRamp : -1);
    }
}

// The one-off sound: on top of the buffers, untouched by their reset; it
// rises over the ramp at its start, and a stop, its own end or a new sound
// fade it from the last value it gave, so it never clicks.
TEST_F(MixEngineTest, ClipSoundsOnTopOfTheBuffersAndFadesOnStopOnItsEndAndOnANewClip) {
    const std::vector<std::int16_t> buffer = constant(1000, 100);
    submit(buffer, 1);
    SoundClip first;
    first.samples = constant(400, 1000);
    engine.playClip(&first);
    EXPECT_TRUE(engine.clipSounding());
    mix(100);
    for (int n = 0; n < kRamp; ++n) ASSERT_EQ(left(n), 100 + 1000 * (n + 1) / kRamp) << n;
    EXPECT_EQ(left(99), 1100);

    engine.dropAll();  // the buffers' reset: the clip goes on
    mix(100);
    EXPECT_EQ(left(199), 1000);
    engine.stopClip();
    EXPECT_FALSE(engine.clipSounding());
    mix(100);
    for (int k = 0; k < kRamp; ++k) ASSERT_EQ(left(200 + k), 1000 * (kRamp - 1 - k) / kRamp) << k;
    EXPECT_EQ(left(299), 0);
    events.clear();  // the reset buffer's reports

    // Played out: the end fades too.
    SoundClip shortClip;
    shortClip.samples = constant(120, 500);
    engine.playClip(&shortClip);
    mix(300);
    EXPECT_EQ(left(300 + 119), 500);
    for (int k = 0; k < kRamp; ++k) ASSERT_EQ(left(420 + k), 500 * (kRamp - 1 - k) / kRamp) << k;
    EXPECT_EQ(left(599), 0);
    EXPECT_FALSE(engine.clipSounding()) << "ended by itself";

    // A new clip while one sounds: the old one fades, then the new one rises.
    SoundClip second;
    second.samples = constant(400, -800);
    engine.playClip(&first);
    mix(100);
    engine.playClip(&second);
    mix(200);
    for (int k = 0; k < kRamp; ++k) ASSERT_EQ(left(700 + k), 1000 * (kRamp - 1 - k) / kRamp) << k;
    for (int n = 0; n < kRamp; ++n) ASSERT_EQ(left(750 + n), -800 * (n + 1) / kRamp) << n;
    EXPECT_EQ(left(899), -800);
    EXPECT_TRUE(engine.clipSounding());
    EXPECT_EQ(events, "") << "a clip posts no report";
}

}  // namespace
}  // namespace velumi
