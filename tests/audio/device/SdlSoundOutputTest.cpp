// The real output's device handling and reporting against a running sound
// server (. .ci/start-pulseaudio); skips when none answers.

#include "audio/device/SdlSoundOutput.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>

#include "audio/support/QtTestApp.h"
#include "audio/support/SinkCapture.h"
#include "morse/Timing.h"

namespace velumi {
namespace {

// Two int16 samples per frame, all zero, so the buffer plays silence; 3000 frames give 6000
// samples. Only the serial matters here, since it is what bufferDone reports back.
SoundBufferPtr makeBuffer(std::uint64_t serial, int frames) {
    auto buffer = std::make_shared<SoundBuffer>();
    buffer->samples.assign(2 * static_cast<size_t>(frames), 0);
    buffer->serial = serial;
    return buffer;
}

class SdlSoundOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::qtTestApp();
        QString why;
        // GTEST_SKIP in SetUp skips the test body too, so no test below runs without a server; why
        // carries the reason into the skip message.
        if (!testing::soundServerReachable(&why)) GTEST_SKIP() << why.toStdString();
        // Serials are appended in the order the event loop delivers bufferDone, so tests compare
        // this vector with the write order.
        QObject::connect(&output, &SoundOutput::bufferDone,
                         [this](const SoundBufferPtr& buffer) { reported.push_back(buffer->serial); });
    }

    SdlSoundOutput output;
    std::vector<std::uint64_t> reported;
};

TEST_F(SdlSoundOutputTest, OpensTheDefaultDeviceAnnouncesItAndRefusesUnknownDevices) {
    const QStringList names = output.deviceNames();
    ASSERT_FALSE(names.isEmpty());
    int opened = 0;
    QObject::connect(&output, &SoundOutput::opened, [&] { ++opened; });

    // Index -1 asks for the default device; the opened() count is read right after to prove the
    // signal is queued, and qWaitFor then runs the event loop until it lands.
    ASSERT_EQ(output.open(-1), kSoundOk);
    EXPECT_EQ(opened, 0) << "opened() must come through the event loop";
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened == 1; }, 2000));
    // The completion lead is not fixed: it is derived from the callback period the device ended up
    // with.
    EXPECT_EQ(output.completionLeadFrames(), SdlSoundOutput::leadFramesFor(output.callbackFrames()));

    // names.size() is one past the last valid index and -2 lies below the -1 default, so the
    // refused indices sit on both sides of the valid range.
    EXPECT_EQ(output.open(static_cast<int>(names.size())), kSoundBadDevice);
    EXPECT_EQ(output.open(-2), kSoundBadDevice);
    EXPECT_TRUE(output.isOpen()) << "a refused index must not close the open device";
    ASSERT_EQ(output.open(0), kSoundOk);  // reopening another device

    quint32 volume = 0;
    // The value read back must match the one set, bit for bit.
    EXPECT_EQ(output.setVolume(0x80004000u), kSoundOk);
    EXPECT_EQ(output.volume(volume), kSoundOk);
    EXPECT_EQ(volume, 0x80004000u);
}

TEST_F(SdlSoundOutputTest, ReportsInWriteOrderAndReleasesEveryBuffer) {
    ASSERT_EQ(output.open(-1), kSoundOk);
    std::vector<SoundBufferPtr> buffers;
    for (std::uint64_t serial = 1; serial <= 4; ++serial) {
        buffers.push_back(makeBuffer(serial, serial == 3 ? 100 : 3000));  // one shorter than the lead
        ASSERT_EQ(output.write(buffers.back()), kSoundOk);
    }
    // Reports come only through the event loop, which qWaitFor runs; the message shows how many
    // arrived if the five seconds run out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reported.size() == 4; }, 5000)) << reported.size() << " reported";
    EXPECT_EQ(reported, (std::vector<std::uint64_t>{1, 2, 3, 4}));
    // A report can come before the buffer is released, so release is waited for separately.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return std::none_of(buffers.begin(), buffers.end(), [&](auto& b) { return output.inUse(*b); }); },
        2000));
    EXPECT_EQ(output.mixStats().lostEvents.load(), 0);
}

TEST_F(SdlSoundOutputTest, ResetDropsAtOnceAndTheNextWritePlays) {
    ASSERT_EQ(output.open(-1), kSoundOk);
    // longOne lasts ten seconds of frames, far beyond any wait here, so it is still playing when
    // reset is called; the 100 ms wait lets playback begin.
    const auto longOne = makeBuffer(1, 10 * kFramesPerSecond), queued = makeBuffer(2, 1000);
    ASSERT_EQ(output.write(longOne), kSoundOk);
    ASSERT_EQ(output.write(queued), kSoundOk);
    QTest::qWait(100);

    QElapsedTimer sinceReset;
    sinceReset.start();
    ASSERT_EQ(output.reset(), kSoundOk);
    const auto next = makeBuffer(3, 1000);
    ASSERT_EQ(output.write(next), kSoundOk);
    // reset() only queues its reports, and next is written before the event loop runs, so nothing
    // can have been reported yet.
    EXPECT_TRUE(reported.empty()) << "reset reported synchronously";
    ASSERT_TRUE(QTest::qWaitFor([&] { return reported.size() == 3; }, 3000));
    // The dropped buffers are reported first in write order, then the buffer written after the
    // reset once it has played.
    EXPECT_EQ(reported, (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !output.inUse(*longOne) && !output.inUse(*next); }, 2000));
    // Under two seconds since the reset shows the ten-second buffer was cut rather than played
    // out.
    EXPECT_LT(sinceReset.elapsed(), 2000) << "the 10 s buffer was not cut";
}

TEST_F(SdlSoundOutputTest, ClosesTheDeviceWhenIdleAndOpensItAgainOnTheNextWrite) {
    // A 200 ms idle timeout keeps the wait for sleep short.
    output.setIdleSleepMs(200);
    ASSERT_EQ(output.open(-1), kSoundOk);
    ASSERT_TRUE(QTest::qWaitFor([&] { return output.asleep(); }, 2000)) << "idle, yet the device stays open";
    EXPECT_TRUE(output.isOpen()) << "asleep is still open for the program";
    // mixCalls counts callbacks; an unchanged count over 100 ms shows the device really stopped
    // calling back while asleep.
    const std::int64_t callsAsleep = output.mixStats().mixCalls.load();
    QTest::qWait(100);
    EXPECT_EQ(output.mixStats().mixCalls.load(), callsAsleep) << "callbacks while asleep";

    const auto buffer = makeBuffer(1, 3000);
    ASSERT_EQ(output.write(buffer), kSoundOk);
    // write() wakes the device synchronously, before any event loop turn.
    EXPECT_FALSE(output.asleep());
    ASSERT_TRUE(QTest::qWaitFor([&] { return reported.size() == 1; }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !output.inUse(*buffer); }, 2000));
    // Once the buffer is reported and released the device is idle again and goes back to sleep.
    EXPECT_TRUE(QTest::qWaitFor([&] { return output.asleep(); }, 2000)) << "asleep again after playing";
    output.close();
    EXPECT_FALSE(output.isOpen());
}

TEST_F(SdlSoundOutputTest, CloseReportsWhatWasStillQueued) {
    ASSERT_EQ(output.open(-1), kSoundOk);
    const auto a = makeBuffer(1, 5 * kFramesPerSecond), b = makeBuffer(2, 1000);
    ASSERT_EQ(output.write(a), kSoundOk);
    ASSERT_EQ(output.write(b), kSoundOk);
    // close() releases both buffers before returning even though a has five seconds left, but
    // their reports still travel through the event loop.
    output.close();
    EXPECT_FALSE(output.inUse(*a) || output.inUse(*b));
    EXPECT_TRUE(QTest::qWaitFor([&] { return reported.size() == 2; }, 1000));
    // A closed output refuses writes with kSoundInvalidHandle, even of a buffer it has just
    // reported.
    EXPECT_EQ(output.write(b), kSoundInvalidHandle);
}


// Live keying (monitoring) runs the device with short periods and a short
// server buffer while nothing written plays; played text gets the normal
// buffering back, and the live one returns once it has been heard.
TEST_F(SdlSoundOutputTest, LiveKeyingUsesTheShortBufferWhileIdleAndTheNormalOneForPlayedText) {
    SdlSoundOutput live;  // made after the application object, for its timers
    ASSERT_EQ(live.open(-1), kSoundOk);
    // The normal period and latency are captured before live keying so the later checks can
    // compare in both directions.
    const int normalPeriod = live.callbackFrames();
    const qint64 normalLatency = live.latencyNs();
    // The switch takes effect inside setLiveKeying: period and latency change before any event
    // loop turn.
    live.setLiveKeying(true);
    ASSERT_TRUE(live.liveBufferingActive());
    EXPECT_EQ(live.callbackFrames(), SdlSoundOutput::kLiveCallbackFrames);
    EXPECT_LT(live.latencyNs(), normalLatency);

    bool ended = false;
    QObject::connect(&live, &SoundOutput::bufferEnded, [&] { ended = true; });
    const SoundBufferPtr text = makeBuffer(1, 2205);
    // Writing text turns live buffering off at once and restores the normal period, so the text
    // plays with normal buffering.
    ASSERT_EQ(live.write(text), kSoundOk);
    EXPECT_FALSE(live.liveBufferingActive());
    EXPECT_EQ(live.callbackFrames(), normalPeriod);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 3000));
    // Once the text has ended, live buffering returns by itself within a second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return live.liveBufferingActive(); }, 1000));
    // Live keying keeps the device awake: the keyed voice needs its callback.
    live.setIdleSleepMs(50);
    // Four times the 50 ms idle timeout passes, yet the device must stay awake under live keying.
    QTest::qWait(200);
    EXPECT_FALSE(live.asleep());

    // Leaving live keying restores the normal period but does not close the device.
    live.setLiveKeying(false);
    EXPECT_FALSE(live.liveBufferingActive());
    EXPECT_TRUE(live.isOpen());
    EXPECT_EQ(live.callbackFrames(), normalPeriod);
}

// A keyed source that sounds an element on every fourth period and keeps
// the keyer busy: poll() and elementDone() run on the audio thread while the
// GUI thread swaps sources, keys and frees them.
class BusySource final : public KeyedSource {
public:
    // The tone holds kKeyedToneFrames samples, each 1000.
    BusySource() : tone_(kKeyedToneFrames, 1000) {}
    const std::int16_t* tone() const override { return tone_.data(); }
    // Every fourth poll starts an element and the others return an empty KeyedElement, so most
    // periods poll without sounding.
    KeyedElement poll(std::int64_t) override {
        return ++polls_ % 4 == 0 ? KeyedElement{'.', 300, 200} : KeyedElement{};
    }
    // Every second completed element chains another one, so the keyer keeps working past the poll
    // that started it.
    KeyedElement elementDone(std::int64_t) override {
        return ++done_ % 2 == 0 ? KeyedElement{'-', 500, 100} : KeyedElement{};
    }

private:
    std::vector<std::int16_t> tone_;
    // Changed only by poll and elementDone, which the class comment places on the audio thread.
    int polls_ = 0, done_ = 0;
};

TEST_F(SdlSoundOutputTest, KeyedSourcesAreSwappedKeyedAndFreedSafelyWhileTheCallbackRuns) {
    SdlSoundOutput live;
    ASSERT_EQ(live.open(-1), kSoundOk);
    live.setLiveKeying(true);
    int toneReports = 0, keyerReports = 0;
    QObject::connect(&live, &EngineSoundOutput::keyedToneHeard, [&](bool, qint64) { ++toneReports; });
    QObject::connect(&live, &EngineSoundOutput::keyerElementStarted, [&](char, qint64) { ++keyerReports; });
    std::vector<std::weak_ptr<KeyedSource>> made;
    // Sixty rounds with waits of 0 to 6 and 0 to 4 ms, so key changes and swaps land at many
    // points relative to the callback; every third round also clears the source.
    for (int i = 0; i < 60; ++i) {
        auto source = std::make_shared<BusySource>();
        // Only a weak pointer is kept; after the move no strong reference stays in the test, so
        // expiry shows the output let go of the source.
        made.push_back(source);
        live.setKeyedSource(std::move(source));
        live.keyDown();
        QTest::qWait(i % 7);
        live.keyUp();
        if (i % 3 == 0) live.setKeyedSource(nullptr);
        QTest::qWait(i % 5);
    }
    QTest::qWait(100);
    // Both counts above zero show the callback really sounded tones and ran the keyer while
    // sources were being swapped.
    EXPECT_GT(toneReports, 0);
    EXPECT_GT(keyerReports, 0);
    live.setKeyedSource(nullptr);
    // Every source but the last few is gone already; all are once the
    // callback has run again.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The source is cleared again on every check, and the wait ends only when no source
            // made in the loop is still alive.
            live.setKeyedSource(nullptr);
            return std::none_of(made.begin(), made.end(), [](const auto& w) { return !w.expired(); });
        },
        1000));
    EXPECT_EQ(live.mixStats().lostEvents.load(), 0);
}

}  // namespace
}  // namespace velumi
