#pragma once
// `velumi-cli groups`: a random series printed to standard output, made by
// the Random mode's generator with the Random mode's options.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "morse/CharacterPool.h"
#include "training/random/RandomSeriesState.h"

namespace velumi::cli {

struct GroupsOptions {
    PoolSelection pool = PoolSelection::All;  // the window's default selection
    std::string chosenCharacters;             // --pool chars=TEXT, UTF-8
    std::string vocabularyFile;
    RandomSeriesOptions series;
    std::optional<std::uint64_t> seed;
    bool help = false;
};

// Parses argv after the command word. On failure returns false and sets
// `error` to one line naming the offending option.
bool parseGroupsOptions(const std::vector<std::string>& args, GroupsOptions& options, std::string& error);

std::string groupsUsage();

// Prints the series; returns the exit status (0 printed, 1 the vocabulary
// file could not be read or the output not written, 2 an option selects
// nothing to play) and reports on `err`.
int runGroups(const GroupsOptions& options, std::ostream& out, std::ostream& err);

}  // namespace velumi::cli
