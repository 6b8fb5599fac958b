// The Random mode's generator on its own: a quick series of 1000 characters
// into a string-backed memo (what the window's quick generation costs before
// any widget is involved), for mixed groups and for callsigns, which reject
// and redraw characters.

#include <benchmark/benchmark.h>

#include "training/random/RandomGroupGenerator.h"

namespace {

using namespace velumi;

void quickSeries(benchmark::State& state, PoolSelection selection, GroupContent content) {
    CharacterPool pool;
    pool.select(selection);
    RandomSeriesOptions options;
    options.count = static_cast<int>(state.range(0));
    options.content = content;
    SeededRandomSource random(1);
    RandomGroupGenerator generator(pool, options, random);
    TextMemo memo;
    for (auto _ : state) {
        benchmark::DoNotOptimize(generator.generateQuickly(memo));
        benchmark::DoNotOptimize(memo.text().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_QuickSeriesAll(benchmark::State& state) { quickSeries(state, PoolSelection::All, GroupContent::Mixed); }
void BM_QuickSeriesCallsigns(benchmark::State& state) {
    quickSeries(state, PoolSelection::LettersFigures, GroupContent::Callsigns);
}

BENCHMARK(BM_QuickSeriesAll)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuickSeriesCallsigns)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
