#pragma once
// Reading and writing velumi.ini on disk.
//
// Reading streams the file in pieces, so its size costs time, not memory; a
// file that cannot be read yields empty content (the defaults stand) and a
// status that says why.
//
// Writing goes through a temporary file of the writer's own in the same folder
// (velumi.~in.<pid>-<n>): the new text is written and flushed to disk there,
// then renamed over velumi.ini in one step, and the result is made read-only
// (0444) so that it is not edited by accident between runs. Until the rename
// nothing touches velumi.ini, and on any failure the temporary file is
// removed: the old settings stay exactly as they were. Saves of several
// instances sharing the folder take turns under an advisory lock (flock) on
// the folder; each one is complete, and the last one wins.

#include <filesystem>
#include <string_view>
#include <system_error>

#include "settings/SettingsStore.h"

namespace velumi {

enum class SettingsReadStatus {
    Read,        // the file was read (it may still have held nothing usable)
    Missing,     // no such file: the defaults stand, nothing to report
    Unreadable,  // exists but could not be read, or is not a regular file
};

struct SettingsReadResult {
    SettingsReadStatus status = SettingsReadStatus::Missing;
    SettingsContent content;
};

SettingsReadResult readSettingsFile(const std::filesystem::path& file);

// Writes `bytes` as velumi.ini in `folder`. An empty error code on success;
// otherwise the caller shows "Can't create velumi.ini !".
std::error_code writeSettingsFile(const std::filesystem::path& folder, std::string_view bytes);

// A velumi.ini that exists but could not be read may still hold the user's
// settings (a permission slip, a disk error): rather than being replaced, it
// is moved aside as "velumi.ini.unreadable-<stamp>" ("-2", "-3"... appended
// when that name is taken). Returns the name it now has, or an empty path
// when there was nothing to move; `error` is set when it could not be moved.
std::filesystem::path setAsideSettingsFile(const std::filesystem::path& folder, std::string_view stamp,
                                           std::error_code& error);

}  // namespace velumi
