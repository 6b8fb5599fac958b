/*
 * Plays the text on the sound output and keys the port for each character as it is heard, then
 * brings every line down before returning. KeyingHost passes the sequencer's callbacks on to
 * lambdas set up in runKeyWithSound. Each keyed buffer written is recorded in a HeardKeyingQueue.
 * When the output reports that buffer's first frame heard, the matching character goes to
 * TransmitKeying, with its time moved onto the monotonic clock. The shared flag `ending` lets only
 * one way out begin: the end of playback, a fatal error, a lost device or a stop signal, and a
 * signal may override an end already under way.
 */
#include "app/cli/KeyWithSound.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "audio/device/SdlSoundOutput.h"
#include "audio/playback/Sequencer.h"
#include "morse/Cp1252.h"
#include "transmit/HeardKeyingQueue.h"
#include "transmit/KeyingThread.h"
#include "transmit/MonotonicClock.h"

namespace velumi::cli {
namespace {

constexpr int kExitFailure = 1;
constexpr int kExitNoSound = 3;
// While the keying thread finishes the release after the last sound.
constexpr int kReleasePollMs = 5;

// Passes the sequencer's callbacks on to three std::function members. runKeyWithSound must assign
// them before playback, because calling an empty std::function throws std::bad_function_call.
class KeyingHost final : public SequencerHost {
public:
    KeyingHost(const SoundOptions& options, bool keyed, std::ostream& err)
        : options_(options), flags_(fileModeFlags(options)), err_(err) {
        // Adds to the File-mode impairment flags whether TransmitKeying accepted keying settings,
        // as the caller reports it.
        flags_.keyingConfigured = keyed;
    }

    std::function<void(const KeyingSchedule&, const SoundBuffer&)> bufferWritten;
    std::function<void()> finished;
    std::function<void(int status)> failed;

    TimingSettings timing() const override { return options_.timing; }
    RenderFlags renderFlags() const override { return flags_; }
    const ShortcutLookup& shortcuts() const override { return shortcuts_; }
    void keyedBufferWritten(const KeyingSchedule& schedule, const SoundBuffer& buffer) override {
        bufferWritten(schedule, buffer);
    }
    void endOfPlayback() override { finished(); }
    void warning(const std::string& text) override { err_ << "velumi-cli key: " << text << "\n"; }
    // Not std::exit: the lines must come down first.
    void fatal(const std::string& text) override {
        err_ << "velumi-cli key: " << text << "\n";
        // Goes through failed, which is stopWith, so the event loop ends after the lines are
        // released instead of the process exiting at once.
        failed(kExitFailure);
    }

private:
    const SoundOptions& options_;
    RenderFlags flags_;
    NoShortcuts shortcuts_;
    std::ostream& err_;
};

// The stop signals, blocked by the caller, read through a descriptor the
// event loop watches.
class SignalDescriptor {
public:
    SignalDescriptor() {
        sigset_t set;
        sigemptyset(&set);
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, s);
        // signalfd only reports signals that are blocked, which the caller arranges. On failure
        // fd_ stays negative, and runKeyWithSound checks for that first.
        fd_ = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    }
    ~SignalDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int fd() const { return fd_; }
    // The signal taken, or 0.
    int take() {
        signalfd_siginfo info{};
        int last = 0;
        // Drains every queued record, because the descriptor is non-blocking and read fails once
        // it is empty. If several signals are pending the last one wins, so SIGINT followed by
        // SIGTERM gives SIGTERM.
        while (::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
            last = static_cast<int>(info.ssi_signo);
        return last;
    }

private:
    int fd_ = -1;
};

}  // namespace

int runKeyWithSound(const SoundOptions& options, const TransmitSettings& settings, LineBackend& backend,
                    std::ostream& err) {
    // QCoreApplication keeps references to argc and argv. These locals live as long as app does.
    int argc = 1;
    char name[] = "velumi-cli";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    SignalDescriptor stopSignalFd;
    if (stopSignalFd.fd() < 0) {
        err << "velumi-cli key: cannot watch for SIGINT and SIGTERM\n";
        return kExitFailure;
    }

    SdlSoundOutput output;
    MorseTable table;
    KeyingThread thread(backend);
    TransmitKeying keying(thread);
    // configure must run before cwConfigured is read on the next line, where it sets the host's
    // keying flag.
    keying.configure(settings);
    KeyingHost host(options, keying.cwConfigured(), err);
    Sequencer player(output, table, host);
    configureSynthesizer(options, player.synth);

    bool ending = false;
    // Everything down at once, the sound faded, and out after the fade is heard.
    auto stopWith = [&](int status) {
        // Only the first caller acts. The signal handler clears `ending` so that a stop can still
        // override a normal end.
        if (ending) return;
        ending = true;
        // The lines come down before the sound is cut. The queue is then emptied and the output
        // reset, so nothing more is scheduled.
        keying.releaseOnModeChange();
        player.quitting = true;
        player.playQueue.clear();
        output.reset();
        // Converts the output latency from nanoseconds to milliseconds and adds a 10 ms margin.
        // For example, a latency of 40,000,000 ns exits 50 ms later with the status.
        const int heardMs = static_cast<int>(output.latencyNs() / 1000000) + 10;
        QTimer::singleShot(heardMs, &app, [&app, status] { app.exit(status); });
    };
    host.failed = stopWith;

    HeardKeyingQueue heard;
    const ElementLengths lengths = elementLengths(options.timing);
    // Records each keyed buffer with the element lengths of the configured timing, so that the
    // heard queue can later give back the character and its lengths.
    host.bufferWritten = [&](const KeyingSchedule& schedule, const SoundBuffer& buffer) {
        heard.written(&buffer, schedule, lengths);
    };
    // heardNs is on the output's clock. Subtracting output.clockNs() gives how far ahead the frame
    // lies, and adding monotonicNowNs() rebases that onto this process's clock. For example, heard
    // at 1,000,500 while the output reads 1,000,000 and the monotonic clock reads 2,000,000 gives
    // 2,000,500.
    QObject::connect(&output, &SoundOutput::bufferStarted, &app, [&](const SoundBufferPtr& buffer, qint64 heardNs) {
        if (ending) return;
        // The output's clock is CLOCK_MONOTONIC; read both for the odd nanosecond.
        if (auto character = heard.started(buffer.get()))
            keying.keyCharacter(character->schedule, heardNs - output.clockNs() + monotonicNowNs(), character->lengths);
    });
    QObject::connect(&output, &SoundOutput::bufferEnded, &app, [&](const SoundBufferPtr& buffer, qint64 heardEndNs) {
        // A buffer that was never heard is removed from the queue, so it is not matched later.
        if (heardEndNs == SoundOutput::kNeverHeard) heard.droppedUnheard(buffer.get());
    });
    // The last character has been heard: PTT down after the walks queued
    // before, then out once the keying thread has done it.
    QTimer releaseDone;
    releaseDone.setInterval(kReleasePollMs);
    QObject::connect(&releaseDone, &QTimer::timeout, &app, [&] {
        // Exits with 0 only once the keying thread has no work left, checked every kReleasePollMs.
        if (!thread.busy()) app.exit(0);
    });
    host.finished = [&] {
        if (ending) return;
        ending = true;
        // A normal end: the release is queued behind the keying already queued, and the poll timer
        // then waits for it to finish.
        keying.releaseAtPlayEnd();
        releaseDone.start();
    };

    if (!player.allocateBuffers()) return kExitFailure;
    player.openOutput(options.device);
    // At this point no timer has started and nothing has been keyed. The player is shut down and
    // status 3 is returned.
    if (player.noSoundDevice) {
        err << "velumi-cli key: no sound device could be opened"
            << (SdlSoundOutput::soundLibraryStuck() ? " (sound server not answering)" : "")
            << "; use --silent to key without sound\n";
        player.shutdown();
        return kExitNoSound;
    }
    QObject::connect(&output, &SoundOutput::lost, &app, [&](const QString& why) {
        err << "velumi-cli key: " << why.toStdString() << "; stopped, every line released\n";
        // A lost device ends the run with status 3 through the same release path.
        stopWith(kExitNoSound);
    });
    int stoppedBy = 0;
    QSocketNotifier stopSignals(stopSignalFd.fd(), QSocketNotifier::Read);
    QObject::connect(&stopSignals, &QSocketNotifier::activated, &app, [&] {
        const int number = stopSignalFd.take();
        // 0 means nothing was read. Once a signal has been taken, any further signal is ignored.
        if (number == 0 || stoppedBy != 0) return;
        stoppedBy = number;
        ending = false;  // a stop overrides the end already under way
        // Stops the poll so that its exit(0) cannot come before the signal's 128 + number status.
        releaseDone.stop();
        stopWith(128 + number);
    });

    QTimer startTimer;
    startTimer.setSingleShot(true);
    startTimer.setTimerType(Qt::PreciseTimer);  // a coarse timer may fire early, before PTT has settled
    QObject::connect(&startTimer, &QTimer::timeout, &app, [&] {
        player.playQueue.append(utf8ToCp1252(options.text));
        player.playQueue.startSilencePending = true;
        player.startNext();
    });
    // The delay from pttOnAtPlayStart, taken by QTimer as milliseconds. It is clamped at zero so a
    // negative value starts playback at once.
    startTimer.start(std::max(0, keying.pttOnAtPlayStart()));
    const int status = app.exec();
    // Runs whatever ended the loop, including a failure that never passed through stopWith.
    keying.releaseOnModeChange();  // nothing is left up, whatever ended the loop
    player.shutdown();
    return status;
}

}  // namespace velumi::cli
