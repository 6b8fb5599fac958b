// Cost of the keying decoder per key event: a long text keyed at 20 wpm with
// jitter, fed as press and release times, with every character and word
// closed by the gap timer. The monitor is either a plain string (what the
// command-line tool uses) or a view that drops the text, which isolates the
// decoder and the table lookup from string growth. The dual-key keyer is
// measured per element decided.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "monitor/CharacterOutput.h"
#include "monitor/KeyerDecoderLink.h"
#include "monitor/KeyingDecoder.h"
#include "monitor/MonitorText.h"
#include "monitor/PaddleKeyer.h"
#include "morse/MorseTables.h"

namespace {

using namespace velumi;

struct Event {
    bool down;
    KeyTimeUs time;
};

std::vector<Event> keyedText(std::size_t characters) {
    const std::string words = "CQ CQ DE F5ABC PSE K = THE QUICK BROWN FOX JUMPS OVER 73 ";
    std::mt19937 random(1);
    std::uniform_real_distribution<double> spread(0.9, 1.1);
    const double dotMs = 60;
    std::vector<Event> events;
    double t = 0, gap = 0;
    for (std::size_t i = 0; i < characters; ++i) {
        const char c = words[i % words.size()];
        if (c == ' ') {
            gap = 10;
            continue;
        }
        for (char sign : BuiltInMorseTable::code(static_cast<unsigned char>(c))) {
            t += gap * dotMs * spread(random);
            events.push_back({true, static_cast<KeyTimeUs>(t * 1000)});
            t += (sign == '.' ? 1 : 3) * dotMs * spread(random);
            events.push_back({false, static_cast<KeyTimeUs>(t * 1000)});
            gap = 1;
        }
        gap = 3;
    }
    return events;
}

class DroppingView final : public MonitorView {
public:
    void insertText(const std::string& text) override { inserted += text.size(); }
    std::string text() const override { return {}; }
    void eraseLastDecoded() override {}
    void appendEcho(const std::string& signs) override { echoed += signs.size(); }
    std::size_t inserted = 0, echoed = 0;
};

template <class View>
void decodeEvents(benchmark::State& state) {
    const std::vector<Event> events = keyedText(5000);
    MorseTable table;
    for (auto _ : state) {
        View view;
        CharacterOutput output(table, nullptr, view);
        KeyingDecoder decoder(output, view);
        decoder.recomputeThresholds(20, 3);
        for (const Event& e : events) {
            // The GUI timer polls at each deadline before the next event.
            while (const auto deadline = decoder.nextDeadline()) {
                if (*deadline > e.time) break;
                decoder.poll(*deadline);
            }
            if (e.down)
                decoder.keyDown(e.time);
            else
                decoder.keyUp(e.time);
        }
        while (const auto deadline = decoder.nextDeadline()) decoder.poll(*deadline);
        benchmark::DoNotOptimize(view.text());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * events.size()));
    state.counters["events"] = static_cast<double>(events.size());
}

void BM_DecoderPerEvent_StringMonitor(benchmark::State& state) { decodeEvents<MonitorTextBuffer>(state); }
void BM_DecoderPerEvent_NoMonitor(benchmark::State& state) { decodeEvents<DroppingView>(state); }

void BM_KeyerSqueezePerElement(benchmark::State& state) {
    MorseTable table;
    DroppingView view;
    CharacterOutput output(table, nullptr, view);
    KeyingDecoder decoder(output, view);
    TimingSettings timing;
    timing.wpm = 25;
    const PaddleTiming paddle = PaddleTiming::from(timing);
    KeyerDecoderLink link(decoder, paddle);
    PaddleKeyer keyer(link);
    KeyTimeUs now = 0;
    keyer.press(PaddleElement::Dash, PaddleInput::Mouse, now);
    keyer.press(PaddleElement::Dot, PaddleInput::Mouse, now);
    std::int64_t elements = 0;
    for (auto _ : state) {
        // Squeezed paddles for eight elements, then the character ends.
        for (int i = 0; i < 8; ++i) {
            now += 100'000;
            benchmark::DoNotOptimize(keyer.elementDone(now));
            ++elements;
        }
        keyer.release(PaddleElement::Dash, PaddleInput::Mouse);
        keyer.release(PaddleElement::Dot, PaddleInput::Mouse);
        now += 100'000;
        keyer.elementDone(now);
        while (const auto deadline = decoder.nextDeadline()) decoder.poll(*deadline);
        keyer.press(PaddleElement::Dash, PaddleInput::Mouse, now);
        keyer.press(PaddleElement::Dot, PaddleInput::Mouse, now);
    }
    state.SetItemsProcessed(elements);
}

BENCHMARK(BM_DecoderPerEvent_StringMonitor);
BENCHMARK(BM_DecoderPerEvent_NoMonitor);
BENCHMARK(BM_KeyerSqueezePerElement);

}  // namespace

BENCHMARK_MAIN();
