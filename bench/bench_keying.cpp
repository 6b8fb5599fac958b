// Keying edge error: how far each line edge lands from its scheduled time on
// CLOCK_MONOTONIC, over a long text at 40 wpm on the recording line backend,
// with the machine idle or with a busy loop on every core (bounded by the
// run's length). Also the keying thread's CPU and its wake-ups while idle.
//
//   bench_keying [--seconds 120] [--wpm 40] [--load] [--baseline]
//
// Prints p50, p99 and max of |actual - scheduled| in microseconds. With
// --baseline it first measures, for the same time, how late a bare
// clock_nanosleep(TIMER_ABSTIME) loop at the keying thread's priority wakes
// every 10 ms: the floor set by the machine (on a virtual machine the host's
// scheduling shows up here), to read the keying figures against.

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "audio/TextRendering.h"
#include "transmit/KeyingThread.h"
#include "transmit/MonotonicClock.h"
#include "transmit/RecordingLineBackend.h"

using namespace velumi;

namespace {

void printPercentiles(const char* what, std::vector<std::int64_t> v) {
    std::sort(v.begin(), v.end());
    auto pct = [&](double p) { return v[std::min(v.size() - 1, static_cast<std::size_t>(p * v.size()))] / 1e3; };
    std::printf("%s: p50 %.1f us, p99 %.1f us, max %.1f us over %zu\n", what, pct(0.50), pct(0.99), v.back() / 1e3,
                v.size());
}

void baseline(int seconds) {
    std::vector<std::int64_t> late;
    std::thread t([&] {
        sched_param p{};
        p.sched_priority = 10;
        ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &p);
        std::int64_t at = monotonicNowNs();
        const std::int64_t end = at + std::int64_t{seconds} * 1'000'000'000;
        while (at < end) {
            at += 10'000'000;
            const timespec ts = toTimespec(at);
            ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
            late.push_back(monotonicNowNs() - at);
        }
    });
    t.join();
    printPercentiles("baseline clock_nanosleep wake-up lateness", late);
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 120, wpm = 40;
    bool load = false, withBaseline = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) seconds = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--wpm") && i + 1 < argc) wpm = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--load")) load = true;
        else if (!std::strcmp(argv[i], "--baseline")) withBaseline = true;
        else {
            std::fprintf(stderr, "usage: %s [--seconds N] [--wpm N] [--load] [--baseline]\n", argv[0]);
            return 2;
        }
    }
    // The load runs for the baseline and the keying, then stops.
    std::atomic<bool> stopLoad{false};
    std::vector<std::thread> burners;
    if (load)
        for (unsigned i = 0; i < std::thread::hardware_concurrency(); ++i)
            burners.emplace_back([&] {
                volatile std::uint64_t x = 0;
                while (!stopLoad.load(std::memory_order_relaxed)) x = x + 1;
            });
    if (withBaseline) baseline(seconds);
    TimingSettings timing;
    timing.wpm = wpm;
    const ElementLengths lengths = elementLengths(timing);

    // Enough text for the run: a pangram over and over.
    std::string text;
    while (text.size() < static_cast<std::size_t>(seconds) * wpm) text += "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789 ";

    RecordingLineBackend backend(LineSet{OutputLine::Rts}, 1 << 20);
    KeyingThread thread(backend);
    thread.setLines({{}, LineSet{OutputLine::Rts}, {}});


    Synthesizer synth;
    synth.buildTables();
    CharacterRenderer renderer(synth);
    MorseTable table;
    TextRenderingWalker walker(table, text);
    RenderFlags flags;
    flags.keyingConfigured = true;
    std::vector<std::int16_t> buffer;
    RenderResult result;
    std::vector<PlannedEdge> planned;
    const std::int64_t startNs = monotonicNowNs() + 50'000'000;
    const std::int64_t endLimitNs = startNs + std::int64_t{seconds} * 1'000'000'000;
    std::int64_t frames = 0;
    const std::int64_t cpuBefore = thread.threadCpuNs();
    while (walker.next(renderer, synth, timing, flags, buffer, result)) {
        const std::int64_t at = startNs + framesToNs(frames);
        frames += result.frames;
        if (at > endLimitNs) break;
        if (result.kind != BufferKind::Character) continue;
        const KeyingWalk walk = walkFromSchedule(result.schedule, lengths);
        for (const auto& e : plannedEdges(walk, at)) planned.push_back(e);
        // Hand over half a second ahead, as the sound output's reports would.
        while (monotonicNowNs() < at - 500'000'000) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        while (!thread.walkCharacter(walk, at)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    while (thread.busy()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::int64_t cpuNs = thread.threadCpuNs() - cpuBefore;
    const double keyedSeconds = (monotonicNowNs() - startNs) / 1e9;
    stopLoad = true;
    for (auto& t : burners) t.join();

    const std::uint64_t wakeupsBefore = thread.wakeups();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::uint64_t idleWakeups = thread.wakeups() - wakeupsBefore;

    // Recorded edges matched to the plan in order; planned edges the thread
    // skipped (it woke after the next one was due too) are counted apart.
    const auto edges = backend.edges();
    std::vector<std::int64_t> errors;
    std::int64_t early = 0;
    std::size_t p = 0, unmatched = 0;
    for (const RecordedEdge& edge : edges) {
        while (p < planned.size() && (planned[p].keyed != edge.keyed ||
                                      (p + 2 < planned.size() && planned[p + 2].atNs <= edge.atNs)))
            ++p, ++unmatched;
        if (p == planned.size()) break;
        const std::int64_t d = edge.atNs - planned[p].atNs;
        if (d < 0) ++early;
        errors.push_back(d < 0 ? -d : d);
        ++p;
    }
    unmatched += planned.size() - p;
    if (errors.empty()) {
        std::printf("no edges recorded\n");
        return 1;
    }
    std::sort(errors.begin(), errors.end());
    auto pct = [&](double p) { return errors[std::min(errors.size() - 1, static_cast<std::size_t>(p * errors.size()))] / 1e3; };
    std::printf("%s, %d wpm, %.0f s keyed, %zu edges, keying thread %s\n", load ? "all cores busy" : "idle", wpm,
                keyedSeconds, edges.size(), keyingPriorityName(thread.priority()));
    std::printf("edge error |actual - scheduled|: p50 %.1f us, p99 %.1f us, max %.1f us (%lld early)\n", pct(0.50),
                pct(0.99), errors.back() / 1e3, static_cast<long long>(early));
    std::printf("planned edges not keyed: %zu (thread: %llu edges skipped, %llu characters left out)\n", unmatched,
                static_cast<unsigned long long>(thread.edgesSkipped()),
                static_cast<unsigned long long>(thread.walksLeftOut()));
    std::printf("keying thread CPU: %.3f s over %.0f s = %.3f %%; wake-ups in 2 s idle: %llu\n", cpuNs / 1e9,
                keyedSeconds, 100.0 * cpuNs / 1e9 / keyedSeconds, static_cast<unsigned long long>(idleWakeups));
    return 0;
}
