// Sidetone and keyer delay at the sound server's sink: key events injected
// as the monitoring panel gives them, the null sink's monitor recorded. See
// bench/sidetone_latency.sh.
//
//   bench_sidetone [straight|paddle] [runs] [period frames] [buffer ms]
//   bench_sidetone idle [seconds] [period frames] [buffer ms]
//
// Each run keys PARIS once (14 presses) on a freshly opened output and a
// recording of its own: a recording much longer than a few seconds lets the
// reference clock of the capture wander on a busy machine. Prints p50/p99/max
// over all runs of key-down -> first tone frame and key-up -> release, the
// dropouts, and the heard-time error of the output's reports.

#include <sys/resource.h>

#include <QCoreApplication>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "audio/device/SdlSoundOutput.h"
#include "monitor/SidetoneMeasure.h"
#include "monitor/device/EngineKeyedSidetone.h"

using velumi::testing::percentile;

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void print(const char* what, const std::vector<double>& v) {
    if (v.empty()) return;
    std::printf("  %-34s p50 %6.2f  p99 %6.2f  max %6.2f  (n=%zu)\n", what, percentile(v, 50), percentile(v, 99),
                percentile(v, 100), v.size());
}

// CPU of the whole process while monitoring with nothing keyed, and the
// audio callbacks per second: the only wake-ups the keyed voice adds.
int idleCpu(int seconds, int periodFrames, int bufferMs) {
    velumi::SdlSoundOutput output;
    if (periodFrames > 0) output.setLiveBuffering(periodFrames, bufferMs);
    if (output.open(-1) != velumi::kSoundOk) return 1;
    velumi::EngineKeyedSidetone sidetone(output, [] { return -12; });
    if (!sidetone.start(velumi::PaddleTiming::from(velumi::TimingSettings{}), 800)) return 1;
    QTest::qWait(1000);
    const double cpu0 = cpuSeconds();
    const long long calls0 = output.mixStats().mixCalls.load();
    QTest::qWait(seconds * 1000);
    const double cpu = cpuSeconds() - cpu0;
    const long long calls = output.mixStats().mixCalls.load() - calls0;
    std::printf("idle monitoring, period %d frames: CPU %.2f %% of one core, %.0f audio callbacks/s\n",
                output.callbackFrames(), 100 * cpu / seconds, static_cast<double>(calls) / seconds);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const char* mode = argc > 1 ? argv[1] : "straight";
    velumi::testing::SidetoneKeying keying;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 15;
    keying.liveCallbackFrames = argc > 3 ? std::atoi(argv[3]) : 0;
    keying.liveBufferMs = argc > 4 ? std::atoi(argv[4]) : -1;
    if (std::strcmp(mode, "idle") == 0) return idleCpu(runs, keying.liveCallbackFrames, keying.liveBufferMs);
    keying.paddle = std::strcmp(mode, "paddle") == 0;

    velumi::testing::SidetoneRun run;
    std::string decoded;
    int failedRuns = 0;
    for (int i = 0; i < runs; ++i) {
        const velumi::testing::SidetoneRun one = velumi::testing::measureSidetone(keying);
        if (!one.problem.empty()) {
            // Counted and said; the other runs still measure.
            std::printf("run %d failed: %s\n", i + 1, one.problem.c_str());
            ++failedRuns;
            continue;
        }
        const auto append = [](std::vector<double>& to, const std::vector<double>& from) {
            to.insert(to.end(), from.begin(), from.end());
        };
        append(run.downMs, one.downMs);
        append(run.upMs, one.upMs);
        append(run.lengthErrorFrames, one.lengthErrorFrames);
        append(run.heardErrorMs, one.heardErrorMs);
        append(run.decisionLeadMs, one.decisionLeadMs);
        run.dropouts += one.dropouts;
        run.lateCallbacks += one.lateCallbacks;
        if (one.dropouts > 0 || one.lateCallbacks > 0)
            std::printf("run %d: %d dropouts%s, %lld late callbacks\n", i + 1, one.dropouts, one.dropoutPlaces.c_str(),
                        static_cast<long long>(one.lateCallbacks));
        run.callbackFrames = one.callbackFrames;
        if (one.decoded.substr(0, 5) == "PARIS") run.decoded += "PARIS";
        else run.decoded += "[" + one.decoded + "]";
    }
    std::printf("%s, period %d frames, %zu presses, %d dropouts, %lld late callbacks, %d failed runs, decoded \"%s\"\n",
                keying.paddle ? "paddle" : "straight key", run.callbackFrames, run.downMs.size(), run.dropouts,
                static_cast<long long>(run.lateCallbacks), failedRuns, run.decoded.substr(0, 40).c_str());
    print(keying.paddle ? "press -> first element frame, ms" : "key-down -> first tone frame, ms", run.downMs);
    print("key-up -> release starts, ms", run.upMs);
    print("tone length - keyed, frames", run.lengthErrorFrames);
    print("toneHeard() - recorded edge, ms", run.heardErrorMs);
    print("element decided before heard, ms", run.decisionLeadMs);
    return failedRuns == 0 ? 0 : 1;
}
