#pragma once
// The text format of velumi.ini: a fixed header line, then one KEY=value line
// per setting. The program's text is Windows-1252; the reader also takes files
// that a text editor saved as UTF-8 or UTF-16 with a byte-order mark and brings
// them back to Windows-1252.
//
// The reader is streaming: it is fed the file in pieces of any size and holds
// at most one line (kMaxSettingsLineLength bytes) plus the piece being fed, so
// a huge or damaged file costs time in proportion to its size and no more
// memory than that.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velumi {

inline constexpr std::string_view kSettingsHeader = "[VELUMI V5.2.9 DX]";
inline constexpr std::string_view kSettingsFileName = "velumi.ini";
inline constexpr std::string_view kSettingsTempFileName = "velumi.~in";

// Longest line the reader accepts, counted in bytes of the file (UTF-16 after
// decoding). Real lines - messages, paths, lesson strings, font names - are a
// few hundred bytes at most; a longer line is damage and is ignored whole.
inline constexpr std::size_t kMaxSettingsLineLength = 64 * 1024;

struct SettingsLine {
    std::string key;
    std::string value;  // Windows-1252, verbatim: no trimming

    bool operator==(const SettingsLine&) const = default;
};

// Splits a settings file into KEY=value lines as they arrive. Lines end with
// CR LF, LF or CR. A line without '=' (the header), with '=' first, or longer
// than kMaxSettingsLineLength is skipped; the key is the text before the first
// '=', the value everything after it.
class SettingsLineReader {
public:
    using Sink = std::function<void(std::string_view key, std::string_view value)>;

    explicit SettingsLineReader(Sink sink);

    void feed(std::string_view bytes);
    // Hands over a last line that has no line end.
    void finish();

private:
    enum class Encoding { Undecided, Cp1252, Utf8, Utf16LE, Utf16BE };

    void decideEncoding();
    void feedDecided(std::string_view bytes);
    void splitLines(std::string_view text);
    void endLine(std::string_view tail);
    void deliver(std::string_view line);
    void decodeUtf16(std::string_view bytes);

    Sink sink_;
    Encoding encoding_ = Encoding::Undecided;
    std::string head_;       // the first bytes, until the byte-order mark is known
    std::string line_;       // the part of the current line seen so far
    bool lineTooLong_ = false;
    // UTF-16 decoding state across pieces.
    int pendingByte_ = -1;
    std::string decoded_;
};

// The whole of `bytes` at once, in file order.
std::vector<SettingsLine> parseSettings(std::string_view bytes);

// The header line and the given lines, CR LF after each, as file bytes. Keys
// and values are written as they are, except that CR and LF inside a value
// become spaces: a value can never start a line of its own.
std::string formatSettings(const std::vector<SettingsLine>& lines);

}  // namespace velumi
