#pragma once
// The WAV-to-MP3 converter started after a recording. The command is a
// settings value: a program and its arguments, where the whole argument
// "{wav}" or "{mp3}" (or any argument containing them) receives the paths.
// It is started without a shell, so a path with spaces, quotes or dollar
// signs arrives as one argument exactly as it is.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velumi {

using ConverterCommand = std::vector<std::string>;

inline constexpr std::string_view kWavPlaceholder = "{wav}";
inline constexpr std::string_view kMp3Placeholder = "{mp3}";

// Whether a program is installed, by name: true when `name` is found as an
// executable file in one of the folders of $PATH.
bool programInstalled(std::string_view name);

// `lame {wav} {mp3}` when lame is installed, else ffmpeg's equivalent.
ConverterCommand defaultConverterCommand(
    const std::function<bool(std::string_view)>& installed = programInstalled);

// The MP3 file beside the recording: ".wav" (any case) replaced, else added.
std::string mp3PathFor(const std::string& wavPath);

// The argument vector to start: the command with the placeholders replaced.
std::vector<std::string> converterArguments(const ConverterCommand& command, const std::string& wavPath);

// The settings value: arguments separated by spaces; an argument holding a
// space, a quote or a backslash, or an empty one, is written in double
// quotes with \" and \\ inside. parse(format(c)) == c for every command.
std::string converterCommandSettingValue(const ConverterCommand& command);
ConverterCommand converterCommandFromSetting(std::string_view value);

struct ConverterStart {
    std::optional<pid_t> pid;  // our child; the caller waits for it (or hands it to its process list)
    std::string message;       // empty when started
};
// "The WAV to MP3 converter \"lame\" cannot be started: No such file or directory"
std::string converterStartFailureMessage(std::string_view program, int errorCode);

// Starts the converter as our own child with posix_spawnp (no shell). A
// converter that is not installed gives the message above.
ConverterStart startConverter(const std::vector<std::string>& arguments);

}  // namespace velumi
