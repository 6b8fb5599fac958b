#pragma once
// velumi-cli decode-keying: straight-key timings in, the monitoring panel's
// decoded text out.

#include <iosfwd>
#include <string>
#include <vector>

namespace velumi::cli {

extern const char* const kDecodeKeyingUsage;

// args are the words after "decode-keying". Reads the key events from the
// named file, or standard input for "-" or no file; prints the monitor text
// to `out`. Returns the exit status: 0, 1 when the file cannot be read, 2 for
// a bad option or a malformed line (the message names the line).
int runDecodeKeying(const std::vector<std::string>& args, std::istream& standardInput, std::ostream& out,
                    std::ostream& err);

}  // namespace velumi::cli
