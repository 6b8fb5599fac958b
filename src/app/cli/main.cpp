// velumi-cli: Velumi's Morse rendering and playback from the command line.

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/KeyCommand.h"
#include "app/cli/RenderCommand.h"
#include "app/cli/SoundOptions.h"
#ifdef VELUMI_CLI_PLAY
#include "app/cli/PlayCommand.h"
#endif

namespace {

const char* kGeneralUsage =
    "Usage: velumi-cli COMMAND [options]\n\n"
    "Commands:\n"
    "  render   write the Morse code of a text to a WAV file\n"
    "  key      key a transmitter through a serial or parallel port\n"
#ifdef VELUMI_CLI_PLAY
    "  play     play the Morse code of a text on the sound card\n"
#endif
    "\n"
    "velumi-cli COMMAND --help describes a command's options.\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace velumi::cli;
    // A file-size limit should make the write fail with an error, not kill us
    // before the half-written temporary file is removed.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::cerr << kGeneralUsage;
        return 2;
    }
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kGeneralUsage;
        return 0;
    }
    if (command == "key") return runKey(args, std::cout, std::cerr);
    Command which;
    if (command == "render") {
        which = Command::Render;
#ifdef VELUMI_CLI_PLAY
    } else if (command == "play") {
        which = Command::Play;
#endif
    } else {
        std::cerr << "velumi-cli: unknown command " << command << "\n" << kGeneralUsage;
        return 2;
    }
    SoundOptions options;
    std::string error;
    if (!parseSoundOptions(which, args, options, error)) {
        std::cerr << "velumi-cli " << command << ": " << error << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << usage(which);
        return 0;
    }
    if (which == Command::Render) return runRender(options, std::cerr);
#ifdef VELUMI_CLI_PLAY
    return runPlay(argc, argv, options);
#else
    return 2;
#endif
}
