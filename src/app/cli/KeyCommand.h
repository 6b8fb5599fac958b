#pragma once
// velumi-cli key: keys a transmitter through a serial or parallel port while
// a text is sent in Morse, with the same line rules, safe open and release
// as the window.

#include <ostream>
#include <string>
#include <vector>

#include "app/cli/SoundOptions.h"
#include "transmit/LineBackend.h"
#include "transmit/TransmitKeying.h"

namespace velumi::cli {

// `args` are the words after "key". Exit status: 0 done, 1 the port cannot
// be opened or another failure, 2 a bad option, 3 no sound device (with
// sound), 128 + signal when stopped by
// SIGINT, SIGTERM, SIGHUP or SIGQUIT (every line released first).
// Keying while the text plays; null where the sound layer is not built.
using KeyWithSound = int (*)(const SoundOptions& sound, const TransmitSettings& settings, LineBackend& backend,
                             std::ostream& err);
int runKey(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           KeyWithSound withSound = nullptr);

std::string keyUsage();

}  // namespace velumi::cli
