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
#include <string_view>
#include <vector>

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

// Why the window program cannot start, when it has no display to show its
// window on: no -platform argument, no QT_QPA_PLATFORM naming a platform
// that needs no display (offscreen, vnc...), and neither DISPLAY nor
// WAYLAND_DISPLAY set. One line for the user, without the program's name;
// empty when a display may be there.
std::string missingDisplayReason(const EnvironmentLookup& environment, const std::vector<std::string>& arguments);

// A file name's bytes as UTF-16 (what QString holds) and back, without loss.
// Linux file names are bytes, not necessarily UTF-8 (VELUMI_HOME may name a
// folder made under another locale): a byte that is not part of valid UTF-8
// becomes the lone surrogate U+DC80..U+DCFF and turns back into that byte,
// the way Python keeps such names ("surrogateescape").
std::u16string fileNameToUtf16(std::string_view bytes);
std::string fileNameFromUtf16(std::u16string_view text);

}  // namespace velumi
