// The audio decoder on synthetic tone/silence sequences: the envelope, the
// learned dot/dash/gap rules and their edges, dropouts, the band-pass filter,
// the level meters and the capture gate; the Auto front end on a noisy
// keyed sine.

#include "monitor/AudioDecoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "monitor/AudioBandPass.h"
#include "monitor/AutoToneDetector.h"
#include "monitor/CharacterOutput.h"
#include "monitor/MonitorText.h"
#include "morse/MorseTables.h"

namespace velumi {
namespace {

constexpr std::int64_t kWindow = AudioDecoder::kEnvelopeFrames;

// Interleaved 8-bit stereo frames. A "tone" here is a square wave of constant
// deviation 100 on the chosen channel, so the envelope is 100 from the first
// tone frame and falls below the threshold when the 30-frame window holds
// only silence: the decoder measures a tone of L frames as L + 29 samples and
// the silence after it as G - 29.
struct Keying {
    std::vector<std::uint8_t> frames;
    AudioChannel channel = AudioChannel::Left;

    Keying& tone(std::int64_t count) {
        for (std::int64_t k = 0; k < count; ++k) push(k % 2 ? 228 : 28);
        return *this;
    }
    Keying& silence(std::int64_t count) {
        for (std::int64_t k = 0; k < count; ++k) push(128);
        return *this;
    }
    // A tone the decoder measures as `s` samples, with the silence that ends it.
    Keying& mark(std::int64_t s) { return tone(s - (kWindow - 1)).silence(kWindow); }
    // After mark(): the rest of a gap the decoder measures as `g` samples.
    Keying& gap(std::int64_t g) { return silence(g - 1); }

private:
    void push(std::uint8_t v) {
        frames.push_back(channel == AudioChannel::Left ? v : 128);
        frames.push_back(channel == AudioChannel::Right ? v : 128);
    }
};

struct DecoderRig {
    MorseTable table;
    MonitorTextBuffer monitor;
    CharacterOutput output{table, nullptr, monitor};
    AudioDecoder decoder{output, monitor};

    DecoderRig() {
        decoder.restart();
        Keying lead;
        lead.silence(500);
        feed(lead);
    }
    // Feeds in capture-buffer sized blocks, the last one short.
    void feed(Keying& k) {
        for (std::size_t f = 0; f < k.frames.size() / 2; f += AudioDecoder::kBlockFrames) {
            const std::size_t count = std::min(AudioDecoder::kBlockFrames, k.frames.size() / 2 - f);
            decoder.decode(k.frames.data() + 2 * f, count);
        }
        k.frames.clear();
    }
};

TEST(AudioDecoder, ClassifiesTonesAndGapsLikeThePanel) {
    struct Case {
        const char* name;
        std::vector<std::pair<char, std::int64_t>> steps;  // 'm' mark, 'g' gap, 's' plain silence
        std::string text;
        std::string echo;
    };
    const Case cases[] = {
        {"a dot, then a word pause", {{'m', 330}, {'s', 3000}}, "E ", ". "},
        {"A: dot then dash", {{'m', 330}, {'g', 330}, {'m', 990}, {'s', 4000}}, "A ", ".- "},
        {"first tone a dash: a dot until the short gap turns it",
         {{'m', 990}, {'g', 330}, {'m', 330}, {'s', 4000}}, "N ", "-. "},
        {"every sign so far becomes a dash",
         {{'m', 990}, {'g', 800}, {'m', 990}, {'g', 330}, {'m', 990}, {'s', 5000}}, "O ", "--- "},
        {"gap of exactly 2i continues the character", {{'m', 330}, {'g', 660}, {'m', 330}, {'s', 4000}}, "I ", ".. "},
        {"one sample more ends it", {{'m', 330}, {'g', 661}, {'m', 330}, {'s', 4000}}, "EE ", ". . "},
        {"dropout: a 10 ms hole in the dash of A loses the character, then E decodes",
         {{'m', 330}, {'g', 330}, {'m', 700}, {'g', 110 - (kWindow - 1)}, {'m', 700}, {'s', 6000},
          {'m', 330}, {'s', 4000}},
         "E ", ".-. "},
        {"a tone shorter than 15 ms is a dropout", {{'m', 330}, {'g', 330}, {'m', 164}, {'s', 4000}}, "", "."},
        {"a tone of 165 samples counts", {{'m', 330}, {'g', 330}, {'m', 165}, {'s', 4000}}, "I ", ".. "},
        {"unknown signs show in brackets",
         {{'m', 330}, {'g', 330}, {'m', 330}, {'g', 330}, {'m', 330}, {'g', 330}, {'m', 330}, {'g', 330},
          {'m', 330}, {'g', 330}, {'m', 330}, {'g', 330}, {'m', 330}, {'s', 6000}},
         "[.......] ", "....... "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecoderRig rig;
        Keying k;
        for (const auto& [kind, length] : c.steps) {
            if (kind == 'm') k.mark(length);
            if (kind == 'g') k.gap(length);
            if (kind == 's') k.silence(length);
        }
        rig.feed(k);
        EXPECT_EQ(rig.monitor.text(), c.text);
        EXPECT_EQ(rig.monitor.echoLine(), c.echo);
    }
}

TEST(AudioDecoder, LearnsFromTheFirstToneAndRelearnsAtTheShortGap) {
    DecoderRig rig;
    Keying k;
    k.mark(990);
    rig.feed(k);
    // Nothing learned yet: the dash is taken as a dot, t = 3p.
    EXPECT_EQ(rig.decoder.elementString(), ".");
    EXPECT_EQ(rig.decoder.estimates().dot, 990);
    EXPECT_EQ(rig.decoder.estimates().dash, 2970);
    EXPECT_EQ(rig.decoder.estimates().gap, 990);
    EXPECT_EQ(rig.monitor.debugLine(), " p=990  t=2970  i=990  C=.");

    k.gap(330).tone(1);
    rig.feed(k);
    EXPECT_EQ(rig.decoder.elementString(), "-");
    EXPECT_EQ(rig.monitor.echoLine(), "-");
    EXPECT_EQ(rig.decoder.estimates().dot, 330);
    EXPECT_EQ(rig.decoder.estimates().dash, 990);
    EXPECT_EQ(rig.decoder.estimates().gap, 330);

    // A later dash averages into t and keeps p at least t/4; the gap moves i
    // half way, never below p.
    k.tone(1001 - kWindow).silence(kWindow);  // with the frame already fed, a mark of 1001
    rig.feed(k);
    EXPECT_EQ(rig.decoder.elementString(), "--");
    EXPECT_EQ(rig.decoder.estimates().dash, 996);  // Round((990 + 1001) / 2) = Round(995.5), halves to even
    EXPECT_EQ(rig.decoder.estimates().dot, 330);
    k.gap(400).tone(1);
    rig.feed(k);
    EXPECT_EQ(rig.decoder.estimates().gap, 365);
}

TEST(AudioDecoder, WordSpaceAfterMoreThanFiveAndAHalfGaps) {
    DecoderRig rig;
    Keying k;
    k.mark(330);  // i = p = 330; the tone end is at the last frame fed
    rig.feed(k);
    k.silence(1815);  // 5.5 i exactly
    rig.feed(k);
    EXPECT_EQ(rig.monitor.text(), "");
    k.silence(1);
    rig.feed(k);
    EXPECT_EQ(rig.monitor.text(), "E ");
    EXPECT_EQ(rig.decoder.estimates().gap, -1);
    // The next character starts afresh: a dash is recognised from p alone.
    k.mark(990).silence(4000);
    rig.feed(k);
    EXPECT_EQ(rig.monitor.text(), "E T ");
}

TEST(AudioDecoder, ThresholdChannelAndCaptureGate) {
    struct Case {
        const char* name;
        AudioChannel toneOn;
        AudioChannel chosen;
        int threshold;
        bool gateOpen;
        std::string text;
        AudioLevelMeters meters;  // after a tone block
    };
    const Case cases[] = {
        {"left tone, left chosen", AudioChannel::Left, AudioChannel::Left, 64, true, "A ", {78, 0}},
        {"right tone, right chosen", AudioChannel::Right, AudioChannel::Right, 64, true, "A ", {0, 78}},
        {"right tone, left chosen", AudioChannel::Right, AudioChannel::Left, 64, true, "", {0, 78}},
        {"threshold at the deviation still hears it", AudioChannel::Left, AudioChannel::Left, 100, true, "A ",
         {78, 0}},
        {"threshold above the deviation", AudioChannel::Left, AudioChannel::Left, 101, true, "", {78, 0}},
        {"capture not open", AudioChannel::Left, AudioChannel::Left, 64, false, "", {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MorseTable table;
        MonitorTextBuffer monitor;
        CharacterOutput output(table, nullptr, monitor);
        AudioDecoder decoder(output, monitor);
        decoder.chooseChannel(c.chosen);
        decoder.setThreshold(c.chosen, c.threshold);
        decoder.restart();
        if (c.gateOpen) decoder.captureOpened();
        Keying k;
        k.channel = c.toneOn;
        k.silence(500).mark(330).gap(330).tone(2000);
        decoder.onCaptureData(k.frames.data(), k.frames.size() / 2);
        EXPECT_EQ(decoder.levelMeters().left, c.meters.left);
        EXPECT_EQ(decoder.levelMeters().right, c.meters.right);
        Keying rest;
        rest.channel = c.toneOn;
        rest.silence(6000);
        decoder.onCaptureData(rest.frames.data(), rest.frames.size() / 2);
        EXPECT_EQ(monitor.text(), c.text);
    }
}

TEST(AudioDecoder, ChoosingAChannelForgetsWhatWasLearned) {
    DecoderRig rig;
    Keying k;
    k.mark(990).silence(6000);
    rig.feed(k);
    EXPECT_EQ(rig.decoder.estimates().dot, 990);
    rig.decoder.restart();  // capture restarts keep p and t
    EXPECT_EQ(rig.decoder.estimates().dot, 990);
    rig.decoder.chooseChannel(AudioChannel::Right);
    EXPECT_EQ(rig.decoder.estimates().dot, -1);
    EXPECT_EQ(rig.decoder.estimates().dash, -1);
    EXPECT_EQ(rig.decoder.activeThreshold(), AudioDecoder::kDefaultThreshold);
    rig.decoder.setThreshold(AudioChannel::Left, 20);
    EXPECT_EQ(rig.decoder.activeThreshold(), AudioDecoder::kDefaultThreshold);
    rig.decoder.setThreshold(AudioChannel::Right, 500);
    EXPECT_EQ(rig.decoder.activeThreshold(), 127);
}

TEST(AudioDecoder, AToneAlreadyPresentAtTheStartIsIgnoredUntilItEnds) {
    MorseTable table;
    MonitorTextBuffer monitor;
    CharacterOutput output(table, nullptr, monitor);
    AudioDecoder decoder(output, monitor);
    decoder.restart();
    Keying k;
    k.tone(400).silence(400).mark(330).silence(4000);
    decoder.decode(k.frames.data(), k.frames.size() / 2);
    EXPECT_EQ(monitor.text(), "E ");
}

TEST(AudioDecoder, CaptureFailuresGiveTheirMessagesAndStopDecoding) {
    struct Case {
        CaptureStep step;
        const char* message;
    };
    const Case cases[] = {
        {CaptureStep::Open, "Err 4 : Can't open the sound card !"},
        {CaptureStep::PrepareBuffer1, "Err 4 : Prepare HdrIn1"},
        {CaptureStep::AddBuffer1, "Err 4 : Add buffer1"},
        {CaptureStep::Start, "Err 4 : WaveInStart"},
        {CaptureStep::PrepareBuffer2, "Err 4 : Prepare Hdr2"},
        {CaptureStep::AddBuffer2, "Err 4 : Add buffer2"},
        {CaptureStep::PrepareBuffer3, "Err 4 : Prepare Hdr3"},
        {CaptureStep::AddBuffer3, "Err 4 : Add buffer3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        DecoderRig rig;
        rig.decoder.captureOpened();
        EXPECT_EQ(rig.decoder.captureFailed(4, c.step), c.message);
        EXPECT_TRUE(rig.decoder.errorPanelShown());
        EXPECT_FALSE(rig.decoder.captureOpen());
        rig.decoder.captureOpened();  // a late open notification changes nothing while the panel shows
        Keying k;
        k.mark(330).silence(4000);
        rig.decoder.onCaptureData(k.frames.data(), k.frames.size() / 2);
        EXPECT_EQ(rig.monitor.text(), "");
        rig.decoder.captureStarted();
        rig.decoder.onCaptureData(k.frames.data(), k.frames.size() / 2);
        EXPECT_EQ(rig.monitor.text(), "E ");
    }
    EXPECT_EQ(requeueErrorMessage(11, 3), "Err 11 : Add buffer3");
    EXPECT_EQ(audioGroupCaption(true, 800, 100), "Audio decoding / fc=800Hz / bw=100Hz");
    EXPECT_EQ(audioGroupCaption(false, 800, 100), "Audio decoding");
}

// ---------------------------------------------------------------------------
// Band-pass filter

TEST(AudioBandPass, CoefficientsAt800HzAnd100Hz) {
    // omega = 2 pi 800 / 11025, Q = 8, beta = (1 - tan(omega/16)) / (2 (1 + tan(omega/16))).
    const BiquadCoefficients c = bandPassCoefficients(800, 100);
    EXPECT_NEAR(static_cast<double>(c.b0), 0.027712986319137267, 1e-13);
    EXPECT_EQ(c.b1, 0.0L);
    EXPECT_NEAR(static_cast<double>(c.b2), -0.027712986319137267, 1e-13);
    EXPECT_NEAR(static_cast<double>(c.a1), -1.7459457756240504, 1e-13);
    EXPECT_NEAR(static_cast<double>(c.a2), 0.9445740273617255, 1e-13);
}

double gainThroughFilter(double toneHz, int centerHz, int bandwidthHz) {
    const BiquadCoefficients c = bandPassCoefficients(centerHz, bandwidthHz);
    BiquadState state;
    std::vector<std::uint8_t> samples(11025 * 2);
    for (std::size_t f = 0; f < samples.size() / 2; ++f) {
        samples[2 * f] = static_cast<std::uint8_t>(
            std::lround(128.0 + 100.0 * std::sin(2.0 * std::numbers::pi * toneHz * f / 11025.0)));
        samples[2 * f + 1] = 7;  // the other channel is left alone
    }
    filterUnsigned8(c, state, samples.data(), samples.size() / 2, 2);
    int peak = 0;
    for (std::size_t f = samples.size() / 4; f < samples.size() / 2; ++f) {
        peak = std::max(peak, std::abs(samples[2 * f] - 128));
        EXPECT_EQ(samples[2 * f + 1], 7);
    }
    return peak / 100.0;
}

TEST(AudioBandPass, PassesTheCentreAndCutsFarTones) {
    struct Case {
        double toneHz;
        double low, high;
    };
    const Case cases[] = {
        {800, 0.97, 1.02},  // centre: unity gain (8-bit rounding aside)
        {750, 0.62, 0.80},  // about the band edge
        {1200, 0.0, 0.2},
        {400, 0.0, 0.15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toneHz);
        const double gain = gainThroughFilter(c.toneHz, 800, 100);
        EXPECT_GE(gain, c.low);
        EXPECT_LE(gain, c.high);
    }
}

TEST(AudioDecoder, FilterSettingsStayInRangeAndFollowTheKeys) {
    DecoderRig rig;
    rig.decoder.setFilter(1495, 380);
    EXPECT_EQ(rig.decoder.filterCenterHz(), 1495);
    rig.decoder.stepFilter(+1, +1);
    EXPECT_EQ(rig.decoder.filterCenterHz(), 1500);
    EXPECT_EQ(rig.decoder.filterBandwidthHz(), 400);
    rig.decoder.setFilter(800, 100);
    rig.decoder.stepFilter(-1, -1);
    EXPECT_EQ(rig.decoder.filterCenterHz(), 790);
    EXPECT_EQ(rig.decoder.filterBandwidthHz(), 50);
    rig.decoder.stepFilter(-100, -1);
    EXPECT_EQ(rig.decoder.filterCenterHz(), 500);
    EXPECT_EQ(rig.decoder.filterBandwidthHz(), 50);
    const BiquadCoefficients expected = bandPassCoefficients(500, 50);
    EXPECT_EQ(rig.decoder.filterCoefficients().a1, expected.a1);
}

// ---------------------------------------------------------------------------
// Auto front end

// A keyed sine with raised-cosine edges at `wpm`, white noise of `snrDb`
// measured in 2.5 kHz, as 8-bit stereo on the left channel.
std::vector<std::uint8_t> keyedSine(const std::string& signs, int wpm, double toneHz, double snrDb, unsigned seed) {
    const double dot = 1.2 / wpm * 11025.0;
    std::vector<double> level;
    auto add = [&](double units, bool on) {
        for (int k = 0; k < static_cast<int>(std::lround(units * dot)); ++k) level.push_back(on ? 1.0 : 0.0);
    };
    add(4, false);
    for (char s : signs) {
        if (s == '.') add(1, true), add(1, false);
        if (s == '-') add(3, true), add(1, false);
        if (s == ' ') add(2, false);  // character gap: 1 + 2
        if (s == '/') add(6, false);  // word gap: 1 + 6
    }
    add(20, false);
    const double amplitude = 0.3;
    // Noise power in 2.5 kHz = signal power / SNR; white over 0..5512 Hz.
    const double signalPower = amplitude * amplitude / 2.0;
    const double noiseSigma = std::sqrt(signalPower / std::pow(10.0, snrDb / 10.0) * (5512.5 / 2500.0));
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, noiseSigma);
    std::vector<std::uint8_t> frames(level.size() * 2);
    double shaped = 0;
    for (std::size_t n = 0; n < level.size(); ++n) {
        shaped += (level[n] - shaped) * 0.2;  // soft edges, no clicks
        const double x = amplitude * shaped * std::sin(2.0 * std::numbers::pi * toneHz * n / 11025.0) + noise(rng);
        frames[2 * n] = static_cast<std::uint8_t>(std::clamp(std::lround(128.0 + 127.0 * x), 0L, 255L));
        frames[2 * n + 1] = 128;
    }
    return frames;
}

TEST(AudioDecoderAuto, FindsTheToneAndDecodesThroughNoise) {
    // PARIS PARIS at 20 wpm on 1130 Hz, 6 dB SNR in 2.5 kHz: the envelope at
    // any threshold sees noise everywhere; Auto finds the tone and reads it.
    const std::string paris = ".--. .- .-. .. .../.--. .- .-. .. ...";
    struct Case {
        double snrDb;
        bool autoOn;
        bool decoded;
    };
    const Case cases[] = {{60, true, true}, {6, true, true}, {6, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.snrDb) + (c.autoOn ? " auto" : " envelope"));
        std::vector<std::uint8_t> frames = keyedSine(paris, 20, 1130, c.snrDb, 5);
        MorseTable table;
        MonitorTextBuffer monitor;
        CharacterOutput output(table, nullptr, monitor);
        AudioDecoder decoder(output, monitor);
        decoder.setThreshold(AudioChannel::Left, 20);
        decoder.setAutoFrontEnd(c.autoOn);
        decoder.restart();
        for (std::size_t f = 0; f < frames.size() / 2; f += AudioDecoder::kBlockFrames)
            decoder.decode(frames.data() + 2 * f, std::min(AudioDecoder::kBlockFrames, frames.size() / 2 - f));
        decoder.finishWithSilence();
        if (c.autoOn) {
            EXPECT_NEAR(decoder.autoToneHz(), 1130.0, 5.0);
        }
        EXPECT_EQ(monitor.text() == "PARIS PARIS ", c.decoded) << monitor.text();
    }
}

TEST(AudioDecoderAuto, SilenceAndPureNoiseGiveNoTone) {
    AutoToneDetector detector;
    std::mt19937 rng(3);
    std::normal_distribution<float> noise(0.0f, 0.1f);
    int edges = 0;
    for (int n = 0; n < 11025 * 3; ++n) edges += detector.push(n < 11025 ? 0.0f : noise(rng)).edge ? 1 : 0;
    EXPECT_EQ(edges, 0);
}

}  // namespace
}  // namespace velumi
