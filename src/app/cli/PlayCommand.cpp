#include "app/cli/PlayCommand.h"

#include <QCoreApplication>
#include <QTimer>

#include <iostream>

#include "audio/playback/Sequencer.h"
#include "audio/device/SdlSoundOutput.h"
#include "morse/Cp1252.h"

namespace velumi::cli {
namespace {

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
    SdlSoundOutput output;
    if (options.listDevices) return listDevices(output);

    MorseTable table;
    Sequencer* sequencer = nullptr;
    CliHost host(options, [&] {
        // The last buffer is reported done a little before it has been heard:
        // let it and the sound server's own buffer run out before closing.
        const int ms = sequencer->noSoundDevice ? 0 : output.completionLeadFrames() * 1000 / SoundOutput::kSampleRate + 300;
        QTimer::singleShot(ms, &app, &QCoreApplication::quit);
    });
    Sequencer player(output, table, host);
    sequencer = &player;
    configureSynthesizer(options, player.synth);
    if (!player.allocateBuffers()) return 1;
    player.openOutput(options.device);
    if (player.noSoundDevice) std::cerr << "velumi-cli play: no sound device; playing silently at 500 ms per character\n";

    player.playQueue.append(utf8ToCp1252(options.text));
    player.playQueue.startSilencePending = true;
    QTimer::singleShot(0, &player, &Sequencer::startNext);
    const int status = app.exec();
    player.shutdown();
    return status;
}

}  // namespace velumi::cli
