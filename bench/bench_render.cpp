// Rendering speed: a 5000-character text at 25 wpm rendered to memory, with
// and without noise, and the cost of rebuilding the tone and noise tables.
// The real-time factor counter is seconds of audio per second of CPU.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "audio/TextRendering.h"
#include "audio/ToneTables.h"

namespace {

using namespace velumi;

std::string sampleText(size_t characters) {
    const std::string words = "CQ CQ DE F5ABC PSE K = THE QUICK BROWN FOX JUMPS OVER 73 ";
    std::string text;
    while (text.size() < characters) text += words;
    text.resize(characters);
    return text;
}

void renderText(benchmark::State& state, bool noise) {
    const std::string text = sampleText(5000);
    MorseTable table;
    TimingSettings timing;
    timing.wpm = 25;
    Synthesizer synth(42);
    // The noise amplitude is set in both variants so the tables are built the same way and only
    // the render flag differs between the two benchmarks.
    synth.params.noiseAmplitude = noiseAmplitudeForSlider(10);
    // The tables are built once, before the loop, so only the rendering is timed.
    synth.buildTables();
    CharacterRenderer renderer(synth);
    RenderFlags flags;
    flags.noise = noise;
    std::vector<std::int16_t> buffer;
    double audioSeconds = 0;
    for (auto _ : state) {
        // A fresh walker on each iteration, because next() returns false once the whole text has
        // been rendered.
        TextRenderingWalker walker(table, text);
        RenderResult result;
        long frames = 0;
        while (walker.next(renderer, synth, timing, flags, buffer, result)) {
            frames += result.frames;
            benchmark::DoNotOptimize(buffer.data());
        }
        audioSeconds += static_cast<double>(frames) / kFramesPerSecond;
    }
    // kIsRate divides the accumulated audio seconds by the elapsed time, so a value of 200 means
    // 200 seconds of audio per second.
    state.counters["realtime_factor"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
}

void BM_RenderText(benchmark::State& state) { renderText(state, false); }
void BM_RenderTextWithNoise(benchmark::State& state) { renderText(state, true); }

void BM_BuildTables(benchmark::State& state) {
    Synthesizer synth(7);
    synth.params.noiseAmplitude = noiseAmplitudeForSlider(5);
    long double f = 800;
    for (auto _ : state) {
        synth.params.frequency = f;
        // Sweeps 800, 810, … up to 1300 Hz, then wraps to 300, so every rebuild sees a new
        // frequency.
        f = f >= 1300 ? 300 : f + 10;  // as drift does, character after character
        synth.buildTables();
        benchmark::DoNotOptimize(synth.tables.tone());
    }
}

void BM_BuildTablesHarmonic(benchmark::State& state) {
    Synthesizer synth(7);
    synth.params.harmonic = true;
    for (auto _ : state) {
        // The frequency never changes here, so this times the cost of the harmonic tables alone.
        synth.buildTables();
        benchmark::DoNotOptimize(synth.tables.tone());
    }
}

}  // namespace

BENCHMARK(BM_RenderText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderTextWithNoise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildTables)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildTablesHarmonic)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
