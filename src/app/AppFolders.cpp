/*
 * Works out where the program keeps its settings and its downloaded data, then creates those
 * folders and formats them with a trailing slash. The environment is read through a lookup
 * function, so a caller may pass its own in place of the process environment. locateAppFolders
 * first finds the home folder. It then picks each folder from VELUMI_HOME or the XDG variables,
 * with fallbacks under home, and normalises both paths.
 */
#include "app/AppFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace velumi {
namespace {

std::filesystem::path homeFolder(const EnvironmentLookup& environment) {
    const std::string home = environment("HOME");
    if (!home.empty()) return home;
    // This is reached only when HOME is unset or empty. The current user's password-database entry
    // gives the home folder; failing that too, /tmp.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/tmp";
}

// XDG base folders must be absolute; a relative value is to be ignored.
std::filesystem::path xdgFolder(const EnvironmentLookup& environment, const char* variable,
                                const std::filesystem::path& fallback) {
    const std::filesystem::path value = environment(variable);
    // An unset variable gives an empty path, which is not absolute, so it also takes the fallback.
    return value.is_absolute() ? value : fallback;
}

}  // namespace

std::string processEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

AppFolders locateAppFolders(const EnvironmentLookup& environment) {
    const std::filesystem::path home = homeFolder(environment);
    AppFolders folders;
    const std::string velumiHome = environment("VELUMI_HOME");
    // VELUMI_HOME is made absolute against the current folder and gets no velumi appended; the XDG
    // and home fallbacks do.
    folders.settingsFolder = !velumiHome.empty()
                            ? std::filesystem::absolute(velumiHome)
                            : xdgFolder(environment, "XDG_CONFIG_HOME", home / ".config") / "velumi";
    folders.dataFolder = xdgFolder(environment, "XDG_DATA_HOME", home / ".local" / "share") / "velumi";
    // Normalising drops dot segments and doubled separators without touching the disk;
    // /home/a/./x//velumi becomes /home/a/x/velumi.
    folders.settingsFolder = folders.settingsFolder.lexically_normal();
    folders.dataFolder = folders.dataFolder.lexically_normal();
    return folders;
}

bool createAppFolders(const AppFolders& folders) {
    std::error_code ignored;
    std::filesystem::create_directories(folders.dataFolder, ignored);
    std::error_code error;
    std::filesystem::create_directories(folders.settingsFolder, error);
    // Success means the settings folder is a directory afterwards, so one already present counts;
    // the data folder does not affect the result.
    return std::filesystem::is_directory(folders.settingsFolder, ignored);
}

std::string withTrailingSlash(const std::filesystem::path& folder) {
    std::string text = folder.string();
    // A path already ending in '/' is left as is, so the slash is never doubled.
    if (text.empty() || text.back() != '/') text += '/';
    return text;
}

}  // namespace velumi
