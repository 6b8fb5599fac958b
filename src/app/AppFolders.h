#pragma once
// Where Velumi keeps its files on Linux.
//
// The program folder (`settingsFolder`) holds the settings file and the program's
// own files; it is the folder named by VELUMI_HOME, else $XDG_CONFIG_HOME/velumi,
// else ~/.config/velumi. The data folder ($XDG_DATA_HOME/velumi, else
// ~/.local/share/velumi) holds downloaded copies.

#include <filesystem>
#include <functional>
#include <string>

namespace velumi {

struct AppFolders {
    std::filesystem::path settingsFolder;
    std::filesystem::path dataFolder;
};

// Reads an environment variable; empty when unset.
using EnvironmentLookup = std::function<std::string(const char* name)>;
std::string processEnvironment(const char* name);

// Pure: where the folders are, from the environment.
AppFolders locateAppFolders(const EnvironmentLookup& environment = processEnvironment);

// Creates both folders when missing (with their parents). Returns false when
// the program folder could not be created; a missing data folder only costs
// the downloaded copies, so its failure is ignored.
bool createAppFolders(const AppFolders& folders);

// The folder as the rest of the program uses it: with its trailing '/'.
std::string withTrailingSlash(const std::filesystem::path& folder);

}  // namespace velumi
