/*
 * Builds, stores and launches the external WAV-to-MP3 converter command. A command is a vector of
 * strings whose first entry is the program. converterArguments copies it and substitutes the
 * recording's path and the derived MP3 path into every later argument, and startConverter hands
 * the result to posix_spawnp without a shell. converterCommandSettingValue and
 * converterCommandFromSetting turn a command into one settings line and back, quoting only the
 * arguments that need it. programInstalled searches $PATH itself, and defaultConverterCommand uses
 * it to prefer lame over ffmpeg.
 */
#include "audio/WavConverter.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

// The environment passed unchanged to the spawned converter.
extern char** environ;

namespace velumi {
namespace {

bool needsQuotes(std::string_view a) {
    return a.empty() || a.find_first_of(" \t\"\\") != std::string_view::npos;
}

// The next search starts after the inserted text, so a replacement that itself contains the
// placeholder is not expanded a second time.
void replaceAll(std::string& s, std::string_view what, const std::string& with) {
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
}

}  // namespace

bool programInstalled(std::string_view name) {
    if (name.empty()) return false;
    const auto executable = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
    };
    // A name with a slash is a path and is checked as it stands, without searching $PATH.
    if (name.find('/') != std::string_view::npos) return executable(std::string(name));
    const char* path = std::getenv("PATH");
    // Without $PATH, a conventional list of system folders is searched.
    std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const auto colon = folders.find(':');
        std::string folder(folders.substr(0, colon));
        // An empty entry, as in "a::b" or a leading colon, stands for the current folder.
        if (folder.empty()) folder = ".";
        if (executable(folder + "/" + std::string(name))) return true;
        if (colon == std::string_view::npos) return false;
        folders.remove_prefix(colon + 1);
    }
}

ConverterCommand defaultConverterCommand(const std::function<bool(std::string_view)>& installed) {
    if (installed("lame")) return {"lame", std::string(kWavPlaceholder), std::string(kMp3Placeholder)};
    // -nostdin keeps ffmpeg from reading the terminal, and -y lets it overwrite an existing MP3
    // instead of asking.
    return {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", std::string(kWavPlaceholder),
            std::string(kMp3Placeholder)};
}

std::string mp3PathFor(const std::string& wavPath) {
    const auto slash = wavPath.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // The name after the last slash needs at least one character before ".wav": "/rec/a.WAV" gives
    // "/rec/a.mp3", while "/rec/.wav" gives "/rec/.wav.mp3".
    if (wavPath.size() >= nameStart + 5) {
        std::string ext = wavPath.substr(wavPath.size() - 4);
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".wav") return wavPath.substr(0, wavPath.size() - 4) + ".mp3";
    }
    return wavPath + ".mp3";
}

std::vector<std::string> converterArguments(const ConverterCommand& command, const std::string& wavPath) {
    const std::string mp3 = mp3PathFor(wavPath);
    std::vector<std::string> args = command;
    for (std::size_t i = 1; i < args.size(); ++i) {  // the program name itself is never a path of ours
        replaceAll(args[i], kWavPlaceholder, wavPath);
        replaceAll(args[i], kMp3Placeholder, mp3);
    }
    return args;
}

std::string converterCommandSettingValue(const ConverterCommand& command) {
    std::string value;
    for (const std::string& a : command) {
        if (!value.empty()) value += ' ';
        // Example: {"lame", "my take.wav", ""} becomes lame "my take.wav" "", because the space
        // and the empty argument force quotes.
        if (!needsQuotes(a)) {
            value += a;
            continue;
        }
        value += '"';
        for (char c : a) {
            if (c == '"' || c == '\\') value += '\\';
            value += c;
        }
        value += '"';
    }
    return value;
}

ConverterCommand converterCommandFromSetting(std::string_view value) {
    ConverterCommand command;
    std::size_t i = 0;
    while (i < value.size()) {
        while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
        if (i >= value.size()) break;
        std::string arg;
        bool quoted = false;
        // Inside quotes, spaces and tabs belong to the argument. A quote toggles the state and is
        // not copied, so "" alone yields an empty argument. A backslash escapes only a quote or
        // another backslash inside quotes; anywhere else it is kept literally.
        while (i < value.size() && (quoted || (value[i] != ' ' && value[i] != '\t'))) {
            const char c = value[i++];
            if (c == '"') {
                quoted = !quoted;
            } else if (quoted && c == '\\' && i < value.size() && (value[i] == '"' || value[i] == '\\')) {
                // The escaped character is copied and its backslash dropped.
                arg += value[i++];
            } else {
                arg += c;
            }
        }
        command.push_back(std::move(arg));
    }
    return command;
}

std::string converterStartFailureMessage(std::string_view program, int errorCode) {
    return "The WAV to MP3 converter \"" + std::string(program) + "\" cannot be started: " + std::strerror(errorCode);
}

ConverterStart startConverter(const std::vector<std::string>& arguments) {
    ConverterStart start;
    // An empty command or program name reports ENOENT with an empty program name instead of
    // spawning.
    if (arguments.empty() || arguments.front().empty()) {
        start.message = converterStartFailureMessage("", ENOENT);
        return start;
    }
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches $PATH for argv[0] and returns an error number rather than setting
    // errno, so rc goes straight into the message.
    const int rc = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        start.message = converterStartFailureMessage(arguments.front(), rc);
        return start;
    }
    start.pid = pid;
    return start;
}

}  // namespace velumi
