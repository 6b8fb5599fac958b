// The dual-key keyer against a test clock that plays each element for its
// exact length in frames, as the sound engine will.

#include "monitor/PaddleKeyer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/CharacterOutput.h"
#include "monitor/KeyerDecoderLink.h"
#include "monitor/KeyingDecoder.h"
#include "monitor/MonitorText.h"
#include "morse/MorseTables.h"

namespace velumi {
namespace {

// Time in frames of 1/22050 s; the decoder gets microseconds.
KeyTimeUs framesToUs(std::int64_t frames) { return frames * 1'000'000 / kFramesPerSecond; }
std::int64_t msToFrames(std::int64_t ms) { return ms * kFramesPerSecond / 1000; }

struct Played {
    PaddleElement element;
    std::int64_t startFrame;
};

// Plays what the keyer asks for, element after element, and tells it when
// each element's space is over; paddle events are applied at their frame.
struct KeyerRig {
    explicit KeyerRig(int wpm = 20, int calibrationItem = 1) {
        TimingSettings t;
        t.wpm = wpm;
        t.calibrationItem = calibrationItem;
        timing = PaddleTiming::from(t);
        link.setTiming(timing);
        decoder.recomputeThresholds(wpm, 3);
    }

    void startIfAny(std::optional<PaddleElement> e, std::int64_t frame) {
        if (!e) return;
        played.push_back({*e, frame});
        elementEndFrame = frame + timing.toneFrames(*e) + timing.spaceFrames;
    }
    void advanceTo(std::int64_t frame) {
        while (elementEndFrame && *elementEndFrame <= frame) {
            const std::int64_t end = *elementEndFrame;
            elementEndFrame.reset();
            decoder.poll(framesToUs(end));
            startIfAny(keyer.elementDone(framesToUs(end)), end);
        }
        decoder.poll(framesToUs(frame));
    }
    void press(PaddleElement p, std::int64_t frame, PaddleInput input = PaddleInput::Mouse) {
        advanceTo(frame);
        startIfAny(keyer.press(p, input, framesToUs(frame)), frame);
    }
    void release(PaddleElement p, std::int64_t frame, PaddleInput input = PaddleInput::Mouse) {
        advanceTo(frame);
        keyer.release(p, input);
    }
    void click(PaddleElement button, std::int64_t frame, std::int64_t holdFrames) {
        advanceTo(frame);
        startIfAny(keyer.pressButton(button, framesToUs(frame)), frame);
        advanceTo(frame + holdFrames);
        keyer.releaseButton(button);
    }
    // Plays out everything queued and the silence after it.
    void finish() {
        while (elementEndFrame) advanceTo(*elementEndFrame);
        while (const auto deadline = decoder.nextDeadline()) decoder.poll(*deadline);
    }
    std::string signs() const {
        std::string s;
        for (const Played& p : played) s += signOf(p.element);
        return s;
    }

    MorseTable table;
    MonitorTextBuffer monitor;
    CharacterOutput output{table, nullptr, monitor};
    KeyingDecoder decoder{output, monitor};
    PaddleTiming timing;
    KeyerDecoderLink link{decoder, timing};
    PaddleKeyer keyer{link};
    std::vector<Played> played;
    std::optional<std::int64_t> elementEndFrame;
};

constexpr auto Dot = PaddleElement::Dot;
constexpr auto Dash = PaddleElement::Dash;

TEST(PaddleTiming, SpaceShrinksWithTheCalibrationFactorAndTheSpeed) {
    struct Case {
        int wpm, item, dot, dash, space, charGapMs;
    };
    const Case cases[] = {
        {20, 0, 1250, 3750, 1250, 114},  // factor 0: the normal element space (56.7 ms -> 57)
        {20, 1, 1250, 3750, 815, 114},   // 1250 * 3 / (3 + 0.2 * 8) = 815.2
        {20, 5, 1250, 3750, 341, 114},   // 1250 * 3 / (3 + 8) = 340.9
        {12, 1, 2083, 6250, 1578, 188},  // 2083.3 * 3 / 3.96 = 1578.3; 94.5 ms -> 94 (even)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wpm << " wpm, item " << c.item);
        TimingSettings t;
        t.wpm = c.wpm;
        t.calibrationItem = c.item;
        const PaddleTiming p = PaddleTiming::from(t);
        EXPECT_EQ(p.dotFrames, c.dot);
        EXPECT_EQ(p.dashFrames, c.dash);
        EXPECT_EQ(p.spaceFrames, c.space);
        EXPECT_EQ(p.charGapTimerMs, c.charGapMs);
    }
}

TEST(PaddleKeyer, HeldDotRepeatsWithTheCalibratedSpaceAndClosesTheCharacterTwoSpacesLater) {
    KeyerRig rig;  // 20 wpm, factor 0.2: dot 1250 frames + space 815
    rig.press(Dot, 0);
    rig.release(Dot, 3 * 2065 + 100);  // during the fourth dot
    rig.advanceTo(4 * 2065);
    ASSERT_EQ(rig.signs(), "....");
    for (std::size_t i = 0; i < rig.played.size(); ++i) EXPECT_EQ(rig.played[i].startFrame, 2065 * std::int64_t(i));
    EXPECT_FALSE(rig.keyer.playing());

    // The last dot's space ended at frame 8260; the character follows two
    // element spaces (114 ms) later, the word space 228 ms after that.
    const KeyTimeUs idle = framesToUs(4 * 2065);
    ASSERT_EQ(rig.decoder.nextDeadline(), idle + msToKeyTime(114));
    rig.decoder.poll(idle + msToKeyTime(113));
    EXPECT_EQ(rig.monitor.text(), "");
    rig.decoder.poll(idle + msToKeyTime(114));
    EXPECT_EQ(rig.monitor.text(), "H");
    rig.decoder.poll(idle + msToKeyTime(114 + 228));
    EXPECT_EQ(rig.monitor.text(), "H ");
    EXPECT_EQ(rig.monitor.echoLine(), ".... ");
}

TEST(PaddleKeyer, SqueezeAlternatesStartingOppositeToTheLastElement) {
    struct Case {
        const char* name;
        PaddleElement first;
        std::string signs;
    };
    for (const Case& c : {Case{"dash first", Dash, "-.-."}, Case{"dot first", Dot, ".-.-"}}) {
        SCOPED_TRACE(c.name);
        KeyerRig rig;
        const PaddleElement second = c.first == Dash ? Dot : Dash;
        rig.press(c.first, 0);
        rig.press(second, 200);  // squeezed while the first element sounds
        // Let four elements start, then let go of both during the fourth.
        while (rig.played.size() < 4) {
            ASSERT_TRUE(rig.elementEndFrame) << "the keyer stopped after " << rig.signs();
            rig.advanceTo(*rig.elementEndFrame);
        }
        rig.release(c.first, rig.played.back().startFrame + 10);
        rig.release(second, rig.played.back().startFrame + 10);
        rig.finish();
        EXPECT_EQ(rig.signs(), c.signs);
        // Back to back: each element starts when the previous space ends.
        for (std::size_t i = 1; i < rig.played.size(); ++i)
            EXPECT_EQ(rig.played[i].startFrame, rig.played[i - 1].startFrame +
                                                    rig.timing.toneFrames(rig.played[i - 1].element) +
                                                    rig.timing.spaceFrames);
    }
}

TEST(PaddleKeyer, ReleasingTheDashDuringASqueezeContinuesWithDots) {
    KeyerRig rig;
    rig.press(Dash, 0);
    rig.press(Dot, 100);
    // dash 0..4565, dot 4565..6630, dash 6630..11195: let go of the dash
    // during that second dash.
    rig.release(Dash, 8000);
    rig.release(Dot, 11195 + 2065 + 10);  // during the second dot after it
    rig.finish();
    EXPECT_EQ(rig.signs(), "-.-..");
    EXPECT_EQ(rig.monitor.text(), "[-.-..] ");
}

TEST(PaddleKeyer, JoystickNeverSqueezesAndAnyReleaseStopsBoth) {
    KeyerRig rig;
    rig.press(Dash, 0, PaddleInput::Joystick);
    rig.press(Dot, 100, PaddleInput::Joystick);  // clears the dash: only dots follow
    rig.advanceTo(4565 + 2065 + 10);              // the dash and one dot done, a second dot playing
    rig.release(Dash, 4565 + 2065 + 20, PaddleInput::Joystick);  // the dash button lets go of both
    rig.finish();
    EXPECT_EQ(rig.signs(), "-..");
    EXPECT_EQ(rig.monitor.text(), "D ");
}

TEST(PaddleKeyer, TPressedThreeTimesQuicklyGivesThreeDashes) {
    KeyerRig rig;
    for (int i = 0; i < 3; ++i) rig.click(Dash, msToFrames(40 * i), msToFrames(20));
    rig.finish();
    EXPECT_EQ(rig.signs(), "---");
    EXPECT_EQ(rig.played[1].startFrame, 4565);
    EXPECT_EQ(rig.played[2].startFrame, 2 * 4565);
    EXPECT_EQ(rig.monitor.text(), "O ");
}

TEST(PaddleKeyer, PressDuringTheCharacterGapContinuesTheCharacter) {
    struct Case {
        std::int64_t pauseMs;
        std::string monitor;
    };
    // The character closes 114 ms after the dot's space ends (20 wpm).
    for (const Case& c : {Case{100, "A "}, Case{120, "ET "}}) {
        SCOPED_TRACE(c.pauseMs);
        KeyerRig rig;
        rig.press(Dot, 0);
        rig.release(Dot, 100);
        const std::int64_t idleFrame = 2065;
        rig.press(Dash, idleFrame + msToFrames(c.pauseMs));
        rig.release(Dash, idleFrame + msToFrames(c.pauseMs) + 100);
        rig.finish();
        EXPECT_EQ(rig.monitor.text(), c.monitor);
    }
}

TEST(PaddleKeyer, PaddleMappingNormalAndReverse) {
    EXPECT_EQ(mousePaddle(true, false), Dash);
    EXPECT_EQ(mousePaddle(false, false), Dot);
    EXPECT_EQ(mousePaddle(true, true), Dot);
    EXPECT_EQ(mousePaddle(false, true), Dash);
    EXPECT_EQ(joystickPaddle(1, false), Dash);
    EXPECT_EQ(joystickPaddle(2, false), Dot);
    EXPECT_EQ(joystickPaddle(1, true), Dot);
    EXPECT_EQ(joystickPaddle(2, true), Dash);
}

TEST(PaddleKeyer, FlagsClearWhenTheQueueRunsEmptyOrTheMouseLeaves) {
    KeyerRig rig;
    rig.press(Dash, 0);
    rig.keyer.clearPaddles();  // the mouse left the key picture
    EXPECT_FALSE(rig.keyer.dashHeld());
    EXPECT_FALSE(rig.keyer.lastElement());
    rig.finish();
    EXPECT_EQ(rig.signs(), "-");  // what was queued still plays, nothing more
    EXPECT_FALSE(rig.keyer.playing());
}

TEST(PaddleKeyer, ButtonClicksBeyondTheQueueAreDropped) {
    KeyerRig rig;
    for (int i = 0; i < PaddleKeyer::kQueueCapacity + 5; ++i) {
        rig.keyer.pressButton(Dot, 0);
        rig.keyer.releaseButton(Dot);
    }
    EXPECT_EQ(rig.keyer.queuedCount(), PaddleKeyer::kQueueCapacity);
}

}  // namespace
}  // namespace velumi
