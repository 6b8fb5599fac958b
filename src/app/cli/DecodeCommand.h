#pragma once
// velumi-cli decode: a WAV file in, the monitoring panel's audio-decoded text
// out.

#include <iosfwd>
#include <string>
#include <vector>

namespace velumi::cli {

extern const char* const kDecodeUsage;

// args are the words after "decode". Reads the WAV file named (standard input
// for "-"), converts it to the decoder's 11025 Hz 8-bit stereo, decodes it
// and prints the monitor text and a newline to `out`. Returns the exit
// status: 0; 1 when the file cannot be read; 2 for a bad option or input that
// is not a PCM WAV file.
int runDecode(const std::vector<std::string>& args, std::istream& standardInput, std::ostream& out,
              std::ostream& err);

}  // namespace velumi::cli
