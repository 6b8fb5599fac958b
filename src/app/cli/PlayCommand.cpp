#include "app/cli/PlayCommand.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <iostream>

#include "audio/playback/Sequencer.h"
#include "audio/device/SdlSoundOutput.h"
#include "morse/Cp1252.h"

namespace velumi::cli {
namespace {

// Exit statuses besides 0 and the usage errors of main().
constexpr int kExitNoSound = 3;  // no sound device could be opened, or it was lost while playing
constexpr int kExitInterrupted = 128 + SIGINT;   // 130
constexpr int kExitTerminated = 128 + SIGTERM;   // 143

// SIGINT and SIGTERM reach the event loop through a pipe: the handler only
// writes the signal number.
int signalPipe[2] = {-1, -1};

void onSignal(int number) {
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

bool catchStopSignals() {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    struct sigaction action {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
}

// The sequencer's view of the command line: fixed settings, File-mode
// impairments, warnings on stderr, and the end of the queue ends the program.
class CliHost final : public SequencerHost {
public:
    CliHost(const SoundOptions& options, std::function<void()> finished)
        : options_(options), flags_(fileModeFlags(options)), finished_(std::move(finished)) {}

    TimingSettings timing() const override { return options_.timing; }
    RenderFlags renderFlags() const override { return flags_; }
    const ShortcutLookup& shortcuts() const override { return shortcuts_; }
    void endOfPlayback() override { finished_(); }
    void warning(const std::string& text) override { std::cerr << "velumi-cli play: " << text << "\n"; }
    void fatal(const std::string& text) override {
        std::cerr << "velumi-cli play: " << text << "\n";
        std::exit(1);
    }

private:
    const SoundOptions& options_;
    RenderFlags flags_;
    NoShortcuts shortcuts_;
    std::function<void()> finished_;
};

int listDevices(SoundOutput& output) {
    const QStringList names = output.deviceNames();
    if (names.isEmpty()) std::cout << "No output device found.\n";
    for (int i = 0; i < names.size(); ++i) std::cout << i << "  " << names[i].toStdString() << "\n";
    return 0;
}

}  // namespace

int runPlay(int argc, char** argv, const SoundOptions& options) {
    QCoreApplication app(argc, argv);
    if (!catchStopSignals()) std::cerr << "velumi-cli play: Ctrl+C will not stop the sound cleanly\n";
    SdlSoundOutput output;
    if (options.listDevices) return listDevices(output);

    MorseTable table;
    bool ending = false;
    // The end of playback comes once the last character has been heard.
    CliHost host(options, [&] {
        ending = true;
        QTimer::singleShot(20, &app, &QCoreApplication::quit);
    });
    Sequencer player(output, table, host);
    configureSynthesizer(options, player.synth);
    if (!player.allocateBuffers()) return 1;
    player.openOutput(options.device);
    if (player.noSoundDevice) {
        std::cerr << "velumi-cli play: no sound device could be opened"
                  << (SdlSoundOutput::soundLibraryStuck() ? " (sound server not answering)" : "") << "\n";
        return kExitNoSound;
    }

    QObject::connect(&output, &SoundOutput::lost, &app, [&](const QString& why) {
        if (ending) return;
        ending = true;
        std::cerr << "velumi-cli play: " << why.toStdString() << "; stopped\n";
        app.exit(kExitNoSound);
    });
    QSocketNotifier stopSignals(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&stopSignals, &QSocketNotifier::activated, &app, [&] {
        unsigned char number = 0;
        while (::read(signalPipe[0], &number, 1) == 1) {
        }
        if (ending) return;
        ending = true;
        // Fades out within a few milliseconds; exits once the fade has been heard.
        player.quitting = true;
        player.playQueue.clear();
        output.reset();
        const int status = number == SIGINT ? kExitInterrupted : kExitTerminated;
        const int heardMs = static_cast<int>(output.latencyNs() / 1000000) + 10;
        QTimer::singleShot(heardMs, &app, [&app, status] { app.exit(status); });
    });

    player.playQueue.append(utf8ToCp1252(options.text));
    player.playQueue.startSilencePending = true;
    QTimer::singleShot(0, &player, &Sequencer::startNext);
    const int status = app.exec();
    player.shutdown();  // the close waits at most about a second for a stuck server
    return status;
}

}  // namespace velumi::cli
