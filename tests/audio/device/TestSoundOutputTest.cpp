// The output's behaviour as the sequencer sees it, on the virtual clock of
// TestSoundOutput (which shares the queue, drops, lead and reporting with
// the real output).

// Before any Qt header: KeyingSchedule has a member named like Qt's `slots`
// keyword macro.
#include "audio/support/ChainPlayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "audio/device/TestSoundOutput.h"
#include "audio/support/QtTestApp.h"

namespace velumi {
namespace {

using Op = TestSoundOutput::Op;

// Every sample is set to value, so a recorded stretch shows which buffer produced it; 500 frames
// of value 4000 give 1000 samples of 4000. The role decides what drop() takes.
SoundBufferPtr makeBuffer(std::uint64_t serial, int frames, BufferRole role = BufferRole::Character,
                          std::int16_t value = 1000) {
    auto buffer = std::make_shared<SoundBuffer>();
    buffer->samples.assign(2 * static_cast<size_t>(frames), value);
    buffer->serial = serial;
    buffer->role = role;
    return buffer;
}

class TestSoundOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::qtTestApp();
        QObject::connect(&output, &SoundOutput::bufferDone,
                         [this](const SoundBufferPtr& buffer) { reported.push_back(buffer->serial); });
        // The device is opened here and deliverQueued() runs the queued opened() notification, so
        // each test starts open with nothing pending.
        ASSERT_EQ(output.open(-1), kSoundOk);
        output.deliverQueued();
    }
    // Every buffer is prepared with flags 0 before writing; an ASSERT failure returns from this
    // helper only, though gtest still marks the test failed.
    void write(const SoundBufferPtr& buffer) {
        ASSERT_EQ(output.prepare(*buffer, 0), kSoundOk);
        ASSERT_EQ(output.write(buffer), kSoundOk);
    }

    TestSoundOutput output;
    std::vector<std::uint64_t> reported;
    // lead is read after output is built because members initialise in declaration order and
    // output comes first.
    const int lead = output.completionLeadFrames();
};

TEST_F(TestSoundOutputTest, ReportsEachBufferOnceInWriteOrderAheadOfItsEndAndOnlyThroughTheEventLoop) {
    const auto a = makeBuffer(1, 4000), b = makeBuffer(2, 3000), c = makeBuffer(3, 100);
    write(a);
    write(b);
    write(c);

    // a is reported once only the lead remains of its 4000 frames, so with lead L the report falls
    // at frame 4000 - L; one frame earlier nothing is due.
    output.advanceFrames(4000 - lead - 1);
    output.deliverQueued();
    EXPECT_TRUE(reported.empty());
    output.advanceFrames(1);
    EXPECT_TRUE(reported.empty()) << "emitted before the event loop ran";
    output.deliverQueued();
    EXPECT_EQ(reported, (std::vector<std::uint64_t>{1}));
    EXPECT_TRUE(output.inUse(*a)) << "released before its last frame was taken";

    // Taking the last lead frames of a releases it, with no event loop turn needed.
    output.advanceFrames(lead);
    EXPECT_FALSE(output.inUse(*a));
    // completeAll plays out b and c, and both are reported in write order.
    output.completeAll();
    output.deliverQueued();
    EXPECT_EQ(reported, (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_FALSE(output.inUse(*b) || output.inUse(*c));
}

TEST_F(TestSoundOutputTest, ResetReportsDroppedBuffersOnceInOrderAndWhatIsWrittenAfterItPlays) {
    // Recording keeps every mixed sample so the frames after the reset can be checked.
    output.setRecordOutput(true);
    const auto a = makeBuffer(1, 20000, BufferRole::Character, 1000);
    const auto b = makeBuffer(2, 3000), c = makeBuffer(3, 3000);
    const auto d = makeBuffer(4, 500, BufferRole::Character, 4000);
    write(a);
    write(b);
    write(c);
    // After 1000 frames a is sounding while b and c wait in the queue.
    output.advanceFrames(1000);

    // reset drops a, b and c; a is cut with a fade rather than at once, so it stays in use until
    // the fade is mixed.
    ASSERT_EQ(output.reset(), kSoundOk);
    write(d);
    EXPECT_TRUE(reported.empty()) << "reset reported synchronously";
    output.deliverQueued();
    EXPECT_EQ(reported, (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_TRUE(output.inUse(*a)) << "still fading out";

    output.completeAll();
    output.deliverQueued();
    EXPECT_EQ(reported, (std::vector<std::uint64_t>{1, 2, 3, 4}));
    EXPECT_FALSE(output.inUse(*a) || output.inUse(*b) || output.inUse(*c) || output.inUse(*d));
    const auto& out = output.output();
    // d starts right where a's fade ends: with a ramp of R frames the fade covers frames 1000 to
    // 999 + R and d covers 1000 + R to 1499 + R.
    const size_t dStart = 1000 + MixEngine::kRampFrames;
    ASSERT_GE(out.size(), 2 * (dStart + 500));
    EXPECT_EQ(out[2 * (dStart - 1)], 0);
    // Every first sample of d's 500 frames is 4000, so d played whole, with no gap or overlap
    // after the fade.
    for (size_t f = dStart; f < dStart + 500; ++f) ASSERT_EQ(out[2 * f], 4000) << f;
}

TEST_F(TestSoundOutputTest, DropOfTheFillerReportsFillersInOrderAndLeavesCharactersPlaying) {
    // c1 is a 5000-frame character with a 15000-frame filler queued behind it.
    const auto c1 = makeBuffer(1, 5000), f1 = makeBuffer(2, 15000, BufferRole::Filler);
    write(c1);
    write(f1);
    output.advanceFrames(1000);
    // The filler has not started after 1000 frames, so the drop takes it from the queue, yet its
    // report must still wait behind c1's.
    ASSERT_EQ(output.drop(BufferRole::Filler), kSoundOk);
    output.deliverQueued();
    EXPECT_TRUE(reported.empty()) << "the filler's report overtook the character's";
    EXPECT_TRUE(output.inUse(*c1));

    // 1000 + 4000 - lead frames make c1's report due, and f1's follows it in write order.
    output.advanceFrames(4000 - lead);
    output.deliverQueued();
    EXPECT_EQ(reported, (std::vector<std::uint64_t>{1, 2}));

    // A filler playing is cut with a fade; the character behind it plays.
    const auto f2 = makeBuffer(3, 15000, BufferRole::Filler), c2 = makeBuffer(4, 3000);
    // completeAll empties the queue, so f2 is the first to play and c2 waits behind it.
    output.completeAll();
    write(f2);
    write(c2);
    output.advanceFrames(500);
    output.drop(BufferRole::Filler);
    // One ramp after the drop the filler's fade is over and it is released, while c2 stays queued
    // to play.
    output.advanceFrames(MixEngine::kRampFrames);
    EXPECT_FALSE(output.inUse(*f2));
    EXPECT_TRUE(output.inUse(*c2));
    output.completeAll();
    output.deliverQueued();
    EXPECT_EQ(reported, (std::vector<std::uint64_t>{1, 2, 3, 4}));
}

TEST_F(TestSoundOutputTest, TextWrittenInAChainOnEachReportPlaysWithoutAnyGap) {
    output.setRecordOutput(true);
    TimingSettings timing;
    timing.wpm = 40;
    Synthesizer synth;
    synth.buildTables();
    // ChainPlayer writes the next buffer of the text from each report, so playback depends on
    // reports arriving in time.
    testing::ChainPlayer player(output, "PARIS CQ 5", timing, synth);
    ASSERT_TRUE(player.start());
    // Up to 10000 periods with the event loop run after each, so a report handled late would show
    // as a gap in the recording.
    for (int period = 0; period < 10000 && !player.finished(); ++period) {
        output.advanceFrames(TestSoundOutput::kDefaultPeriodFrames);
        output.deliverQueued();  // the event loop runs between callbacks
    }
    ASSERT_TRUE(player.finished());
    EXPECT_EQ(player.error(), 0);

    // What a WAV rendering of the same text holds, back to back.
    Synthesizer reference;
    reference.buildTables();
    CharacterRenderer renderer(reference);
    MorseTable table;
    TextRenderingWalker walker(table, "PARIS CQ 5");
    std::vector<std::int16_t> expected, buffer;
    RenderResult result;
    while (walker.next(renderer, reference, timing, RenderFlags{}, buffer, result)) {
        expected.insert(expected.end(), buffer.begin(), buffer.end());
    }
    std::vector<std::int16_t> played = output.output();
    // Anything played past the reference length must be silence and the rest must match it sample
    // for sample, so any gap or extra sample fails.
    ASSERT_GE(played.size(), expected.size());
    EXPECT_TRUE(std::all_of(played.begin() + static_cast<std::ptrdiff_t>(expected.size()), played.end(),
                            [](std::int16_t s) { return s == 0; }));
    played.resize(expected.size());
    EXPECT_TRUE(played == expected);
}

TEST_F(TestSoundOutputTest, CloseReleasesEverythingAndReportsWhatWasNotReported) {
    const auto a = makeBuffer(1, 5000), b = makeBuffer(2, 5000);
    write(a);
    write(b);
    // 100 frames in, a is sounding and b waits; close releases both before returning.
    output.advanceFrames(100);
    output.close();
    EXPECT_FALSE(output.inUse(*a) || output.inUse(*b));
    // Neither was reported before close, so both reports come now, in write order.
    output.deliverQueued();
    EXPECT_EQ(reported, (std::vector<std::uint64_t>{1, 2}));
    // A closed output refuses further writes.
    EXPECT_EQ(output.write(makeBuffer(3, 10)), kSoundInvalidHandle);
}

TEST(TestSoundOutputErrors, EveryDeviceCallNeedsAnOpenDevice) {
    testing::qtTestApp();
    TestSoundOutput output;
    SoundBuffer buffer;
    quint32 volume = 0;
    const std::vector<std::pair<const char*, std::function<int()>>> calls = {
        {"reset", [&] { return output.reset(); }},
        {"drop", [&] { return output.drop(BufferRole::Filler); }},
        {"prepare", [&] { return output.prepare(buffer, 0); }},
        {"unprepare", [&] { return output.unprepare(buffer); }},
        {"write", [&] { return output.write(makeBuffer(1, 10)); }},
        {"pause", [&] { return output.pause(); }},
        {"restart", [&] { return output.restart(); }},
        {"volume", [&] { return output.volume(volume); }},
        {"setVolume", [&] { return output.setVolume(0); }},
    };
    // The output was never opened, so every call must refuse; the name in the message identifies
    // one that did not.
    for (const auto& [name, call] : calls) EXPECT_EQ(call(), kSoundInvalidHandle) << name;
}

TEST(TestSoundOutputErrors, InjectedFailuresAndRefusedBuffersAreLoggedAndChangeNothing) {
    testing::qtTestApp();
    TestSoundOutput output;
    int openedCount = 0;
    QObject::connect(&output, &SoundOutput::opened, [&] { ++openedCount; });

    // setOpenFailure overrides the index: 5 also gets kSoundNoDriver, while without it 3 gets
    // kSoundBadDevice and 0 opens.
    output.setOpenFailure(kSoundNoDriver);
    EXPECT_EQ(output.open(-1), kSoundNoDriver);
    EXPECT_FALSE(output.isOpen());
    EXPECT_EQ(output.open(5), kSoundNoDriver);
    output.setOpenFailure(kSoundOk);
    EXPECT_EQ(output.open(3), kSoundBadDevice);
    ASSERT_EQ(output.open(0), kSoundOk);
    // As with the real device, opened() is queued and counted only once deliverQueued() runs it.
    EXPECT_EQ(openedCount, 0) << "opened() must come through the event loop";
    output.deliverQueued();
    EXPECT_EQ(openedCount, 1);

    const auto buffer = makeBuffer(7, 100);
    // failNext fails only the next call of that kind: the prepare after it succeeds and stores its
    // flags, 2 here.
    output.failNext(Op::Prepare, kSoundInvalidParam);
    EXPECT_EQ(output.prepare(*buffer, 0), kSoundInvalidParam);
    EXPECT_FALSE(buffer->prepared);
    EXPECT_EQ(output.prepare(*buffer, 2), kSoundOk);  // once only
    EXPECT_TRUE(buffer->prepared);
    EXPECT_EQ(buffer->headerFlags, 2);

    // A failed write leaves the buffer out of the queue, so the next write of it succeeds, and a
    // third while it is queued gets kSoundStillPlaying.
    output.failNext(Op::Write, kSoundError);
    EXPECT_EQ(output.write(buffer), kSoundError);
    EXPECT_FALSE(output.inUse(*buffer));
    EXPECT_EQ(output.write(buffer), kSoundOk);
    EXPECT_EQ(output.write(buffer), kSoundStillPlaying);
    // nullptr is refused too; of the four writes only the accepted one is in written().
    EXPECT_EQ(output.write(nullptr), kSoundInvalidParam);
    EXPECT_EQ(output.written().size(), 1u);

    // Every call is logged, failed or not: four opens, two prepares and four writes. Index 4 is
    // the first prepare, the injected failure on serial 7, and index 7 the second write, the one
    // accepted with 100 frames.
    EXPECT_EQ(output.callNames(), "open open open open prepare prepare write write write write");
    EXPECT_EQ(output.calls()[4].result, kSoundInvalidParam);
    EXPECT_EQ(output.calls()[4].serial, 7u);
    EXPECT_EQ(output.calls()[7].frames, 100);
}

TEST(TestSoundOutputErrors, OutputRefusesMoreBuffersInUseThanItCanTrack) {
    testing::qtTestApp();
    TestSoundOutput output;
    ASSERT_EQ(output.open(-1), kSoundOk);
    std::vector<SoundBufferPtr> buffers;
    for (int i = 0; i < MixEngine::kMaxQueued; ++i) {
        buffers.push_back(makeBuffer(static_cast<std::uint64_t>(i), 10));
        ASSERT_EQ(output.write(buffers.back()), kSoundOk);
    }
    // All kMaxQueued slots are taken by 10-frame buffers, so serial 99 is refused.
    EXPECT_EQ(output.write(makeBuffer(99, 10)), kSoundNoMemory);
    // Completing one buffer frees a slot, and serial 100 is accepted.
    output.completeNext();
    EXPECT_EQ(output.write(makeBuffer(100, 10)), kSoundOk);
}

}  // namespace
}  // namespace velumi

namespace velumi {
namespace {

// Heard time on the virtual clock: frame f of the stream is heard at
// framesToNs(f + latency), and a buffer's end is reported only once the
// clock has passed it.
class HeardClockTest : public ::testing::Test {
protected:
    struct Report {
        char kind;  // 'S' started, 'E' ended
        std::uint64_t serial;
        qint64 ns;
        // The virtual clock when the signal was delivered, compared with ns to check that ends are
        // not reported before they are heard.
        qint64 clockWhenEmitted;
    };
    void SetUp() override {
        testing::qtTestApp();
        // Starts and ends go into one log so their relative order can be checked.
        QObject::connect(&output, &SoundOutput::bufferStarted, [this](const SoundBufferPtr& b, qint64 ns) {
            reports.push_back({'S', b->serial, ns, output.clockNs()});
        });
        QObject::connect(&output, &SoundOutput::bufferEnded, [this](const SoundBufferPtr& b, qint64 ns) {
            reports.push_back({'E', b->serial, ns, output.clockNs()});
        });
        ASSERT_EQ(output.open(-1), kSoundOk);
        output.deliverQueued();
    }
    void write(const SoundBufferPtr& buffer) {
        ASSERT_EQ(output.prepare(*buffer, 0), kSoundOk);
        ASSERT_EQ(output.write(buffer), kSoundOk);
    }
    // Runs the clock period by period with the event loop in between.
    void run(std::int64_t frames) {
        // The last step may be short: run(4678) with period P advances full periods, then 4678
        // modulo P frames.
        for (std::int64_t f = 0; f < frames; f += TestSoundOutput::kDefaultPeriodFrames) {
            output.advanceFrames(std::min<std::int64_t>(TestSoundOutput::kDefaultPeriodFrames, frames - f));
            output.deliverQueued();
        }
    }
    static qint64 ns(std::int64_t frames) { return TestSoundOutput::framesToNs(frames); }

    TestSoundOutput output;
    std::vector<Report> reports;
};

TEST_F(HeardClockTest, StartsAndEndsFollowTheVirtualClockExactlyWithAndWithoutLatency) {
    struct Case {
        int latency;
        int idleBefore;  // frames of silence before the first write
    };
    // Latency 0, 1500 and 2205 frames, with and without idle silence first; the idle run moves
    // origin away from zero.
    for (const Case c : {Case{0, 0}, Case{0, 300}, Case{1500, 0}, Case{2205, 777}}) {
        SCOPED_TRACE("latency " + std::to_string(c.latency) + ", idle " + std::to_string(c.idleBefore));
        reports.clear();
        output.setLatencyFrames(c.latency);
        run(c.idleBefore);
        // The clock frame at which the first buffer is written, the base of every expected time
        // below.
        const std::int64_t origin = output.clockFrames();
        // Mid-period starts and ends: the lengths are no multiples of it.
        write(makeBuffer(1, 1000));
        write(makeBuffer(2, 3001));
        write(makeBuffer(3, 77));
        // The lengths sum to 4078, so running 4078 + latency + 600 frames lets the last end be
        // heard with frames to spare.
        run(4078 + c.latency + 600);
        ASSERT_EQ(reports.size(), 6u);
        // Starts go out when mixed (ahead by the latency); ends only once heard.
        std::string startOrder, endOrder;
        for (const Report& r : reports) {
            (r.kind == 'S' ? startOrder : endOrder) += std::to_string(r.serial);
            if (r.kind != 'E') continue;
            EXPECT_NE(startOrder.find(std::to_string(r.serial)), std::string::npos) << "an end overtook its start";
            // An end must be delivered no earlier than its heard time and less than one period
            // plus a frame after it, since the event loop runs once per period.
            EXPECT_GE(r.clockWhenEmitted, r.ns) << "end reported before it was heard";
            EXPECT_LT(r.clockWhenEmitted, r.ns + ns(TestSoundOutput::kDefaultPeriodFrames + 1)) << "end reported late";
        }
        EXPECT_EQ(startOrder, "123");
        EXPECT_EQ(endOrder, "123");
        // Per serial: start and end exactly where the frames are heard.
        std::map<std::uint64_t, std::pair<qint64, qint64>> bySerial;
        for (const Report& r : reports) (r.kind == 'S' ? bySerial[r.serial].first : bySerial[r.serial].second) = r.ns;
        // Buffer 2 starts after 1000 frames and ends at 1000 + 3001 = 4001, buffer 3 at 4001 + 77
        // = 4078; with latency 1500 buffer 2 is heard from origin + 2500 to origin + 5501.
        const std::int64_t starts[] = {0, 1000, 4001}, ends[] = {1000, 4001, 4078};
        for (std::uint64_t s = 1; s <= 3; ++s) {
            EXPECT_EQ(bySerial[s].first, ns(origin + starts[s - 1] + c.latency)) << s;
            EXPECT_EQ(bySerial[s].second, ns(origin + ends[s - 1] + c.latency)) << s;
        }
        // Once every end is heard nothing is sounding.
        EXPECT_FALSE(output.sounding());
    }
}

TEST_F(HeardClockTest, DropNotStartedDropsExactlyTheBuffersNotYetStartedAndLetsTheSoundingOneEnd) {
    // With latency 1000, frame f is heard at f + 1000; each buffer has its own sample value so the
    // recording shows which one played.
    output.setRecordOutput(true);
    output.setLatencyFrames(1000);
    std::vector<std::uint64_t> done;
    QObject::connect(&output, &SoundOutput::bufferDone, [&](const SoundBufferPtr& b) { done.push_back(b->serial); });
    const auto a = makeBuffer(1, 4000, BufferRole::Character, 1000), b = makeBuffer(2, 3000, BufferRole::Character, 2000);
    const auto f = makeBuffer(3, 15000, BufferRole::Filler, 3000);
    write(a);
    write(b);
    write(f);
    // After 2560 frames a is mixing while b and the filler have not started.
    run(2560);  // a sounds, b and the filler wait
    // dropNotStarted takes b and the filler alike, whatever their role, and leaves a.
    ASSERT_EQ(output.dropNotStarted(), kSoundOk);
    EXPECT_TRUE(output.droppedBeforeStart(*b) && output.droppedBeforeStart(*f));
    EXPECT_FALSE(output.droppedBeforeStart(*a));
    output.deliverQueued();
    EXPECT_EQ(done, (std::vector<std::uint64_t>{1, 2, 3})) << "the dropped ones are handed back at once";
    EXPECT_TRUE(output.sounding());
    run(4000);
    // a played whole, and nothing after it.
    const auto& out = output.output();
    ASSERT_GE(out.size(), 2u * 6000);
    // a's 4000 frames are all 1000 and everything after is silence, so neither b nor the filler
    // was mixed.
    for (std::size_t i = 0; i < 4000; ++i) ASSERT_EQ(out[2 * i], 1000) << i;
    for (std::size_t i = 4000; i < out.size() / 2; ++i) ASSERT_EQ(out[2 * i], 0) << i;
    const std::vector<char> kinds = [&] {
        std::vector<char> k;
        for (const Report& r : reports) k.push_back(r.kind);
        return k;
    }();
    EXPECT_EQ(kinds, (std::vector<char>{'S', 'E', 'E', 'E'}));
    // a's last frame is frame 4000, heard 1000 frames later.
    EXPECT_EQ(reports[1].ns, ns(4000 + 1000)) << "a ends where it is heard";
    // b and the filler never sounded, so their ends carry kNeverHeard.
    EXPECT_EQ(reports[2].ns, SoundOutput::kNeverHeard);
    EXPECT_EQ(reports[3].ns, SoundOutput::kNeverHeard);
    EXPECT_FALSE(output.sounding());

    // What is written after the stop plays.
    const auto c = makeBuffer(4, 500, BufferRole::Character, 4000);
    write(c);
    run(1000);
    // A write after the drop starts normally.
    EXPECT_EQ(reports.back().kind, 'S');
    EXPECT_EQ(reports.back().serial, 4u);
}

}  // namespace
}  // namespace velumi
