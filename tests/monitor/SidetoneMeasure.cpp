/*
 * Drives a real SDL sound output's keyed sidetone with timed key or paddle events, records what
 * the device plays through ClockedCapture, and turns the recorded 800 Hz tone edges into latency,
 * length and decoding figures. measureSidetone opens the output and wires EngineKeyedSidetone to a
 * Reports listener, which counts events and forwards keyer reports through KeyerDecoderLink into
 * KeyingDecoder. It then starts capture, keys the text and stops capture before analysing.
 * Straight-key runs feed the decoder afterwards from the heard edges, while paddle runs decode
 * live and add a held-paddle phase for decision lead. A setup or count mismatch returns early
 * through failed() with problem set.
 */
#include "monitor/SidetoneMeasure.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "audio/device/SdlSoundOutput.h"
#include "audio/support/ClockedCapture.h"
#include "audio/support/ToneEdges.h"
#include "monitor/CharacterOutput.h"
#include "monitor/KeyerDecoderLink.h"
#include "monitor/KeyingDecoder.h"
#include "monitor/MonitorText.h"
#include "monitor/device/EngineKeyedSidetone.h"
#include "morse/MorseTables.h"
#include "morse/Timing.h"

namespace velumi::testing {

namespace {

constexpr double kRate = 22050;
// At 22050 frames per second, 25 frames is about 1.134 ms, which is subtracted from each detected
// edge to reach the ramp's first frame.
constexpr double kHalfRampNs = 25 * 1e9 / kRate;  // a detected edge lies 25 frames inside the ramp
constexpr int kPitchHz = 800;

// Monotonic steady_clock time in nanoseconds; every event time handed to the sidetone or decoder
// is this divided by 1000, in microseconds.
std::int64_t nowNs() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// Waits on the event loop until `deadlineNs` with millisecond steps, so the
// keying keeps to about a millisecond.
void waitUntil(std::int64_t deadlineNs) {
    while (true) {
        const std::int64_t left = deadlineNs - nowNs();
        if (left <= 0) return;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        // Sleeps 0.5 ms only while more than 1.5 ms remain, so the last stretch before the
        // deadline is spun through processEvents alone.
        if (left > 1500000) QThread::usleep(500);
    }
}

// Listener given to the sidetone: forwards queued elements and idle reports to the decoder link
// while counting them, and keeps the heard tone on and off times and the last failure text for the
// analysis.
class Reports : public KeyedSidetoneListener {
public:
    explicit Reports(PaddleKeyerListener& link) : link_(link) {}
    void elementQueued(PaddleElement e) override {
        link_.elementQueued(e);
        ++elements;
    }
    void keyerIdle(KeyTimeUs heardUs) override {
        link_.queueEmpty(heardUs);
        ++idles;
    }
    // On and off times go to separate vectors; index i of each belongs to press i once their sizes
    // are checked against the presses.
    void toneHeard(bool on, KeyTimeUs heardUs) override { (on ? onUs : offUs).push_back(heardUs); }
    void sidetoneFailed(const char* why) override { failure = why; }

    PaddleKeyerListener& link_;
    int elements = 0, idles = 0;
    std::vector<KeyTimeUs> onUs, offUs;
    std::string failure;
};

// A run carrying only the problem and, when already known, the decoded text; every measurement
// vector stays empty.
SidetoneRun failed(std::string why, std::string decoded = {}) {
    SidetoneRun run;
    run.problem = std::move(why);
    run.decoded = std::move(decoded);
    return run;
}

}  // namespace

// Sorts its own copy, then takes rank ceil(p/100·n), clamped to 1..n. Example: {5,1,3,2} at p=50
// sorts to {1,2,3,5}, rank 2, result 2; p=0 clamps to rank 1, the minimum. Empty input gives NaN.
double percentile(std::vector<double> values, double p) {
    if (values.empty()) return NAN;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p / 100 * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

SidetoneRun measureSidetone(const SidetoneKeying& keying) {
    SidetoneRun run;
    TimingSettings settings;
    settings.wpm = keying.wpm;
    const PaddleTiming timing = PaddleTiming::from(settings);
    // One dot in ms: 60 ms at 20 wpm.
    const double dotMs = 1200.0 / keying.wpm;

    SdlSoundOutput output;
    // Live buffering is overridden only when at least one setting is given; the one left unset
    // falls back to the output's own constant.
    if (keying.liveCallbackFrames > 0 || keying.liveBufferMs >= 0)
        output.setLiveBuffering(keying.liveCallbackFrames > 0 ? keying.liveCallbackFrames
                                                              : SdlSoundOutput::kLiveCallbackFrames,
                                keying.liveBufferMs >= 0 ? keying.liveBufferMs : SdlSoundOutput::kLiveBufferMs);
    if (output.open(-1) != kSoundOk) return failed("the output did not open");

    MonitorTextBuffer view;
    const MorseTable table;
    CharacterOutput characters(table, nullptr, view);
    KeyingDecoder decoder(characters, view);
    decoder.recomputeThresholds(keying.wpm, settings.weight);
    KeyerDecoderLink link(decoder, timing);
    Reports reports(link);
    EngineKeyedSidetone sidetone(output, [] { return -12; });
    sidetone.setListener(&reports);
    if (!sidetone.start(timing, kPitchHz)) return failed("the sidetone did not start");
    if (!output.liveBufferingActive()) return failed("no live buffering");
    run.callbackFrames = output.callbackFrames();

    ClockedCapture capture;
    if (!capture.start()) return failed("no capture device");
    QTest::qWait(1500);  // both streams running, the output's clock settled
    // Baseline, so only late callbacks during the keying are counted.
    const std::int64_t lateBefore = output.lateCallbacks();

    std::vector<std::int64_t> downNs, upNs;
    std::vector<int> keyedFrames;
    std::int64_t t = nowNs();
    // Dots to nanoseconds: at 20 wpm gapOf(3) is 180,000,000 ns.
    const auto gapOf = [&](double dots) { return static_cast<std::int64_t>(dots * dotMs * 1e6); };
    for (int r = 0; r < keying.repeats; ++r) {
        for (char c : keying.text) {
            // Straight key: 1 dot after the last element, plus 2 after the character, plus these 4
            // make a 7-dot word gap.
            if (c == ' ') {
                t += gapOf(4);
                continue;
            }
            for (char sign : BuiltInMorseTable::code(static_cast<unsigned char>(c))) {
                waitUntil(t);
                if (keying.paddle) {
                    const PaddleElement e = sign == '.' ? PaddleElement::Dot : PaddleElement::Dash;
                    // The element count before the press shows when the keyer has queued this
                    // press's element.
                    const int elementsBefore = reports.elements;
                    downNs.push_back(nowNs());
                    // Lets the decoder act on time up to the press, then stops its character-gap
                    // timer before the keyer reports the new element.
                    decoder.poll(downNs.back() / 1000);
                    decoder.stopCharacterGapTimer();
                    sidetone.paddlePressed(e, PaddleInput::Mouse, downNs.back() / 1000);
                    // A 10 ms tap: the keyer plays one element, whose length comes from the timing
                    // and not from how long the paddle is held.
                    waitUntil(nowNs() + 10000000);
                    sidetone.paddleReleased(e, PaddleInput::Mouse);
                    keyedFrames.push_back(timing.toneFrames(e));
                    // Waits up to 3 s for the element to be queued and the keyer to go idle, so
                    // each press gives exactly one tone.
                    if (!QTest::qWaitFor([&] { return reports.elements > elementsBefore && !sidetone.keyerBusy(); },
                                         3000))
                        return failed("an element never ended");
                    // The next press comes 0.3 dot after the keyer goes idle.
                    t = nowNs() + gapOf(0.3);
                } else {
                    downNs.push_back(nowNs());
                    sidetone.keyDown(downNs.back() / 1000);
                    // Held for 1 dot or 3 dots of wall time.
                    waitUntil(downNs.back() + gapOf(sign == '.' ? 1 : 3));
                    upNs.push_back(nowNs());
                    sidetone.keyUp(upNs.back() / 1000);
                    // Expected length is the real held time in frames: 60 ms gives 1323 frames.
                    keyedFrames.push_back(static_cast<int>(std::lround((upNs.back() - downNs.back()) * kRate / 1e9)));
                    t = upNs.back() + gapOf(1);
                }
            }
            t += gapOf(2);
        }
    }
    // Lets the last tone reach the sink before late callbacks are read and capture stops.
    QTest::qWait(300);
    run.lateCallbacks = output.lateCallbacks() - lateBefore;
    capture.stop();
    // A decoder time 5 s after the keying, well past any character or word gap at these speeds.
    const std::int64_t endUs = nowNs() / 1000 + 5000000;
    if (keying.paddle) {
        decoder.poll(endUs);
        run.decoded = view.text();
        // A held paddle: every element after the first is decided where the
        // previous space ends. After the recording and the decoded text.
        const auto connection = QObject::connect(&output, &EngineSoundOutput::keyerElementStarted,
                                                 [&](char, qint64 heardNs) {
            // The element just reported is the one decided last.
            const std::int64_t frame = output.mixStats().keyerDecisionFrame.load(std::memory_order_acquire);
            std::int64_t frameNs = 0;
            // Counts a lead only when the last decision frame is heard exactly when this element
            // starts, so decision and element belong together.
            if (output.heardNsOfStreamFrame(frame, frameNs) && frameNs == heardNs)
                run.decisionLeadMs.push_back(
                    double(heardNs - output.mixStats().keyerDecisionNs.load(std::memory_order_relaxed)) / 1e6);
        });
        // Holding a dot for 40 dots makes the keyer repeat dots, each decided at the end of the
        // previous space.
        sidetone.paddlePressed(PaddleElement::Dot, PaddleInput::Mouse, nowNs() / 1000);
        QTest::qWait(static_cast<int>(40 * dotMs));
        sidetone.paddleReleased(PaddleElement::Dot, PaddleInput::Mouse);
        const bool stopped = QTest::qWaitFor([&] { return !sidetone.keyerBusy(); }, 2000);
        QObject::disconnect(connection);
        if (!stopped) return failed("the held paddle's keyer never stopped", run.decoded);
        // The first dot is started by the press, not decided at the end of a space, so its lead is
        // dropped.
        if (!run.decisionLeadMs.empty()) run.decisionLeadMs.erase(run.decisionLeadMs.begin());
    }
    sidetone.stop();
    // A failure reported at any point voids the whole run.
    if (!reports.failure.empty()) return failed("sidetone failed: " + reports.failure);

    if (!keying.paddle) {
        // The decoder as the monitoring panel feeds it: the heard tone edges.
        if (reports.onUs.size() != downNs.size() || reports.offUs.size() != downNs.size())
            return failed(std::to_string(reports.onUs.size()) + " tones heard for " +
                               std::to_string(downNs.size()) + " presses");
        // Presses and heard edges pair up by index, as the size check above requires.
        for (std::size_t i = 0; i < downNs.size(); ++i) {
            decoder.keyDown(reports.onUs[i]);
            decoder.keyUp(reports.offUs[i]);
        }
        decoder.poll(endUs);
        run.decoded = view.text();
    }

    // A tone broken by a gap far shorter than any keyed silence is one
    // tone that the device let run dry for a moment.
    std::vector<ToneSpan> tones;
    std::vector<bool> broken;
    for (const ToneSpan& tone : detectTones(capture.samples(), kPitchHz)) {
        // A gap under 0.4 dot merges into the previous tone: at 20 wpm that is 0.4·60·22050/1000 ≈
        // 529 frames. The place text gives the earlier piece's length in ms.
        if (!tones.empty() && tone.start - tones.back().end < 0.4 * dotMs * kRate / 1000) {
            run.dropoutPlaces += " tone " + std::to_string(tones.size()) + " at +" +
                                 std::to_string(std::lround((tones.back().end - tones.back().start) * 1000 / kRate)) + " ms";
            tones.back().end = tone.end;
            broken.back() = true;
            ++run.dropouts;
        } else {
            tones.push_back(tone);
            broken.push_back(false);
        }
    }
    // The failure lists each tone as start+length in frames, so stray or missing tones can be
    // located.
    if (tones.size() != downNs.size()) {
        std::string spans;
        for (const ToneSpan& tone : tones)
            spans += " " + std::to_string(std::lround(tone.start)) + "+" + std::to_string(std::lround(tone.length()));
        return failed("tones" + spans + ": " + std::to_string(tones.size()) + " tones recorded for " + std::to_string(downNs.size()) +
                           " presses", run.decoded);
    }
    for (std::size_t i = 0; i < tones.size(); ++i) {
        // Sink time of the tone's first frame: the capture's play time of the detected edge, minus
        // the half ramp.
        const double firstFrameNs = capture.playedNs(tones[i].start) - kHalfRampNs;
        run.downMs.push_back((firstFrameNs - static_cast<double>(downNs[i])) / 1e6);
        // The release's first frame: the end edge lies 25 frames into it.
        if (!keying.paddle)
            run.upMs.push_back((capture.playedNs(tones[i].end) - kHalfRampNs - static_cast<double>(upNs[i])) / 1e6);
        // Edges lie 25 frames inside each ramp: a generated element measures
        // 50 frames short, a straight-key tone from press to release.
        if (!broken[i]) run.lengthErrorFrames.push_back(tones[i].length() + (keying.paddle ? 50 : 0) - keyedFrames[i]);
        // Heard time in µs, scaled to ns, minus the recorded first frame, giving ms.
        if (!keying.paddle) run.heardErrorMs.push_back((reports.onUs[i] * 1e3 - firstFrameNs) / 1e6);
    }
    return run;
}

}  // namespace velumi::testing
