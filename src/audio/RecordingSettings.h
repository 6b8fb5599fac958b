#pragma once
// The recording panel's settings keys: WAVFREQ (22050 or 11025), MONOSTER
// (format 1..4 in the order mono 8, mono 16, stereo 8, stereo 16) and MP3
// (open the converter after recording). Stored values that do not fit give
// the defaults: 22050 Hz, stereo 16 bits, converter off.

#include <vector>

#include "audio/WavRecording.h"
#include "settings/SettingsStore.h"

namespace velumi {

struct RecordingSettings {
    RecordingFormat format;
    bool openConverter = false;
    bool operator==(const RecordingSettings& o) const {
        return format.sampleRate == o.format.sampleRate && format.sampleFormat == o.format.sampleFormat &&
               openConverter == o.openConverter;
    }
};

RecordingSettings recordingSettingsFromContent(const SettingsContent& content);
std::vector<SettingsLine> recordingSettingsLines(const RecordingSettings& settings);

}  // namespace velumi
