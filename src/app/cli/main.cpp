// velumi-cli: Velumi's Morse rendering and playback from the command line.

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/DecodeCommand.h"
#include "app/cli/DecodeKeyingCommand.h"
#include "app/cli/KeyCommand.h"
#include "app/cli/GroupsCommand.h"
#include "app/cli/RecordCommand.h"
#include "app/cli/RenderCommand.h"
#include "app/cli/SoundOptions.h"
#ifdef VELUMI_CLI_PLAY
#include "app/cli/KeyWithSound.h"
#include "app/cli/PlayCommand.h"
#endif

namespace {

// `play` appears in the list only when VELUMI_CLI_PLAY is defined, which matches the dispatch in
// main.
const char* kGeneralUsage =
    "Usage: velumi-cli COMMAND [options]\n\n"
    "Commands:\n"
    "  render   write the Morse code of a text to a WAV file\n"
    "  key      key a transmitter through a serial or parallel port\n"
    "  record   record a text as a WAV file in the recording panel's formats\n"
    "  groups   print a series of random groups, as the Random mode makes them\n"
#ifdef VELUMI_CLI_PLAY
    "  play     play the Morse code of a text on the sound card\n"
#endif
    "  decode   decode the Morse tones of a WAV file\n"
    "  decode-keying  decode straight-key timings as the monitoring panel does\n"
    "\n"
    "velumi-cli COMMAND --help describes a command's options.\n";

// Returns 2 on an option error and 0 after printing help; otherwise it returns whatever runGroups
// returns. Help is looked at only after parsing succeeds.
int runGroupsCommand(const std::vector<std::string>& args) {
    velumi::cli::GroupsOptions options;
    std::string error;
    if (!velumi::cli::parseGroupsOptions(args, options, error)) {
        std::cerr << "velumi-cli groups: " << error << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << velumi::cli::groupsUsage();
        return 0;
    }
    return velumi::cli::runGroups(options, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace velumi::cli;
    // A file-size limit should make the write fail with an error, not kill us
    // before the half-written temporary file is removed.
    std::signal(SIGXFSZ, SIG_IGN);
    // argv[0], the program name, is skipped.
    std::vector<std::string> args(argv + 1, argv + argc);
    // A missing command prints usage to stderr with status 2. An explicit help request prints to
    // stdout with status 0.
    if (args.empty()) {
        std::cerr << kGeneralUsage;
        return 2;
    }
    const std::string command = args.front();
    // The command word is removed, so each command's parser sees only its own options.
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kGeneralUsage;
        return 0;
    }
    if (command == "decode") return runDecode(args, std::cin, std::cout, std::cerr);
    if (command == "decode-keying") return runDecodeKeying(args, std::cin, std::cout, std::cerr);
#ifdef VELUMI_CLI_PLAY
    // Playback builds give `key` runKeyWithSound as a callback; other builds call the form without
    // it.
    if (command == "key") return runKey(args, std::cout, std::cerr, &runKeyWithSound);
#else
    if (command == "key") return runKey(args, std::cout, std::cerr);
#endif
    if (command == "groups") return runGroupsCommand(args);
    if (command == "record") return runRecordCommand(args, std::cout, std::cerr);
    // Only render and play reach the shared SoundOptions parser. Any other word is reported as
    // unknown, and that includes `play` in a build without playback.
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
    // --help is honoured only after the whole line parses, so a bad option next to --help still
    // exits with 2.
    if (options.help) {
        std::cout << usage(which);
        return 0;
    }
    if (which == Command::Render) return runRender(options, std::cerr);
#ifdef VELUMI_CLI_PLAY
    // runPlay gets the original argc and argv as well as the parsed options.
    return runPlay(argc, argv, options);
#else
    // `which` can only be Render at this point, but the function still needs a return value.
    return 2;
#endif
}
