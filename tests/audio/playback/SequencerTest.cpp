// The playback sequencer on the test sound output: what is written, in what
// order, and what reaches the speaker.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <map>
#include <set>

#include "audio/playback/Sequencer.h"
#include "audio/TextRendering.h"
#include "audio/device/TestSoundOutput.h"
#include "../support/ToneRuns.h"

namespace velumi {
namespace {

struct Shortcuts : ShortcutLookup {
    std::map<unsigned char, std::string> texts;
    std::vector<std::string> textsFor(unsigned char key) const override {
        auto it = texts.find(key);
        return it == texts.end() ? std::vector<std::string>{} : std::vector<std::string>{it->second};
    }
};

struct Host : SequencerHost {
    TimingSettings settings;
    RenderFlags flags;
    Shortcuts keys;
    FilePlaybackHooks* file = nullptr;
    std::vector<std::string> warnings;
    int stopShown = 0;
    int ends = 0;
    std::vector<const SoundBuffer*> keyedBuffers;
    bool dualKey = false;
    std::function<void()> elementDone;

    TimingSettings timing() const override { return settings; }
    RenderFlags renderFlags() const override { return flags; }
    const ShortcutLookup& shortcuts() const override { return keys; }
    FilePlaybackHooks* filePlayback() override { return file; }
    void showStopButton() override { ++stopShown; }
    void keyedBufferWritten(const KeyingSchedule&, const SoundBuffer& buffer) override {
        keyedBuffers.push_back(&buffer);
    }
    bool monitoringDualKey() const override { return dualKey; }
    void onElementDone() override {
        if (elementDone) elementDone();
    }
    void endOfPlayback() override { ++ends; }
    void warning(const std::string& text) override { warnings.push_back(text); }
    void fatal(const std::string& text) override { warnings.push_back("FATAL " + text); }
};

struct SequencerTest : ::testing::Test {
    TestSoundOutput output;
    MorseTable table;
    Host host;
    Sequencer sequencer{output, table, host};

    SequencerTest() {
        output.setRecordOutput(true);
        EXPECT_TRUE(sequencer.allocateBuffers());
        sequencer.openOutput(-1);
        output.deliverQueued();
        output.clearCalls();
    }

    void type(const std::string& text) {
        sequencer.playQueue.append(text);
        sequencer.playQueue.startSilencePending = true;
        sequencer.startNext();
    }

    void deliver() {
        QCoreApplication::processEvents();
        output.deliverQueued();
    }

    // Plays everything, answering completions as they come.
    void playToTheEnd() {
        deliver();
        for (int guard = 0; guard < 1000 && output.completeNext(); ++guard) deliver();
        deliver();
    }

    // Plays `frames` frames period by period, answering completions in time.
    void playFrames(int frames) {
        for (int done = 0; done < frames; done += 256) {
            output.advanceFrames(std::min(256, frames - done));
            deliver();
        }
    }

    // What the renderer makes of a text replayed from the text box.
    std::vector<std::int16_t> expectedSound(const std::string& text) {
        Synthesizer synth;
        synth.buildTables();
        return renderWholeText(table, text, host.settings, host.flags, synth);
    }

    int frames(const char* code) const { return bufferFrames(BufferKind::Character, code, host.settings, host.flags); }
    int startSilence() const { return bufferFrames(BufferKind::StartSilence, "", host.settings, host.flags); }

    std::vector<int> writtenFrames() const {
        std::vector<int> frames;
        for (const auto& b : output.written()) frames.push_back(b->frames());
        return frames;
    }
};

TEST_F(SequencerTest, CharactersFollowEachOtherWithoutAGap) {
    type("PARIS PARIS");
    playToTheEnd();
    EXPECT_EQ(output.output(), expectedSound("PARIS PARIS"));
    EXPECT_EQ(host.ends, 1);
    EXPECT_TRUE(sequencer.playQueue.empty());
    EXPECT_TRUE(host.warnings.empty());
}

TEST_F(SequencerTest, KeyTypedWhileACharacterSoundsWaitsItsTurn) {
    type("a");
    // "b" arrives while "a" is still sounding: it waits in the queue, and
    // no second start silence comes before it.
    playFrames(startSilence() + 2000);
    sequencer.playQueue.append("b");
    sequencer.startNext();  // harmless while a buffer plays
    playToTheEnd();
    EXPECT_EQ(writtenFrames(), (std::vector<int>{startSilence(), frames(".-"), frames("-...")}));
    EXPECT_EQ(output.output(), expectedSound("ab"));
}

TEST_F(SequencerTest, StartSilenceComesBackWhenAKeyIsTypedDuringPlayback) {
    type("a");
    playFrames(startSilence() + 2000);
    type("b");  // typing marks playback as starting again
    playToTheEnd();
    EXPECT_EQ(writtenFrames(), (std::vector<int>{startSilence(), frames(".-"), startSilence(), frames("-...")}));
}

TEST_F(SequencerTest, QueueReplacedWhileACharacterSoundsKeepsItsNewHead) {
    // A message replacing what was typed: the queue is emptied and refilled
    // while "t" still sounds; when "t" is done, nothing of the message is lost.
    host.settings.startSilence = 0;
    type("tt");
    sequencer.playQueue.clear();
    sequencer.playQueue.append("ab");
    sequencer.startNext();  // still playing: does nothing
    playToTheEnd();
    std::vector<int> expected{frames("-"), frames(".-"), frames("-...")};
    EXPECT_EQ(writtenFrames(), expected);
}

TEST_F(SequencerTest, BackspaceRemovesAQueuedCharacterBeforeItSounds) {
    type("abc");
    sequencer.playQueue.removeLast();
    playToTheEnd();
    EXPECT_EQ(output.output(), expectedSound("ab"));
}

TEST_F(SequencerTest, ShortcutsExpandWhenTheirTurnComesAlsoNested) {
    host.keys.texts['%'] = "CQ CQ";
    host.keys.texts['#'] = "de %";
    type("#k");
    playToTheEnd();
    EXPECT_EQ(output.output(), expectedSound("de CQ CQk"));
}

struct File : FilePlaybackHooks {
    bool filePlaying() const override { return true; }
    bool selectionEndsWith(unsigned char) const override { return true; }
    bool spaceAtLineEnd() const override { return false; }
    void moveHighlightBack() override {}
};

TEST_F(SequencerTest, MaskedTextInAFileIsNotSounded) {
    File file;
    host.file = &file;
    sequencer.playQueue.maskStartChar = '[';
    sequencer.playQueue.maskEndChar = ']';
    type("hello [note] world");
    playToTheEnd();
    EXPECT_EQ(output.output(), expectedSound("hello  world"));
}

TEST_F(SequencerTest, PrepareErrorElevenSwitchesTheFlagsWordSilently) {
    output.failNext(TestSoundOutput::Op::Prepare, 11);
    type("e");
    EXPECT_EQ(output.callNames(), "drop prepare unprepare drop prepare write");
    EXPECT_EQ(output.calls()[1].argument, 0);
    EXPECT_EQ(output.calls()[4].argument, 2);
    EXPECT_EQ(sequencer.headerFlagsWord, 2);
    playToTheEnd();
    EXPECT_TRUE(host.warnings.empty());
    EXPECT_EQ(output.output(), expectedSound("e"));
}

TEST_F(SequencerTest, DeviceErrorsAreReportedWithTheirNumberAndPlaybackGoesOn) {
    output.failNext(TestSoundOutput::Op::Prepare, 7);
    output.failNext(TestSoundOutput::Op::Write, 5);
    type("ee");
    playToTheEnd();
    EXPECT_EQ(host.warnings, (std::vector<std::string>{"Err 7 : Pr\xC3\xA9paration Header Startclick",
                                                       "Err 5 : Ecriture Carte Son StartClick"}));
    EXPECT_EQ(host.ends, 1);  // the failed start silence did not stop playback
    EXPECT_TRUE(sequencer.playQueue.empty());
}

TEST_F(SequencerTest, FillerNoiseCompletionDoesNotAdvanceTheQueue) {
    host.flags.noise = true;
    sequencer.synth.params.noiseAmplitude = 16384;
    sequencer.synth.buildTables();
    host.settings.startSilence = 0;
    type("et");
    ASSERT_EQ(output.written().size(), 2u);
    EXPECT_EQ(output.written()[1]->role, BufferRole::Filler);
    EXPECT_EQ(output.written()[1]->frames(), Sequencer::kFillerFrames);

    // The character is reported done: "t" is written, which drops the
    // filler before it was heard; its own completion changes nothing.
    output.completeNext();
    output.deliverQueued();
    EXPECT_EQ(sequencer.playQueue.playQueue, "t");
    const size_t before = sequencer.playQueue.playQueue.size();
    output.deliverQueued();
    EXPECT_EQ(sequencer.playQueue.playQueue.size(), before);
    playToTheEnd();
    EXPECT_EQ(host.ends, 1);
}

TEST_F(SequencerTest, WithoutASoundCardTheQueueAdvancesOnTheTimer) {
    TestSoundOutput silent;
    silent.setOpenFailure(6);
    Host h;
    Sequencer s(silent, table, h);
    ASSERT_TRUE(s.allocateBuffers());
    s.openOutput(-1);
    EXPECT_TRUE(s.noSoundDevice);
    EXPECT_EQ(h.warnings, (std::vector<std::string>{"Err 6 : Can't open the sound card !"}));

    s.playQueue.append("ab");
    s.playQueue.startSilencePending = true;
    s.startNext();
    EXPECT_TRUE(s.noSoundTimer.isActive());
    EXPECT_EQ(s.noSoundTimer.interval(), 500);
    EXPECT_GT(h.stopShown, 0);  // Stop is visible while it plays
    EXPECT_TRUE(silent.written().empty());
    // start silence, a, b: three ticks
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.ends > 0; }, 5000));
    EXPECT_TRUE(s.playQueue.empty());
    EXPECT_FALSE(s.noSoundTimer.isActive());
}

// Stopping the sidetone is one uninterrupted step: a completion waiting in
// the event loop must not run between muting and the reset, where it would
// start the next character at volume 0 only for the reset to drop it.
TEST_F(SequencerTest, StoppingTheSidetoneRunsNoCompletionInItsMiddle) {
    for (bool clickFiltering : {false, true}) {
        SCOPED_TRACE(clickFiltering ? "click filtering" : "muted reset");
        sequencer.clickFiltering = clickFiltering;
        host.settings.startSilence = 0;
        type("ee");
        deliver();
        ASSERT_TRUE(output.completeNext());  // the first e ends; its completion is queued
        output.clearCalls();
        sequencer.stopSidetone();
        EXPECT_EQ(output.callNames(), clickFiltering ? "pause reset" : "volume setVolume reset setVolume");
        if (clickFiltering) output.restart();
        sequencer.playQueue.clear();
        playToTheEnd();
        output.clearCalls();
    }
}

// With every buffer still at the sound output (its completions late), the
// sequencer takes one more buffer rather than rewriting one that plays.
TEST_F(SequencerTest, ABusyPoolGrowsInsteadOfRewritingAPlayingBuffer) {
    constexpr int kStarts = 5;  // more than the buffers allocated at start
    for (int i = 0; i < kStarts; ++i) sequencer.startSidetone();
    ASSERT_EQ(output.written().size(), static_cast<std::size_t>(kStarts));
    std::set<const SoundBuffer*> distinct;
    for (const SoundBufferPtr& buffer : output.written()) {
        distinct.insert(buffer.get());
        EXPECT_EQ(buffer->frames(), Sequencer::kSidetoneFrames);
        EXPECT_TRUE(output.inUse(*buffer));
    }
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kStarts));
    EXPECT_TRUE(host.warnings.empty());
    sequencer.stopSidetone();
}

TEST_F(SequencerTest, KeyingStartsForCharactersOnly) {
    host.flags.keyingConfigured = true;
    host.settings.leadingSpaces = 1;
    type("a b");
    playToTheEnd();
    ASSERT_EQ(host.keyedBuffers.size(), 2u);  // not for the leading silences nor the space
    for (const SoundBuffer* keyed : host.keyedBuffers) {
        bool written = false;
        for (const SoundBufferPtr& buffer : output.written()) written |= buffer.get() == keyed;
        EXPECT_TRUE(written) << "keyed a buffer that was never written";
    }
}

}  // namespace
}  // namespace velumi

namespace velumi {
namespace {

// The end of playback comes when the last character has been heard to its
// end, not when it was handed over; a Stop drops what has not started.
TEST_F(SequencerTest, EndOfPlaybackWaitsUntilTheLastCharacterIsHeardAndStopDropsWhatHasNotStarted) {
    constexpr int kLatency = 3000;
    output.setLatencyFrames(kLatency);
    type("E");
    const int total = startSilence() + frames(".");
    playFrames(total);
    EXPECT_EQ(host.ends, 0) << "ended while the last frames were still on their way";
    playFrames(kLatency - 256);
    EXPECT_EQ(host.ends, 0);
    playFrames(512);
    EXPECT_EQ(host.ends, 1);

    // "TE": stop while the gap after T is heard and E is already written.
    const std::size_t before = output.written().size();
    type("TE");
    const std::int64_t origin = output.clockFrames();
    playFrames(startSilence() + frames("-") - output.completionLeadFrames() + 256);
    ASSERT_EQ(output.written().size(), before + 3) << "start silence, T, and E handed over";
    sequencer.dropUnheard();
    sequencer.playQueue.clear();
    EXPECT_TRUE(sequencer.leadingSilencePlayed) << "nothing of E was heard";
    sequencer.leadingSilencePlayed = false;
    playFrames(frames("-") + kLatency + 1024);
    EXPECT_EQ(host.ends, 2);
    // Only silence after T's last frame.
    const auto& out = output.output();
    const std::size_t tEnd = static_cast<std::size_t>(origin + startSilence() + frames("-"));
    ASSERT_GT(out.size() / 2, tEnd);
    for (std::size_t f = tEnd; f < out.size() / 2; ++f) ASSERT_EQ(out[2 * f], 0) << "sound after the Stop at " << f;
}

}  // namespace
}  // namespace velumi

namespace velumi {
namespace {

// A device that stops working while text plays: one message, the rest of
// the text goes on in silence, and the next playback has sound again.
TEST_F(SequencerTest, LostDeviceGivesOneMessageGoesOnSilentlyAndSoundsAgainNextTime) {
    type("EEE");
    playFrames(startSilence() + 100);
    output.close();  // what the real output does when it finds the device gone
    output.setOpenFailure(kSoundNoDriver);  // and the server is not back yet
    emit output.lost(QStringLiteral("sound server not answering"));
    deliver();
    EXPECT_EQ(host.warnings, std::vector<std::string>{"sound server not answering"});
    EXPECT_TRUE(sequencer.noSoundDevice);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.ends == 1; }, 3000)) << "playback stalled after the loss";
    EXPECT_EQ(host.warnings.size(), 1u);

    const std::size_t written = output.written().size();
    output.setOpenFailure(0);  // the server is back
    type("E");
    EXPECT_FALSE(sequencer.noSoundDevice);
    EXPECT_GT(output.written().size(), written) << "no sound after the device came back";
    playToTheEnd();
    EXPECT_EQ(host.ends, 2);
    EXPECT_EQ(host.warnings.size(), 1u);
}

}  // namespace
}  // namespace velumi
