#pragma once

#include <iosfwd>

#include "app/cli/SoundOptions.h"

namespace velumi::cli {

// Renders options.text into options.out; returns the process exit status
// (0 written, 1 the file could not be written) and reports on `err`.
int runRender(const SoundOptions& options, std::ostream& err);

}  // namespace velumi::cli
