/*
 * Maps each OutputLine to its lowercase name by enum index, and a name back by linear search; an
 * unknown name gives nullopt.
 */
#include "transmit/OutputLines.h"

#include <array>

namespace velumi {
namespace {
// Order must match the enum.
constexpr std::array<std::string_view, kOutputLineCount> kNames = {"dtr", "rts", "pin1", "pin14", "pin16", "pin17"};
}

std::string_view outputLineName(OutputLine line) { return kNames[static_cast<int>(line)]; }

std::optional<OutputLine> parseOutputLine(std::string_view name) {
    for (int i = 0; i < kOutputLineCount; ++i)
        if (kNames[i] == name) return static_cast<OutputLine>(i);
    return std::nullopt;
}

}  // namespace velumi
