/*
 * Maps the recording panel's stored keys to a RecordingSettings and back. Each key's last stored
 * value is used, and an absent key leaves the default in place; WAVFREQ switches to 11025 only on
 * that exact text, so any other value keeps 22050.
 */
#include "audio/RecordingSettings.h"

#include "settings/SettingsValues.h"

namespace velumi {

RecordingSettings recordingSettingsFromContent(const SettingsContent& content) {
    RecordingSettings s;
    if (const auto& rate = content.values("WAVFREQ"); !rate.empty() && rate.back() == "11025")
        s.format.sampleRate = 11025;
    if (const auto& format = content.values("MONOSTER"); !format.empty())
        s.format.sampleFormat = static_cast<RecordingSampleFormat>(wavFormatFromSetting(format.back()));
    // An MP3 value that parseSettingFlag cannot read counts as off.
    if (const auto& mp3 = content.values("MP3"); !mp3.empty())
        s.openConverter = parseSettingFlag(mp3.back()).value_or(false);
    if (const auto& command = content.values("MP3COMMAND"); !command.empty())
        s.converter = converterCommandFromSetting(command.back());
    return s;
}

std::vector<SettingsLine> recordingSettingsLines(const RecordingSettings& s) {
    std::vector<SettingsLine> lines = {
        {"WAVFREQ", std::to_string(s.format.sampleRate)},
        {"MONOSTER", std::to_string(static_cast<int>(s.format.sampleFormat))},
        {"MP3", s.openConverter ? "1" : "0"},
    };
    if (!s.converter.empty()) lines.push_back({"MP3COMMAND", converterCommandSettingValue(s.converter)});
    return lines;
}

}  // namespace velumi
