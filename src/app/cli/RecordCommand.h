#pragma once
// velumi-cli record: the WAV recording of a text, byte for byte what the
// recording panel writes for the same text, timing and tone.

#include <iosfwd>
#include <string>
#include <vector>

#include "app/cli/SoundOptions.h"
#include "audio/WavRecording.h"

namespace velumi::cli {

struct RecordOptions {
    SoundOptions sound;  // text, --out, timing and tone
    RecordingFormat format;
};

// False with `error` naming the offending option.
bool parseRecordOptions(const std::vector<std::string>& args, RecordOptions& options, std::string& error);
std::string recordUsage();

// The whole command after its name: 0 written, 1 the text could not be read
// or the file not written, 2 a bad option.
int runRecordCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace velumi::cli
