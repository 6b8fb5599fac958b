#pragma once
// The File mode's settings keys: DIRLASTFILE, SPACEFILE, POSFILE, AFPNEWS,
// WARNANSI, MENUHIDEFILE, MENUSHOWFILE and MASKED_CHAR.

#include <string>
#include <vector>

#include "settings/SettingsStore.h"
#include "training/file/FileText.h"

namespace velumi {

struct FilePlayerSettings {
    std::string lastFileFolder;      // DIRLASTFILE, Windows-1252 as stored
    bool spaceAtLineEnd = false;     // SPACEFILE
    bool positionByClick = false;    // POSFILE
    bool downloadNews = false;       // AFPNEWS
    bool ansiWarningOff = false;     // WARNANSI, written only when set
    bool hideWhenPlaying = false;    // MENUHIDEFILE
    bool showWhenStopping = false;   // MENUSHOWFILE
    MaskDelimiters mask;             // MASKED_CHAR
    bool operator==(const FilePlayerSettings&) const = default;
};

FilePlayerSettings filePlayerSettingsFromContent(const SettingsContent& content);
std::vector<SettingsLine> filePlayerSettingsLines(const FilePlayerSettings& settings);

}  // namespace velumi
