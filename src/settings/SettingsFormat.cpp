/*
 * Reads settings text as a stream of byte pieces and writes it back as lines. SettingsLineReader
 * waits for three bytes and picks the encoding from a byte order mark: UTF-8, UTF-16 LE or BE,
 * otherwise Windows-1252. It turns UTF-16 into Windows-1252 through a shared table, splits on CR
 * and LF, drops over-long lines and passes each key and value to its sink. Callers feed any number
 * of pieces, then call finish. parseSettings runs the reader over one buffer, and formatSettings
 * writes the header and CR LF lines.
 */
#include "settings/SettingsFormat.h"

#include <algorithm>
#include <array>
#include <utility>

#include "morse/Cp1252.h"

namespace velumi {
namespace {

// codePointToCp1252 goes through iconv; a UTF-16 file decodes one code point
// at a time, so its answers are looked up once and kept.
class Cp1252Encoder {
public:
    // latin_ is int so that it can hold -1 where a code point below 256 has no byte.
    Cp1252Encoder() {
        for (char32_t cp = 0; cp < 256; ++cp) {
            const auto byte = codePointToCp1252(cp);
            latin_[cp] = byte ? *byte : -1;
        }
        // Code points above 255 are kept only when encoding them gives the same byte back. They
        // are sorted so that append can binary-search them.
        for (int b = 0x80; b < 0x100; ++b) {
            const char32_t cp = cp1252ToCodePoint(static_cast<unsigned char>(b));
            if (cp >= 256 && codePointToCp1252(cp) == b) wide_.emplace_back(cp, static_cast<unsigned char>(b));
        }
        std::sort(wide_.begin(), wide_.end());
    }

    // Appends the Windows-1252 byte of cp, or nothing when it has none.
    void append(char32_t cp, std::string& out) const {
        if (cp < 256) {
            if (latin_[cp] >= 0) out += static_cast<char>(latin_[cp]);
            return;
        }
        const auto it = std::lower_bound(wide_.begin(), wide_.end(), std::pair<char32_t, unsigned char>(cp, 0));
        if (it != wide_.end() && it->first == cp) out += static_cast<char>(it->second);
    }

private:
    std::array<int, 256> latin_{};
    std::vector<std::pair<char32_t, unsigned char>> wide_;
};

// Built on first use, then shared by every reader.
const Cp1252Encoder& cp1252Encoder() {
    static const Cp1252Encoder encoder;
    return encoder;
}

// Pure ASCII reads the same in UTF-8 and Windows-1252, so deliver skips conversion for such lines.
bool isAscii(std::string_view s) {
    return std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

SettingsLineReader::SettingsLineReader(Sink sink) : sink_(std::move(sink)) {}

void SettingsLineReader::feed(std::string_view bytes) {
    if (encoding_ != Encoding::Undecided) {
        feedDecided(bytes);
        return;
    }
    // head_ gathers up to three bytes across calls. For example, a 1-byte piece waits; a following
    // 5-byte piece adds 2 more, the encoding is decided, and its last 3 bytes go on as text.
    const size_t take = std::min(bytes.size(), 3 - head_.size());
    head_.append(bytes.substr(0, take));
    if (head_.size() < 3) return;
    decideEncoding();
    feedDecided(bytes.substr(take));
}

void SettingsLineReader::finish() {
    // A file shorter than three bytes is decided here. A last line without a terminator is ended
    // here; a too-long one only resets the state.
    if (encoding_ == Encoding::Undecided) decideEncoding();
    if (!line_.empty() || lineTooLong_) endLine({});
    line_.clear();
    line_.shrink_to_fit();
    lineTooLong_ = false;
}

// Called with the first three bytes, or fewer at the end of a short file.
void SettingsLineReader::decideEncoding() {
    const std::string_view head = head_;
    size_t bomLength = 0;
    if (head.starts_with("\xEF\xBB\xBF")) {
        encoding_ = Encoding::Utf8;
        bomLength = 3;
    } else if (head.starts_with("\xFF\xFE")) {
        encoding_ = Encoding::Utf16LE;
        bomLength = 2;
    } else if (head.starts_with("\xFE\xFF")) {
        encoding_ = Encoding::Utf16BE;
        bomLength = 2;
    } else {
        encoding_ = Encoding::Cp1252;
    }
    // The bytes after the mark, or all of them when there is none, go on as text. After a UTF-16LE
    // mark, one further byte waits as half a unit.
    const std::string rest = head_.substr(bomLength);
    head_.clear();
    feedDecided(rest);
}

void SettingsLineReader::feedDecided(std::string_view bytes) {
    // UTF-16 is converted before splitting. UTF-8 is split as raw bytes and converted line by line
    // in deliver.
    if (encoding_ == Encoding::Utf16LE || encoding_ == Encoding::Utf16BE) {
        decodeUtf16(bytes);
        splitLines(decoded_);
        decoded_.clear();
    } else {
        splitLines(bytes);
    }
}

void SettingsLineReader::decodeUtf16(std::string_view bytes) {
    const Cp1252Encoder& encoder = cp1252Encoder();
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        // pendingByte_ keeps the first byte of a unit across calls, so a unit split between pieces
        // still decodes. LE bytes 0x41 0x00 and BE bytes 0x00 0x41 both give U+0041.
        if (pendingByte_ < 0) {
            pendingByte_ = byte;
            continue;
        }
        const char32_t unit = encoding_ == Encoding::Utf16LE ? (byte << 8) | pendingByte_ : (pendingByte_ << 8) | byte;
        pendingByte_ = -1;
        // Surrogates, paired or not, make characters beyond U+FFFF, none of
        // which Windows-1252 has: they are dropped like every other such character.
        if (unit < 0xD800 || unit > 0xDFFF) encoder.append(unit, decoded_);
    }
}

// CR and LF each end a line; CR LF then leaves an empty line between them,
// which is skipped like every line without '='.
void SettingsLineReader::splitLines(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            const std::string_view part = text.substr(pos);
            // Past kMaxSettingsLineLength the line is marked too long and its bytes are freed, and
            // its later pieces are discarded up to its end.
            if (!lineTooLong_ && line_.size() + part.size() <= kMaxSettingsLineLength) {
                line_.append(part);
            } else {
                lineTooLong_ = true;
                line_.clear();
            }
            return;
        }
        endLine(text.substr(pos, end - pos));
        pos = end + 1;
    }
}

void SettingsLineReader::endLine(std::string_view tail) {
    if (!lineTooLong_ && line_.size() + tail.size() <= kMaxSettingsLineLength) {
        // With nothing carried over, the tail is delivered without a copy. A too-long line is
        // dropped whole.
        if (line_.empty()) {
            deliver(tail);
        } else {
            line_.append(tail);
            deliver(line_);
        }
    }
    line_.clear();
    lineTooLong_ = false;
}

void SettingsLineReader::deliver(std::string_view line) {
    // A line without '=', or with an empty key, is skipped. The value runs from the first '=', so
    // any further '=' stays in the value.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0) return;
    if (encoding_ == Encoding::Utf8 && !isAscii(line)) {
        const std::string converted = utf8ToCp1252(line);
        const std::string_view text = converted;
        // Conversion drops characters Windows-1252 lacks, never '=' itself.
        const size_t at = text.find('=');
        if (at == 0 || at == std::string_view::npos) return;
        sink_(text.substr(0, at), text.substr(at + 1));
        return;
    }
    sink_(line.substr(0, eq), line.substr(eq + 1));
}

std::vector<SettingsLine> parseSettings(std::string_view bytes) {
    std::vector<SettingsLine> lines;
    SettingsLineReader reader([&](std::string_view key, std::string_view value) {
        lines.push_back({std::string(key), std::string(value)});
    });
    reader.feed(bytes);
    reader.finish();
    return lines;
}

// The reserve is only an estimate. CR and LF in a value become spaces, so the value cannot end its
// line early and be read back as another entry.
std::string formatSettings(const std::vector<SettingsLine>& lines) {
    std::string out;
    out.reserve(kSettingsHeader.size() + 2 + lines.size() * 16);
    out.append(kSettingsHeader).append("\r\n");
    for (const SettingsLine& line : lines) {
        out.append(line.key).append("=");
        const size_t start = out.size();
        out.append(line.value);
        std::replace_if(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(),
                        [](char c) { return c == '\r' || c == '\n'; }, ' ');
        out.append("\r\n");
    }
    return out;
}

}  // namespace velumi
