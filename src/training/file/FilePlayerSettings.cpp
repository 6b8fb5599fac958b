/*
 * Reads the File mode's keys from the parsed settings content into a FilePlayerSettings, and turns
 * one back into the lines to write. For every key only the last stored value counts. A flag that
 * is missing, or is not "1" or "0", keeps the struct's default.
 */
#include "training/file/FilePlayerSettings.h"

#include "settings/SettingsValues.h"

namespace velumi {
namespace {

void readFlag(const SettingsContent& content, const char* key, bool& target) {
    const auto& values = content.values(key);
    if (!values.empty())
        if (const auto flag = parseSettingFlag(values.back())) target = *flag;
}

}  // namespace

FilePlayerSettings filePlayerSettingsFromContent(const SettingsContent& content) {
    FilePlayerSettings s;
    if (const auto& folder = content.values("DIRLASTFILE"); !folder.empty()) s.lastFileFolder = folder.back();
    readFlag(content, "SPACEFILE", s.spaceAtLineEnd);
    readFlag(content, "POSFILE", s.positionByClick);
    readFlag(content, "AFPNEWS", s.downloadNews);
    readFlag(content, "WARNANSI", s.ansiWarningOff);
    readFlag(content, "MENUHIDEFILE", s.hideWhenPlaying);
    readFlag(content, "MENUSHOWFILE", s.showWhenStopping);
    // MASKED_CHAR is read as raw bytes; when the key is absent, the mask keeps MaskDelimiters'
    // defaults.
    if (const auto& mask = content.values("MASKED_CHAR"); !mask.empty()) s.mask = maskDelimitersFromSetting(mask.back());
    return s;
}

std::vector<SettingsLine> filePlayerSettingsLines(const FilePlayerSettings& s) {
    const auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
    std::vector<SettingsLine> lines = {
        {"SPACEFILE", flag(s.spaceAtLineEnd)},
        {"POSFILE", flag(s.positionByClick)},
        {"AFPNEWS", flag(s.downloadNews)},
        {"MASKED_CHAR", maskDelimitersSettingValue(s.mask)},
    };
    // When WARNANSI is left out, reading it back falls to the default false, which is the value it
    // had.
    if (s.ansiWarningOff) lines.push_back({"WARNANSI", "1"});
    // Written even when empty; an empty value reads back as an empty folder.
    lines.push_back({"DIRLASTFILE", s.lastFileFolder});
    lines.push_back({"MENUHIDEFILE", flag(s.hideWhenPlaying)});
    lines.push_back({"MENUSHOWFILE", flag(s.showWhenStopping)});
    return lines;
}

}  // namespace velumi
