/*
 * Builds the beacon's transmission text from a BeaconContent, reports what became of its text
 * file, and holds the small rules for the beacon's period and rounds. assembleBeaconText adds the
 * header, the optional QTR time, the checked messages, the file body and the end message in that
 * order; join puts " = " between parts and skips empty ones. The file is checked and read through
 * the passed callbacks, or through stat and an ifstream when they are empty. Its bytes are taken
 * as UTF-8 or converted from Windows-1252, its lines are rejoined with CR LF, and its length is
 * counted in code points before it is accepted. beaconFileErrorText turns the resulting status
 * into the label text.
 */
#include "transmit/BeaconText.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>

#include "morse/Cp1252.h"

namespace velumi {
namespace {

// Valid UTF-8 is taken as it is; anything else is read as Windows-1252, the
// encoding of older text files.
bool isUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the number of continuation bytes: 0xxxxxxx none, 110xxxxx one,
        // 1110xxxx two, 11110xxx three; 9 marks any other lead, including a stray continuation
        // byte.
        const std::size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
        // A sequence must end inside the string: a two-byte lead at i = 4 in a 5-byte string gives
        // 4 + 1 >= 5 and is rejected. The added 1 for ASCII stops this test from ever failing a
        // single byte.
        if (extra == 9 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += extra + 1;
    }
    return true;
}

std::size_t codePoints(const std::string& utf8) {
    std::size_t n = 0;
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) >> 6) != 2) ++n;
    return n;
}

// The file's lines joined with line breaks (CR LF), without a break after
// the last line; an empty file has no line.
std::string joinedLines(const std::string& content) {
    std::string out;
    std::size_t start = 0;
    bool first = true;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(start, end - start);
        // A CR before the LF is dropped, so "a\r\nb\n" becomes "a\r\nb": a final line break adds
        // no empty line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!first) out += "\r\n";
        out += line;
        first = false;
        start = end + 1;
    }
    return out;
}

void join(std::string& text, const std::string& part) {
    if (part.empty()) return;
    // Empty parts are skipped, so an unchecked or blank message leaves no doubled separator.
    text = text.empty() ? part : text + " = " + part;
}

std::optional<std::string> readFromDisk(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return s;
}

bool existsOnDisk(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

BeaconAssembly assembleBeaconText(const BeaconContent& c, LocalTimeOfDay now, const FileReader& read,
                                  const FileExists& exists) {
    BeaconAssembly result;
    std::string& text = result.text;
    text = c.header;
    if (c.includeTime) {
        // With no header, the time part starts with a space instead of a separator; its trailing
        // space stays before any later " = ".
        text = text.empty() ? std::string(" QTR ") : text + " = QTR ";
        char hhmm[16];
        // % 100 keeps each field to at most two digits inside the buffer; hour 9, minute 5 gives
        // "09:05 ".
        std::snprintf(hhmm, sizeof hhmm, "%02d:%02d ", now.hour % 100, now.minute % 100);
        text += hhmm;
    }
    for (std::size_t i = 0; i < c.messages.size(); ++i)
        if (c.messageChecked[i]) join(text, c.messages[i]);

    if (!c.filePath.empty()) {
        // Existence is checked before reading, so a missing path and an unreadable file get
        // different statuses.
        const bool found = exists ? exists(c.filePath) : existsOnDisk(c.filePath);
        if (!found) {
            result.fileStatus = BeaconFileStatus::Missing;
        } else if (auto content = read ? read(c.filePath) : readFromDisk(c.filePath); !content) {
            result.fileStatus = BeaconFileStatus::Unreadable;
        } else {
            std::string body = joinedLines(isUtf8(*content) ? *content : cp1252ToUtf8(*content));
            // The count comes after conversion and rejoining, so each line break counts as two
            // characters: three lines of 333 characters give 999 + 4 = 1003 and are refused.
            if (codePoints(body) > static_cast<std::size_t>(kBeaconFileMaxCharacters)) {
                result.fileStatus = BeaconFileStatus::TooLong;
            } else {
                result.fileStatus = BeaconFileStatus::Included;
                join(text, body);
            }
        }
    }
    // The end message always comes last, whether or not the file was included.
    join(text, c.endMessage);
    return result;
}

std::string beaconFileErrorText(BeaconFileStatus status, bool windowShown) {
    switch (status) {
        case BeaconFileStatus::Missing: return windowShown ? "Pathname or filename error" : "Pathname/Filename error";
        case BeaconFileStatus::TooLong: return windowShown ? "1000 characters max" : "1000 characters maximum !";
        case BeaconFileStatus::Unreadable: return "Opening file error";
        case BeaconFileStatus::NoFile:
        case BeaconFileStatus::Included: break;
    }
    // NoFile and Included have no error, so the label gets an empty string.
    return {};
}

LocalTimeOfDay localTimeOfDay() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return {local.tm_hour, local.tm_min};
}

std::optional<int> beaconPeriodIndex(int minutes) {
    for (std::size_t i = 0; i < kBeaconPeriodsMinutes.size(); ++i)
        if (kBeaconPeriodsMinutes[i] == minutes) return static_cast<int>(i);
    return std::nullopt;
}

std::int64_t nextBeaconSendMs(std::int64_t anchorMs, int periodMinutes, std::int64_t nowMs) {
    const std::int64_t period = std::int64_t{periodMinutes} * 60'000;
    // A zero or negative period has no grid, so the anchor is returned unchanged.
    if (period <= 0) return anchorMs;
    if (nowMs < anchorMs) return anchorMs + period;
    // Gives the first grid point strictly after now: with anchor 0, period 5 min (300000 ms) and
    // now 650000, the result is (2 + 1) x 300000 = 900000; now exactly 600000 also gives 900000.
    return anchorMs + ((nowMs - anchorMs) / period + 1) * period;
}

BeaconRound beaconRound(bool messageButtonsEnabled, const std::string& text) {
    // Busy is checked first, so a round during playback counts as skipped even when the text is
    // empty.
    if (!messageButtonsEnabled) return BeaconRound::SkippedBusy;
    return text.empty() ? BeaconRound::NothingToSend : BeaconRound::Send;
}

}  // namespace velumi
