#pragma once
// The program's command line: up to three parameters, each a language switch
// ("/E", "/F", "/D", "/I", "/P", "/S", "/M") or a speed ("S=25"). Anything
// else is ignored, so a desktop launcher's extra arguments do no harm.

#include <optional>
#include <string>
#include <vector>

namespace velumi {

struct CommandLineChoices {
    // The settings letter of the chosen language: 'E', 'F', 'D', 'I', 'P', 'S' or 'M'.
    std::optional<char> language;
    // Words per minute as written; the speed control keeps it within its range.
    std::optional<int> speed;
};

inline constexpr int kExaminedParameters = 3;

// `parameters` excludes the program name. Later parameters win.
CommandLineChoices parseCommandLine(const std::vector<std::string>& parameters);

}  // namespace velumi
