/*
 * Reads at most kExaminedParameters command-line parameters. Each is upper-cased, then tested both
 * as a language switch and as a speed setting. A match overwrites the earlier choice of its kind,
 * so later parameters win. Parameters matching neither are dropped without error.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

namespace velumi {
namespace {

std::string upperCased(std::string text) {
    // Upper-casing first lets "/e" and "s=25" match like "/E" and "S=25". The unsigned char keeps
    // toupper's argument in range for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::optional<char> languageSwitch(const std::string& parameter) {
    static constexpr std::string_view kLetters = "EFDIPSM";
    if (parameter.size() != 2 || parameter[0] != '/') return std::nullopt;
    if (kLetters.find(parameter[1]) == std::string_view::npos) return std::nullopt;
    return parameter[1];
}

// "S=25": any first character, then "=", then the speed. "=25" is not a
// speed: its second character is a digit.
std::optional<int> speedSetting(const std::string& parameter) {
    // "S=" alone is rejected by the size test. For "S=25", from_chars reads "25" and must reach
    // the end, so "S=25x" is rejected. A sign is accepted, so "S=-5" gives -5.
    if (parameter.size() <= 2 || parameter[1] != '=') return std::nullopt;
    const char* first = parameter.data() + 2;
    const char* last = parameter.data() + parameter.size();
    int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last) return std::nullopt;
    return value;
}

}  // namespace

CommandLineChoices parseCommandLine(const std::vector<std::string>& parameters) {
    CommandLineChoices choices;
    // Parameters past the third are not looked at, even when valid.
    const auto count = std::min<std::size_t>(parameters.size(), kExaminedParameters);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string parameter = upperCased(parameters[i]);
        if (auto language = languageSwitch(parameter)) choices.language = language;
        if (auto speed = speedSetting(parameter)) choices.speed = speed;
    }
    return choices;
}

}  // namespace velumi
