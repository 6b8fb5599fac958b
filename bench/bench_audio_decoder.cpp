// Cost of the audio decoder: per 1110-frame capture block (the sound card
// delivers one every ~100.7 ms) with the envelope, the envelope behind the
// band-pass filter, and Auto; and per WAV file as velumi-cli decode runs it
// (parse, resample 22050 -> 11025 Hz, convert to 8 bits, decode), reported as
// seconds of sound decoded per second ("x_realtime").
//
// The signal: "PARIS " keyed at 20 wpm on an 800 Hz sine at -12 dB with a
// little noise, 60 s, 16-bit stereo at 22050 Hz (the render format).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "monitor/AudioDecoder.h"
#include "monitor/CaptureFormat.h"
#include "monitor/CharacterOutput.h"
#include "monitor/MonitorText.h"
#include "morse/MorseTables.h"

namespace {

using namespace velumi;

// The render format's sample rate; at 60 s the signal holds 1,323,000 frames.
constexpr int kRate = 22050;
constexpr double kSeconds = 60.0;

// Writes the value little-endian, low byte first, as the WAV header and samples need; only the low
// 16 bits of v are kept.
void put16(std::vector<std::uint8_t>& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// Built once on first call and shared by both benchmarks, so the minute of audio is rendered
// outside the timed loops.
const std::vector<std::uint8_t>& renderedWav() {
    static const std::vector<std::uint8_t> wav = [] {
        const std::string signs = ".--. .- .-. .. .../";
        // Dot length in frames: 1.2 / 20 wpm = 60 ms, times 22050 Hz = 1323 frames.
        const double dot = 1.2 / 20 * kRate;
        std::vector<float> keyed;
        const auto total = static_cast<std::size_t>(kSeconds * kRate);
        auto add = [&](double units, float on) { keyed.insert(keyed.end(), std::lround(units * dot), on); };
        // Each sign already ends in a one-dot gap, so the extra 2 units after a letter make a
        // 3-unit letter gap and the extra 6 after the last letter make a 7-unit word gap; whole
        // words are appended until the total is reached, and the resize then cuts the last one.
        while (keyed.size() < total) {
            for (char s : signs) {
                if (s == '.') add(1, 1), add(1, 0);
                if (s == '-') add(3, 1), add(1, 0);
                if (s == ' ') add(2, 0);
                if (s == '/') add(6, 0);
            }
        }
        keyed.resize(total);
        std::mt19937 rng(1);
        std::normal_distribution<double> noise(0.0, 0.01);
        std::vector<std::uint8_t> b;
        // The empty tag stands where the RIFF size goes: 36 header bytes plus 4 data bytes per
        // stereo 16-bit frame.
        for (const char* tag : {"RIFF", "", "WAVE", "fmt "}) {
            if (*tag) b.insert(b.end(), tag, tag + 4);
            else put32(b, static_cast<std::uint32_t>(36 + total * 4));
        }
        // fmt chunk: 16 bytes, PCM, 2 channels, rate, byte rate rate × 4, block align 4, 16 bits.
        put32(b, 16);
        put16(b, 1);
        put16(b, 2);
        put32(b, kRate);
        put32(b, kRate * 4);
        put16(b, 4);
        put16(b, 16);
        b.insert(b.end(), {'d', 'a', 't', 'a'});
        put32(b, static_cast<std::uint32_t>(total * 4));
        for (std::size_t n = 0; n < total; ++n) {
            // An amplitude of 0.25 is about -12 dB; the noise has a standard deviation of 0.01 of
            // full scale.
            const double x = 0.25 * keyed[n] * std::sin(2.0 * std::numbers::pi * 800.0 * n / kRate) + noise(rng);
            // Goes through int16 so negative samples keep their two's-complement bits; the same
            // value feeds both channels.
            const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(x * 32767)));
            put16(b, v);
            put16(b, v);
        }
        return b;
    }();
    return wav;
}

enum FrontEnd { Envelope = 0, Filtered = 1, Auto = 2 };

struct Rig {
    MorseTable table;
    MonitorTextBuffer monitor;
    CharacterOutput output{table, nullptr, monitor};
    AudioDecoder decoder{output, monitor};

    // The filter and Auto flags are set apart, so Envelope leaves both off; restart comes after
    // the settings.
    explicit Rig(int frontEnd) {
        decoder.setThreshold(AudioChannel::Left, 20);
        decoder.setFilterActive(frontEnd == Filtered);
        decoder.setAutoFrontEnd(frontEnd == Auto);
        decoder.restart();
    }
};

void BM_DecodeCaptureBlock(benchmark::State& state) {
    std::vector<std::uint8_t> frames;
    std::string error;
    if (!wavToCaptureFrames(renderedWav(), frames, error)) state.SkipWithError(error.c_str());
    Rig rig(static_cast<int>(state.range(0)));
    // Two bytes per frame after conversion; only whole blocks are cycled, and a trailing partial
    // block is never used.
    const std::size_t blocks = frames.size() / 2 / AudioDecoder::kBlockFrames;
    std::vector<std::uint8_t> block(2 * AudioDecoder::kBlockFrames);
    std::size_t next = 0;
    for (auto _ : state) {
        // A fresh copy: the filter works in place, as on the capture buffer.
        std::memcpy(block.data(), frames.data() + next * block.size(), block.size());
        rig.decoder.decode(block.data(), AudioDecoder::kBlockFrames);
        benchmark::DoNotOptimize(rig.decoder.levelMeters());
        // After the last block the decoder wraps to the first, and the monitor is cleared so the
        // decoded text does not keep growing across iterations.
        if (++next == blocks) {
            next = 0;
            rig.monitor.clear();
        }
    }
    state.counters["blocks_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeCaptureBlock)->Arg(Envelope)->Arg(Filtered)->Arg(Auto)->Unit(benchmark::kMicrosecond);

void BM_DecodeWavFile(benchmark::State& state) {
    const std::vector<std::uint8_t>& wav = renderedWav();
    std::string text;
    for (auto _ : state) {
        std::vector<std::uint8_t> frames;
        std::string error;
        wavToCaptureFrames(wav, frames, error);
        // A new Rig for each iteration, so every file decode starts from a restarted decoder and
        // an empty monitor.
        Rig rig(static_cast<int>(state.range(0)));
        // The last block is shorter when the frame count is not a multiple of kBlockFrames.
        for (std::size_t f = 0; f < frames.size() / 2; f += AudioDecoder::kBlockFrames)
            rig.decoder.decode(frames.data() + 2 * f, std::min(AudioDecoder::kBlockFrames, frames.size() / 2 - f));
        rig.decoder.finishWithSilence();
        text = rig.monitor.text();
        benchmark::DoNotOptimize(text);
    }
    // Each iteration decodes 60 s of sound; as a rate, 100 iterations in 2 s report 3000.
    state.counters["x_realtime"] =
        benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(text.substr(0, 18));
}
BENCHMARK(BM_DecodeWavFile)->Arg(Envelope)->Arg(Filtered)->Arg(Auto)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
