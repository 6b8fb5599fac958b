#pragma once
// The text `render` is given: --text as it stands, or the UTF-8 content of
// --text-file (a path, or "-" for standard input).

#include <string>

#include "app/cli/SoundOptions.h"

namespace velumi::cli {

// False with `error` (naming the file) when the file cannot be read. Line
// ends between lines of a file become one space each (a line is not run into
// the next); line ends at the end of the file are dropped, so a file holding
// "TEXT\n" sounds exactly like --text TEXT.
bool readRenderText(const SoundOptions& options, std::string& utf8, std::string& error);

}  // namespace velumi::cli
