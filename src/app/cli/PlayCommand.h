#pragma once

#include "app/cli/SoundOptions.h"

namespace velumi::cli {

// Plays options.text through the play queue and the sequencer on the sound
// card; returns the exit status once everything has been heard.
int runPlay(int argc, char** argv, const SoundOptions& options);

}  // namespace velumi::cli
