// The straight-key decoder: classification at the thresholds, the
// character-gap timer, bounces, and whole texts keyed by an unsteady hand.

#include "monitor/KeyingDecoder.h"

#include <gtest/gtest.h>

#include "KeyingScript.h"
#include "monitor/CharacterOutput.h"
#include "monitor/MonitorText.h"
#include "morse/MorseTables.h"

namespace velumi {
namespace {

using test::keyText;
using test::marksAndGaps;
using test::play;

struct DecoderRig {
    explicit DecoderRig(int wpm = 12, int weight = 3) { decoder.recomputeThresholds(wpm, weight); }
    MorseTable table;
    MonitorTextBuffer monitor;
    CharacterOutput output{table, nullptr, monitor};
    KeyingDecoder decoder{output, monitor};
};

TEST(KeyingThresholds, FollowTheSpeedAndWeightWithHalvesToEven) {
    struct Case {
        int wpm, weight, dotMax, dashMin, dashMax, charGap;
    };
    const Case cases[] = {
        {12, 3, 150, 198, 390, 250},
        {20, 3, 90, 119, 234, 150},   // 118.8 -> 119
        {5, 5, 360, 475, 1560, 600},  // 475.2 -> 475
        {70, 3, 26, 34, 67, 43},      // 25.71, 33.94, 66.86, 42.86
        {16, 4, 112, 148, 390, 188},  // 112.5 -> 112 (even), 187.5 -> 188 (even)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wpm << " wpm, weight " << c.weight);
        const KeyingThresholds t = KeyingThresholds::forSpeed(c.wpm, c.weight);
        EXPECT_EQ(t.dotMaxMs, c.dotMax);
        EXPECT_EQ(t.dashMinMs, c.dashMin);
        EXPECT_EQ(t.dashMaxMs, c.dashMax);
        EXPECT_EQ(t.charGapMs, c.charGap);
    }
}

// One table for what keyed marks and gaps turn into on the monitor, at 12 wpm
// (dot max 150, dash min 198, dash max 390, character gap 250 ms; the word
// space follows 500 ms after the character).
TEST(KeyingDecoder, DecodesMarksAndGaps) {
    struct Case {
        const char* name;
        std::vector<test::KeyEvent> events;
        std::string monitor;
        std::string echo;
        bool unlimitedDash = true;
    };
    const Case cases[] = {
        {"dot just under the dot maximum", marksAndGaps({149}), "E ", ". "},
        {"mark of exactly the dot maximum is ambiguous", marksAndGaps({150}), "[?] ", "? "},
        {"between dot and dash", marksAndGaps({160}), "[?] ", "? "},
        {"mark of exactly the dash minimum is ambiguous", marksAndGaps({198}), "[?] ", "? "},
        {"dash just over the dash minimum", marksAndGaps({199}), "T ", "- "},
        {"over-long dash with unlimited dashes", marksAndGaps({400}), "T ", "- "},
        {"over-long dash with limited dashes", marksAndGaps({400}), "[!] ", "! ", false},
        {"dash of exactly the dash maximum, limited", marksAndGaps({390}), "[!] ", "! ", false},
        {"dash just under the dash maximum, limited", marksAndGaps({389}), "T ", "- ", false},
        {"ambiguous element inside a character", marksAndGaps({100, -100, 300, -100, 170}), "[.-?] ", ".-? "},
        {"character gap just under the threshold", marksAndGaps({100, -249, 300}), "A ", ".- "},
        {"character gap of exactly the threshold closes", marksAndGaps({100, -250, 300}), "ET ", ". - "},
        {"character gap just over the threshold", marksAndGaps({100, -251, 300}), "ET ", ". - "},
        {"word gap just under the threshold", marksAndGaps({100, -749, 100}), "EE ", ". . "},
        {"word gap just over the threshold", marksAndGaps({100, -751, 100}), "E E ", ". . "},
        {"prosign AR", marksAndGaps({100, -100, 300, -100, 100, -100, 300, -100, 100}), "[AR] ", ".-.-. "},
        {"error code shown as a prosign", marksAndGaps({100, -100, 100, -100, 100, -100, 100, -100, 100, -100, 100,
                                                        -100, 100, -100, 100}),
         "[HH] ", "........ "},
        {"unknown code shows its signs", marksAndGaps({100, -100, 100, -100, 100, -100, 100, -100, 100, -100, 100}),
         "[......] ", "...... "},
        {"mark bounce drops the whole character", marksAndGaps({100, -100, 19}), "", "."},
        {"gap bounce drops the character and the next element",
         marksAndGaps({300, -19, 100, -400, 300}), "T ", "-- "},
        {"20 ms is no bounce", marksAndGaps({20, -20, 20}), "I ", ".. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecoderRig rig;
        rig.decoder.setUnlimitedDash(c.unlimitedDash);
        play(rig.decoder, c.events);
        EXPECT_EQ(rig.monitor.text(), c.monitor);
        EXPECT_EQ(rig.monitor.echoLine(), c.echo);
        EXPECT_FALSE(rig.decoder.nextDeadline());
    }
}

// A hand is never steady: every mark and gap off by up to 10 %. Word gaps are
// keyed at 10 dots: the decoder closes a character after 2.5 dots of silence
// and inserts the word space 5 dots later, so a textbook 7-dot gap is too
// short for a space.
TEST(KeyingDecoder, DecodesCqDeAt20WpmWithTenPercentJitter) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        DecoderRig rig(20);
        play(rig.decoder, keyText("CQ DE", 60, 0.10, seed, 10));
        ASSERT_EQ(rig.monitor.text(), "CQ DE ");
        ASSERT_EQ(rig.monitor.echoLine(), "-.-. --.- -.. . ");
    }
}

TEST(KeyingDecoder, DecodesJitteredTextFromSlowToFast) {
    // Up to 50 wpm: beyond about 55 wpm a jittered dot or element gap falls
    // under the 20 ms bounce limit, which is as fast as a hand keys anyway.
    for (int wpm : {5, 8, 12, 20, 30, 40, 50}) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(testing::Message() << wpm << " wpm, seed " << seed);
            DecoderRig rig(wpm);
            play(rig.decoder, keyText("PARIS 73 = ?", 1200.0 / wpm, 0.10, seed, 10));
            ASSERT_EQ(rig.monitor.text(), "PARIS 73 = ? ");
        }
    }
}

TEST(KeyingDecoder, TextbookWordGapRunsTheWordsTogether) {
    DecoderRig rig(20);
    play(rig.decoder, keyText("CQ DE", 60, 0, 1, 7));
    EXPECT_EQ(rig.monitor.text(), "CQDE ");
}

TEST(KeyingDecoder, TimerDeadlinesCloseTheCharacterThenTheWordThenStop) {
    DecoderRig rig;
    rig.decoder.keyDown(msToKeyTime(1000));
    EXPECT_FALSE(rig.decoder.nextDeadline()) << "no timer while the key is down";
    rig.decoder.keyUp(msToKeyTime(1100));
    ASSERT_EQ(rig.decoder.nextDeadline(), msToKeyTime(1350));

    rig.decoder.poll(msToKeyTime(1349));
    EXPECT_EQ(rig.monitor.text(), "");
    rig.decoder.poll(msToKeyTime(1350));
    EXPECT_EQ(rig.monitor.text(), "E");
    EXPECT_TRUE(rig.decoder.charFlushed());
    // The word space is timed from when the character was due, whenever the
    // owner polled.
    ASSERT_EQ(rig.decoder.nextDeadline(), msToKeyTime(1850));
    rig.decoder.poll(msToKeyTime(1849));
    EXPECT_EQ(rig.monitor.text(), "E");
    rig.decoder.poll(msToKeyTime(1850));
    EXPECT_EQ(rig.monitor.text(), "E ");
    EXPECT_FALSE(rig.decoder.nextDeadline());
    rig.decoder.poll(msToKeyTime(100000));
    EXPECT_EQ(rig.monitor.text(), "E ");
}

TEST(KeyingDecoder, PressAfterAMissedDeadlineClosesTheCharacterFirst) {
    DecoderRig rig;
    rig.decoder.keyDown(msToKeyTime(1000));
    rig.decoder.keyUp(msToKeyTime(1100));
    // The GUI was busy and its timer did not run before the next press.
    rig.decoder.keyDown(msToKeyTime(1400));
    EXPECT_EQ(rig.monitor.text(), "E");
    EXPECT_EQ(rig.decoder.elementString(), "");
    rig.decoder.keyUp(msToKeyTime(1700));
    EXPECT_EQ(rig.decoder.elementString(), "-");
}

TEST(KeyingDecoder, DebugLineShowsThresholdsThenTheLastMarkAndSpace) {
    DecoderRig rig;
    EXPECT_EQ(rig.monitor.debugLine(), " pmax:150  tmin:198  tmax:390  imax:250");
    rig.decoder.keyDown(msToKeyTime(1000));
    rig.decoder.keyUp(msToKeyTime(1100));
    rig.decoder.keyDown(msToKeyTime(1180));
    rig.decoder.keyUp(msToKeyTime(1480));
    EXPECT_EQ(rig.monitor.debugLine(), " pmax:150  tmin:198  tmax:390  imax:250  s:300  i:80");
    rig.decoder.recomputeThresholds(20, 3);
    EXPECT_EQ(rig.monitor.debugLine(), " pmax:90  tmin:119  tmax:234  imax:150");
}

TEST(KeyingDecoder, DurationsRoundToWholeMillisecondsHalfToEven) {
    DecoderRig rig;
    // 149.5 ms rounds to 150 (even): the dot maximum, so ambiguous; 148.5
    // rounds to 148 and is a dot.
    rig.decoder.keyDown(1'000'000);
    rig.decoder.keyUp(1'149'500);
    EXPECT_EQ(rig.decoder.markLengthMs(), 150);
    EXPECT_EQ(rig.decoder.elementString(), "?");
    rig.decoder.keyDown(1'249'500);
    rig.decoder.keyUp(1'398'000);
    EXPECT_EQ(rig.decoder.markLengthMs(), 148);
    EXPECT_EQ(rig.decoder.elementString(), "?.");
}

TEST(KeyingDecoder, ReleaseWithoutPressOnlyUpdatesTheDebugLine) {
    DecoderRig rig;
    rig.decoder.keyUp(msToKeyTime(500));
    EXPECT_EQ(rig.decoder.elementString(), "");
    EXPECT_FALSE(rig.decoder.nextDeadline());
    EXPECT_EQ(rig.monitor.echoLine(), "");
}

TEST(KeyingDecoder, PaddleElementsShareTheCharacterOutput) {
    DecoderRig rig;
    rig.decoder.appendElement('-');
    rig.decoder.appendElement('.');
    rig.decoder.appendElement('-');
    rig.decoder.setCharGapTimerMs(100);
    rig.decoder.startCharacterGapTimer(msToKeyTime(2000), 100);
    rig.decoder.poll(msToKeyTime(2100));
    EXPECT_EQ(rig.monitor.text(), "K");
    rig.decoder.poll(msToKeyTime(2300));
    EXPECT_EQ(rig.monitor.text(), "K ");
    EXPECT_EQ(rig.monitor.echoLine(), "-.- ");
}

}  // namespace
}  // namespace velumi
