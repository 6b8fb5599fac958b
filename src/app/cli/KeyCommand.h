#pragma once
// velumi-cli key: keys a transmitter through a serial or parallel port while
// a text is sent in Morse, with the same line rules, safe open and release
// as the window.

#include <ostream>
#include <string>
#include <vector>

namespace velumi::cli {

// `args` are the words after "key". Exit status: 0 done, 1 the port cannot
// be opened or another failure, 2 a bad option, 128 + signal when stopped by
// SIGINT, SIGTERM, SIGHUP or SIGQUIT (every line released first).
int runKey(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

std::string keyUsage();

}  // namespace velumi::cli
