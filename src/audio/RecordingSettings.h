#pragma once
// The recording panel's settings keys: WAVFREQ (22050 or 11025), MONOSTER
// (format 1..4 in the order mono 8, mono 16, stereo 8, stereo 16) and MP3
// (open the converter after recording), and MP3COMMAND, the converter's
// command line (see WavConverter.h; written only when the user set one, so
// that the default follows what is installed). Stored values that do not fit
// give the defaults: 22050 Hz, stereo 16 bits, converter off.

#include <vector>

#include "audio/WavConverter.h"
#include "audio/WavRecording.h"
#include "settings/SettingsStore.h"

namespace velumi {

struct RecordingSettings {
    RecordingFormat format;
    bool openConverter = false;
    ConverterCommand converter;  // empty: defaultConverterCommand()
    bool operator==(const RecordingSettings& o) const {
        return format.sampleRate == o.format.sampleRate && format.sampleFormat == o.format.sampleFormat &&
               openConverter == o.openConverter && converter == o.converter;
    }
};

RecordingSettings recordingSettingsFromContent(const SettingsContent& content);
std::vector<SettingsLine> recordingSettingsLines(const RecordingSettings& settings);

}  // namespace velumi
