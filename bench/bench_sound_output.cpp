// Measures the real sound output against a running sound server:
//
//   bench_sound_output latency [--pause-idle]
//       write a tone buffer to the idle output (as the sidetone does) and
//       time it until the audio callback copies its first frame; adds what
//       SDL and the server hold behind the callback (the server's own figures)
//   bench_sound_output cpu [seconds]
//       CPU used while text plays continuously at 40 wpm, rendered and
//       written in a chain on bufferDone as the sequencer does
//   bench_sound_output idle [seconds] [--awake] [--pause-idle]
//       wake-ups of every thread of the process while the output is open
//       and nothing is queued
//   --frames N: frames per audio callback asked of SDL (default 256)
//
// Exits 0 with a message when no sound server is reachable.

// Before any Qt header: KeyingSchedule has a member named like Qt's `slots`
// keyword macro.
#include "audio/TextRendering.h"

#include <sched.h>
#include <unistd.h>
#include <sys/resource.h>
#include <time.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/device/SdlSoundOutput.h"

namespace {

using namespace velumi;

std::int64_t steadyNs() {
    using namespace std::chrono;
    // Nanoseconds on the steady clock, used as the write time that the mixer's start time is
    // compared with.
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User plus system time of the whole process, in seconds.
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void runEventLoopFor(int ms) {
    // Runs the event loop until the single-shot timer quits it, so queued signals such as
    // bufferDone are delivered during the wait.
    QTimer::singleShot(ms, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
}

// Frames per audio callback asked of SDL; main sets it from --frames before any output is opened.
int gCallbackFrames = SdlSoundOutput::kCallbackFrames;

bool openOutput(SdlSoundOutput& output) {
    output.setRequestedCallbackFrames(gCallbackFrames);
    const int result = output.open(-1);
    // On failure the callers return 0, so a missing sound server ends the program with a message
    // rather than an error status.
    if (result != kSoundOk) {
        std::printf("no sound output (error %d): is a sound server running? (. .ci/start-pulseaudio)\n", result);
        return false;
    }
    return true;
}

// Server-side figures for our stream: "Buffer Latency" (queued in the
// server for the stream) and "Sink Latency" (the sink's own), in ms.
std::pair<double, double> serverLatencyMs() {
    QProcess pactl;
    pactl.start("pactl", {"list", "sink-inputs"});
    // Both figures come back as -1 if pactl does not finish within 3 s.
    if (!pactl.waitForFinished(3000)) return {-1, -1};
    const QString text = QString::fromUtf8(pactl.readAllStandardOutput());
    const auto grab = [&](const char* label) {
        // Takes the first match in the whole listing and converts microseconds to ms: "Buffer
        // Latency: 23000 usec" gives 23.0.
        const QRegularExpression re(QString(label) + ": (\\d+) usec");
        const auto match = re.match(text);
        return match.hasMatch() ? match.captured(1).toDouble() / 1000.0 : -1.0;
    };
    return {grab("Buffer Latency"), grab("Sink Latency")};
}

struct Percentiles {
    double p50, p95, max;
};

Percentiles percentiles(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // Nearest-rank index by truncation: with 40 values, p95 takes index floor(0.95 × 39) = 37 of
    // the sorted copy.
    const auto at = [&](double q) { return values[static_cast<size_t>(q * (values.size() - 1))]; };
    return {at(0.5), at(0.95), values.back()};
}

SoundBufferPtr toneBuffer(int frames) {
    Synthesizer synth;
    synth.buildTables();
    auto buffer = std::make_shared<SoundBuffer>();
    buffer->role = BufferRole::Sidetone;
    // Copies 2 × frames samples from the start of the tone table into the buffer.
    buffer->samples.assign(synth.tables.tone(), synth.tables.tone() + 2 * static_cast<size_t>(frames));
    return buffer;
}

int benchLatency(bool pauseIdle) {
    SdlSoundOutput output;
    output.setPauseWhenIdle(pauseIdle);
    if (!openOutput(output)) return 0;
    // Lets the newly opened output run for half a second before the first measurement.
    runEventLoopFor(500);

    constexpr int kRuns = 40;
    std::vector<double> startMs;
    std::vector<double> bufferMs, sinkMs;
    for (int run = 0; run < kRuns; ++run) {
        // kFramesPerSecond / 10 frames make a tone one tenth of a second long.
        auto tone = toneBuffer(kFramesPerSecond / 10);
        output.prepare(*tone, 0);
        // The started id is read before the write, and the loop below polls every 0.1 ms until the
        // callback reports a newer id.
        const std::uint64_t before = output.mixStats().lastStartedId.load();
        const std::int64_t written = steadyNs();
        output.write(tone);
        while (output.mixStats().lastStartedId.load(std::memory_order_acquire) == before) {
            QThread::usleep(100);
        }
        // The callback's start time minus the write time, converted from ns to ms.
        startMs.push_back((output.mixStats().lastStartedNs.load() - written) / 1e6);
        // 60 ms into the 100 ms tone the stream is still playing, so pactl reports figures for a
        // live stream.
        runEventLoopFor(60);  // mid-tone: the stream is running
        const auto [buffer, sink] = serverLatencyMs();
        bufferMs.push_back(buffer);
        sinkMs.push_back(sink);
        output.reset();
        // Waits 150, 187, 224, 261 or 298 ms in turn, so successive writes land at different
        // points of the callback period.
        runEventLoopFor(150 + 37 * (run % 5));  // idle again, at varying phase
    }
    // One callback period in ms; for example, 256 frames at 48000 frames per second would give
    // 5.33 ms.
    const double periodMs = 1000.0 * output.callbackFrames() / kFramesPerSecond;
    const auto start = percentiles(startMs);
    const auto buffer = percentiles(bufferMs);
    const auto sink = percentiles(sinkMs);
    std::printf("mode: %s, callback period %d frames (%.1f ms), audio thread %s\n",
                pauseIdle ? "SDL device paused while idle" : "SDL device running while idle",
                output.callbackFrames(), periodMs, threadPriorityName(output.audioThreadPriority()));
    std::printf("write -> first tone frame copied by the callback: p50 %.2f  p95 %.2f  max %.2f ms\n", start.p50,
                start.p95, start.max);
    std::printf("SDL hand-off to the server after the callback: up to %.2f ms (one period)\n", periodMs);
    std::printf("server: buffer latency p50 %.2f max %.2f ms, sink latency p50 %.2f max %.2f ms\n", buffer.p50,
                buffer.max, sink.p50, sink.max);
    // The typical case adds half a period, the average wait for SDL's hand-off; the worst case
    // adds a whole period plus the largest figure of each stage.
    std::printf("total, write -> sink output: p50 %.2f ms (p50 start + half a period + server p50), worst %.2f ms\n",
                start.p50 + periodMs / 2 + buffer.p50 + sink.p50, start.max + periodMs + buffer.max + sink.max);
    return 0;
}

// Plays text in a chain: on each report of a character, render and write the
// next, as the sequencer does.
class ChainPlayer : public QObject {
public:
    // Each bufferDone from the output leads to writeNext, so once writeNext has been called a
    // single time, the chain keeps itself going until the event loop stops.
    ChainPlayer(SoundOutput& output, int wpm) : output_(output) {
        timing_.wpm = wpm;
        synth_.buildTables();
        for (auto& b : pool_) b = std::make_shared<SoundBuffer>();
        connect(&output_, &SoundOutput::bufferDone, this, [this](const SoundBufferPtr&) { writeNext(); });
    }
    void writeNext() {
        SoundBufferPtr buffer = freeBuffer();
        RenderResult result;
        // When the walker reaches the end of the text, a new walker starts the same text again, so
        // playback never runs dry.
        if (!walker_->next(renderer_, synth_, timing_, RenderFlags{}, buffer->samples, result)) {
            walker_ = std::make_unique<TextRenderingWalker>(table_, text());
            walker_->next(renderer_, synth_, timing_, RenderFlags{}, buffer->samples, result);
        }
        // Serials count up from 1, so written() gives the number of buffers written so far.
        buffer->serial = ++serial_;
        output_.prepare(*buffer, 0);
        output_.write(buffer);
    }
    std::int64_t written() const { return serial_; }

private:
    static std::string text() { return "CQ CQ DE F5ABC F5ABC PSE K = THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 73 "; }
    // Returns the first of the four pooled buffers that the output is not using; if all four are
    // busy, a new buffer is allocated, and it is not added to the pool.
    SoundBufferPtr freeBuffer() {
        for (auto& b : pool_) {
            if (!output_.inUse(*b)) return b;
        }
        return std::make_shared<SoundBuffer>();
    }

    SoundOutput& output_;
    MorseTable table_;
    Synthesizer synth_;
    // Members are initialised in declaration order: renderer_ uses synth_ and walker_ uses table_,
    // so both must stay declared after what they use.
    CharacterRenderer renderer_{synth_};
    TimingSettings timing_;
    std::unique_ptr<TextRenderingWalker> walker_ = std::make_unique<TextRenderingWalker>(table_, text());
    std::array<SoundBufferPtr, 4> pool_;
    std::int64_t serial_ = 0;
};

struct ThreadSwitches {
    std::string name;
    long long voluntary = 0, involuntary = 0;
    double cpuSeconds = 0;
};

// utime + stime of one thread, from /proc (fields 14 and 15, in ticks).
double threadCpuSeconds(const QString& statPath) {
    QFile stat(statPath);
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray text = stat.readAll();
    // Starts reading just after the last ')', because the thread name in parentheses may contain
    // spaces; field 3 then has index 0, so indices 11 and 12 are fields 14 and 15.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return 0;
    // Converts clock ticks to seconds using the system's ticks per second.
    return (fields[11].toDouble() + fields[12].toDouble()) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::map<int, ThreadSwitches> threadSwitches() {
    std::map<int, ThreadSwitches> result;
    const QDir tasks("/proc/self/task");
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(tid + "/status"));
        if (!status.open(QIODevice::ReadOnly)) continue;
        ThreadSwitches s;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Name:")) s.name = line.mid(5).trimmed().toStdString();
            // The offsets 24 and 27 are the lengths of the two prefixes. A "nonvoluntary" line
            // does not start with "voluntary_", so the two tests never match the same line.
            if (line.startsWith("voluntary_ctxt_switches:")) s.voluntary = line.mid(24).trimmed().toLongLong();
            if (line.startsWith("nonvoluntary_ctxt_switches:")) s.involuntary = line.mid(27).trimmed().toLongLong();
        }
        s.cpuSeconds = threadCpuSeconds(tasks.filePath(tid + "/stat"));
        result[tid.toInt()] = s;
    }
    return result;
}

void printSwitches(const std::map<int, ThreadSwitches>& before, const std::map<int, ThreadSwitches>& after,
                   double seconds) {
    for (const auto& [tid, s] : after) {
        const auto it = before.find(tid);
        // A thread missing from the first snapshot is counted from zero. A thread that ended
        // before the second snapshot is not printed.
        const long long v = s.voluntary - (it != before.end() ? it->second.voluntary : 0);
        const long long n = s.involuntary - (it != before.end() ? it->second.involuntary : 0);
        const double cpu = s.cpuSeconds - (it != before.end() ? it->second.cpuSeconds : 0);
        std::printf("  thread %-16s wake-ups %7.1f/s (voluntary %lld, involuntary %lld), CPU %.2f %%\n",
                    s.name.c_str(), (v + n) / seconds, v, n, 100.0 * cpu / seconds);
    }
}

int benchCpu(int seconds) {
    SdlSoundOutput output;
    if (!openOutput(output)) return 0;
    ChainPlayer player(output, 40);
    // The chain starts only after 300 ms and is then left to run for 1 s before the counters are
    // read.
    runEventLoopFor(300);
    player.writeNext();
    runEventLoopFor(1000);  // settled

    const auto switchesBefore = threadSwitches();
    const double cpuBefore = cpuSeconds();
    // Mixer totals are taken as differences from these snapshots, which leaves the settling period
    // out.
    const std::int64_t framesBefore = output.mixStats().framesMixed.load();
    const std::int64_t mixNsBefore = output.mixStats().mixNs.load();
    QElapsedTimer wall;
    wall.start();
    runEventLoopFor(seconds * 1000);
    const double cpu = cpuSeconds() - cpuBefore;
    const double elapsed = wall.nsecsElapsed() / 1e9;
    const std::int64_t frames = output.mixStats().framesMixed.load() - framesBefore;

    std::printf("played text at 40 wpm for %.1f s (%lld buffers written in all, %.1f s of audio mixed)\n", elapsed,
                static_cast<long long>(player.written()), static_cast<double>(frames) / kFramesPerSecond);
    std::printf("process CPU: %.3f s = %.2f %% of one core (goal < 2 %%)\n", cpu, 100.0 * cpu / elapsed);
    std::printf("in the audio callback (mix): %.3f %% of one core\n",
                100.0 * (output.mixStats().mixNs.load() - mixNsBefore) / 1e9 / elapsed);
    std::printf("audio thread: %s; lost events: %lld\n", threadPriorityName(output.audioThreadPriority()),
                static_cast<long long>(output.mixStats().lostEvents.load()));
    printSwitches(switchesBefore, threadSwitches(), elapsed);
    output.reset();
    return 0;
}

int benchIdle(int seconds, bool pauseIdle, bool awake) {
    SdlSoundOutput output;
    output.setPauseWhenIdle(pauseIdle);
    // The program closes the device after 10 s of silence; here after 0.5 s,
    // so the measurement sees the idle program as it is most of the time.
    output.setIdleSleepMs(awake ? 0 : 500);
    // Exits 0 if no sound output can be opened.
    if (!openOutput(output)) return 0;
    runEventLoopFor(1000);

    const auto before = threadSwitches();
    const std::int64_t callsBefore = output.mixStats().mixCalls.load();
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runEventLoopFor(seconds * 1000);
    const double elapsed = wall.nsecsElapsed() / 1e9;
    std::printf("idle for %.1f s, %s; audio callbacks: %.1f/s; process CPU %.2f %% of one core\n", elapsed,
                output.asleep() ? "SDL device closed while idle"
                : pauseIdle     ? "SDL device paused while idle"
                                : "SDL device running",
                (output.mixStats().mixCalls.load() - callsBefore) / elapsed,
                100.0 * (cpuSeconds() - cpuBefore) / elapsed);
    printSwitches(before, threadSwitches(), elapsed);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    const bool pauseIdle = args.contains("--pause-idle");
    // indexOf returns -1 when the option is absent, and index 0 is the program name, so only a
    // later position counts.
    const int framesAt = static_cast<int>(args.indexOf("--frames"));
    if (framesAt > 0) gCallbackFrames = args.value(framesAt + 1).toInt();
    bool ok = false;
    // A non-number in the second position, such as "--pause-idle", leaves ok false, so the
    // defaults apply: 10 s for cpu and 5 s for idle.
    const int seconds = args.value(2).toInt(&ok);
    if (mode == "latency") return benchLatency(pauseIdle);
    if (mode == "cpu") return benchCpu(ok ? seconds : 10);
    if (mode == "idle") return benchIdle(ok ? seconds : 5, pauseIdle, args.contains("--awake"));
    std::printf("usage: bench_sound_output latency|cpu [seconds]|idle [seconds] [--awake] [--pause-idle] [--frames N]\n");
    return 2;
}
