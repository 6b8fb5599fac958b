/*
 * Reads a text file for the File mode and turns it into UTF-8 for display. loadFileText accepts
 * only regular files and stops early once there are surely too many lines. It then hands the bytes
 * to decodeFileText, which handles byte order marks, refuses NUL bytes, normalises line ends and
 * falls back to Windows-1252 when the text is not UTF-8. PlayableText derives the Windows-1252
 * bytes to sound, with segments mapping positions both ways for resumeAfterStop. The mask
 * delimiter functions read, write and check the MASKED_CHAR pair.
 */
#include "training/file/FileText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "morse/Cp1252.h"

namespace velumi {
namespace {

// The UTF-8 form of each Windows-1252 byte (the five undefined bytes as the
// C1 controls of the same value), and the way back.
const std::array<std::string, 256>& cp1252Forms() {
    static const auto forms = [] {
        std::array<std::string, 256> f;
        for (int b = 0; b < 256; ++b) {
            if (b < 0x80) f[b] = std::string(1, static_cast<char>(b));
            else appendUtf8(f[b], cp1252ToCodePoint(static_cast<unsigned char>(b)));
        }
        return f;
    }();
    return forms;
}

// ASCII and U+00A0..U+00FF map to the byte of the same value. Code points standing for the bytes
// 0x80..0x9F are found by searching those 32 entries. Any other code point has no byte.
std::optional<unsigned char> toCp1252(char32_t cp) {
    if (cp < 0x80) return static_cast<unsigned char>(cp);
    if (cp >= 0xA0 && cp <= 0xFF) return static_cast<unsigned char>(cp);
    static const auto high = [] {
        std::array<char32_t, 32> h{};
        for (int b = 0x80; b < 0xA0; ++b) h[b - 0x80] = cp1252ToCodePoint(static_cast<unsigned char>(b));
        return h;
    }();
    for (int k = 0; k < 32; ++k)
        if (high[k] == cp) return static_cast<unsigned char>(0x80 + k);
    return std::nullopt;
}

// Line ends (CR LF, LF, lone CR) become '\n' in place; a line end after the
// last line is dropped. Returns the number of lines.
std::size_t normaliseLineEnds(std::string& s) {
    // out never passes i, so each write lands on a byte already read. "a\r\nb\rc\n" becomes
    // "a\nb\nc" with 3 lines, "a\nb" gives 2 lines, and an empty string gives 0.
    std::size_t out = 0, lines = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\r') {
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
            c = '\n';
        }
        if (c == '\n') ++lines;
        s[out++] = c;
    }
    s.resize(out);
    if (!s.empty() && s.back() == '\n') s.pop_back();
    else if (!s.empty()) ++lines;
    return lines;
}

std::string decodeUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    // Reads two bytes per unit; an odd last byte is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        char32_t u = bigEndian ? (a << 8 | b) : (b << 8 | a);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            const auto c = static_cast<unsigned char>(bytes[i + 2]), d = static_cast<unsigned char>(bytes[i + 3]);
            const char32_t low = bigEndian ? (c << 8 | d) : (d << 8 | c);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600, and i
                // moves past both units.
                u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        // Surrogates left unpaired become U+FFFD, so no surrogate reaches appendUtf8.
        if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;
        appendUtf8(out, u);
    }
    return out;
}

}  // namespace

// Only TooManyLines has its own text; every other problem shows the cannot-open message.
std::string_view FileTextLoad::message() const {
    switch (problem) {
        case FileTextProblem::None: return {};
        case FileTextProblem::TooManyLines: return kTooManyLinesMessage;
        default: return kCannotOpenFileMessage;
    }
}

FileTextLoad decodeFileText(std::string bytes, std::size_t maxLines) {
    FileTextLoad load;
    std::string_view view(bytes);
    // FF FE marks little-endian UTF-16 and FE FF big-endian. Setting Utf16 lets the check further
    // down accept the decoded UTF-8 without validating it.
    if (view.size() >= 2 && (view.substr(0, 2) == "\xFF\xFE" || view.substr(0, 2) == "\xFE\xFF")) {
        const bool bigEndian = view[0] == '\xFE';
        bytes = decodeUtf16(view.substr(2), bigEndian);
        load.encoding = TextEncoding::Utf16;
    } else if (view.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.erase(0, 3);
    }
    // A NUL byte, raw or decoded from UTF-16, marks the file as binary.
    if (bytes.find('\0') != std::string::npos) {
        load.problem = FileTextProblem::Binary;
        return load;
    }
    const std::size_t lines = normaliseLineEnds(bytes);
    // This is the exact count after normalising; lineCount is filled in whether or not the limit
    // is passed.
    if (lines > maxLines) {
        load.problem = FileTextProblem::TooManyLines;
        load.lineCount = lines;
        return load;
    }
    load.lineCount = lines;
    if (load.encoding == TextEncoding::Utf16 || isValidUtf8(bytes)) {
        load.displayUtf8 = std::move(bytes);
        return load;
    }
    // The bytes are not UTF-8, so each one is read as Windows-1252. The first pass sums the UTF-8
    // lengths so the string is allocated only once.
    load.encoding = TextEncoding::Windows1252;
    const auto& forms = cp1252Forms();
    std::size_t size = 0;
    for (char c : bytes) size += forms[static_cast<unsigned char>(c)].size();
    load.displayUtf8.reserve(size);
    for (char c : bytes) load.displayUtf8 += forms[static_cast<unsigned char>(c)];
    return load;
}

FileTextLoad loadFileText(const std::filesystem::path& file) { return loadFileText(file, kMaxFileLines); }

FileTextLoad loadFileText(const std::filesystem::path& file, std::size_t maxLines) {
    FileTextLoad load;
    // Non-blocking, so that a FIFO chosen by mistake cannot hang the caller
    // before it is refused below.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // Keeps the code in errorCode and returns the load, so each failure path is a single return.
    // ENOENT and ENOTDIR give Missing, EACCES and EPERM give NoPermission, EISDIR gives Folder,
    // and anything else gives ReadError.
    const auto fail = [&](int code) {
        load.errorCode = code;
        load.problem = code == ENOENT || code == ENOTDIR ? FileTextProblem::Missing
                       : code == EACCES || code == EPERM ? FileTextProblem::NoPermission
                       : code == EISDIR                  ? FileTextProblem::Folder
                                                         : FileTextProblem::ReadError;
        return load;
    };
    if (fd < 0) return fail(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // errno is saved before close, which may overwrite it.
        const int code = errno;
        ::close(fd);
        return fail(code);
    }
    if (!S_ISREG(st.st_mode)) {
        // A folder, or a device or FIFO that might never end.
        ::close(fd);
        // A folder reports Folder; any other non-regular file is reported through EINVAL, which
        // becomes ReadError.
        return fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    }
    std::string bytes;
    // st_size only sets the capacity; reading goes on until read returns 0.
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[1 << 16];
    std::size_t lineFeeds = 0;
    bool utf16 = false;
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int code = errno;
            ::close(fd);
            return fail(code);
        }
        if (n == 0) break;
        // The byte order mark is checked only on the first chunk, while bytes is still empty.
        if (bytes.empty() && n >= 2)
            utf16 = (chunk[0] == '\xFF' && chunk[1] == '\xFE') || (chunk[0] == '\xFE' && chunk[1] == '\xFF');
        bytes.append(chunk, static_cast<std::size_t>(n));
        // Every LF ends a line (outside UTF-16, where the byte 0x0A also
        // occurs inside other characters): a file already past the limit
        // is refused without reading the rest of it.
        if (!utf16) {
            lineFeeds += static_cast<std::size_t>(std::count(chunk, chunk + n, '\n'));
            // Each LF becomes one counted line end in normaliseLineEnds, so the LF count never
            // exceeds the final line count. Passing maxLines + 1 therefore proves the limit is
            // exceeded: with maxLines 1000, reading stops at the 1002nd LF. lineCount then holds
            // the LFs seen so far.
            if (lineFeeds > maxLines + 1) {
                ::close(fd);
                load.problem = FileTextProblem::TooManyLines;
                load.lineCount = lineFeeds;
                return load;
            }
        }
    }
    ::close(fd);
    // Decoding counts the lines exactly, lone CRs included, and checks the limit again.
    return decodeFileText(std::move(bytes), maxLines);
}

// For UTF-8 text that was shown as Windows-1252, each displayed code point is turned back into its
// byte, and code points with no byte are dropped. The bytes are then read as UTF-8, with invalid
// bytes replaced by U+FFFD. The misread "Ã©" (U+00C3, U+00A9) gives bytes C3 A9, which read back
// as "é".
std::string repairedMisreadUtf8(std::string_view displayUtf8) {
    std::string bytes;
    bytes.reserve(displayUtf8.size());
    for (std::size_t i = 0; i < displayUtf8.size();) {
        char32_t cp;
        std::size_t n = decodeUtf8(displayUtf8, i, cp);
        if (n == 0) n = 1, cp = 0xFFFD;
        if (const auto b = toCp1252(cp)) bytes += static_cast<char>(*b);
        i += n;
    }
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t cp;
        const std::size_t n = decodeUtf8(bytes, i, cp);
        if (n == 0) {
            appendUtf8(out, 0xFFFD);
            ++i;
        } else {
            out.append(bytes, i, n);
            i += n;
        }
    }
    return out;
}

// Consecutive Same or Skipped pieces merge into one segment. Each line break keeps a segment of
// its own, because its one view unit stands for two sounded bytes and cannot be mapped by offset.
// A new segment's queue start is the previous start plus queueLength(), so view and queue starts
// never decrease along the list, which the binary searches rely on.
void PlayableText::add(Kind kind, std::size_t viewLength) {
    if (kind != Kind::LineBreak && !segments_.empty() && segments_.back().kind == kind) {
        segments_.back().viewLength += viewLength;
    } else {
        const std::size_t queue =
            segments_.empty() ? 0 : segments_.back().queue + segments_.back().queueLength();
        segments_.push_back({viewLength_, queue, viewLength, kind});
    }
    viewLength_ += viewLength;
}

PlayableText::PlayableText(std::string_view display, bool spaceAtLineEnd) {
    sounded_.reserve(display.size());
    // View lengths count UTF-16 code units. ASCII and the other characters of the Basic
    // Multilingual Plane count 1, and a code point above U+FFFF counts 2.
    for (std::size_t i = 0; i < display.size();) {
        // Runs of ASCII other than line breaks go over in one piece.
        std::size_t run = i;
        while (run < display.size() && static_cast<unsigned char>(display[run]) < 0x80 && display[run] != '\n') ++run;
        if (run > i) {
            sounded_.append(display, i, run - i);
            add(Kind::Same, run - i);
            i = run;
            continue;
        }
        char32_t cp;
        std::size_t n = decodeUtf8(display, i, cp);
        if (n == 0) n = 1, cp = 0xFFFD;
        i += n;
        // A line break is sounded as CR followed by a space or an LF, depending on spaceAtLineEnd,
        // and takes one view unit.
        if (cp == '\n') {
            sounded_ += '\r';
            sounded_ += spaceAtLineEnd ? ' ' : '\n';
            add(Kind::LineBreak, 1);
        } else if (const auto b = toCp1252(cp)) {
            sounded_ += static_cast<char>(*b);
            add(Kind::Same, 1);
        } else {
            // Characters with no Windows-1252 byte, and invalid UTF-8 read as U+FFFD, take view
            // units but add nothing to sounded_. A code point above U+FFFF adds 2 view units and
            // no byte.
            add(Kind::Skipped, cp > 0xFFFF ? 2 : 1);
        }
    }
}

std::size_t PlayableText::queueOffsetForView(std::size_t view) const {
    if (view >= viewLength_) return sounded_.size();
    // upper_bound finds the first segment starting after view, so the one before it contains view.
    // The first segment starts at view 0, so it - 1 is valid whenever view < viewLength_. Inside a
    // Same segment the offset moves one to one; a line break or a skipped run maps to its queue
    // start.
    auto it = std::upper_bound(segments_.begin(), segments_.end(), view,
                               [](std::size_t v, const Segment& s) { return v < s.view; });
    const Segment& s = *(it - 1);
    return s.kind == Kind::Same ? s.queue + (view - s.view) : s.queue;
}

std::size_t PlayableText::viewPositionForQueue(std::size_t offset) const {
    if (offset >= sounded_.size()) return viewLength_;
    // The last segment starting at or before the offset; a run of skipped
    // characters shares its start with the segment after it, which holds
    // the byte, so it is never the one found here.
    auto it = std::upper_bound(segments_.begin(), segments_.end(), offset,
                               [](std::size_t q, const Segment& s) { return q < s.queue; });
    const Segment& s = *(it - 1);
    return s.kind == Kind::Same ? s.view + (offset - s.queue) : s.view;
}

ResumePoint resumeAfterStop(const PlayableText& text, std::size_t headOffset, bool headSounding) {
    ResumePoint p;
    // A head that is sounding resumes at the next byte, so the character being played is not
    // repeated; min keeps the offset within sounded().
    p.queueOffset = std::min(text.sounded().size(), headOffset + (headSounding ? 1 : 0));
    p.viewPosition = text.viewPositionForQueue(p.queueOffset);
    return p;
}

MaskDelimiters maskDelimitersFromSetting(std::string_view value) {
    MaskDelimiters d;
    // Byte 255 and a missing byte both mean no delimiter, -1: "" gives -1 and -1, and "[]" gives
    // 91 and 93.
    const auto at = [&](std::size_t i) {
        if (i >= value.size()) return -1;
        const auto c = static_cast<unsigned char>(value[i]);
        return c == 255 ? -1 : static_cast<int>(c);
    };
    d.start = at(0);
    d.end = at(1);
    return d;
}

std::string maskDelimitersSettingValue(const MaskDelimiters& d) {
    std::string v;
    // The value is always two bytes, with -1 written as 255, the form maskDelimitersFromSetting
    // reads back.
    v += static_cast<char>(d.start < 0 ? 255 : d.start);
    v += static_cast<char>(d.end < 0 ? 255 : d.end);
    return v;
}

MaskDelimiterChoice chooseMaskDelimiters(std::string_view startField, std::string_view endField) {
    MaskDelimiterChoice choice;
    // Equal non-empty fields are refused with kEqualDelimitersMessage and no delimiters are set;
    // two empty fields are allowed.
    if (!startField.empty() && startField == endField) {
        choice.refusal = kEqualDelimitersMessage;
        return choice;
    }
    MaskDelimiters d;
    // Only the first byte of each field is taken; an empty field leaves that side at
    // MaskDelimiters' default.
    if (!startField.empty()) d.start = static_cast<unsigned char>(startField[0]);
    if (!endField.empty()) d.end = static_cast<unsigned char>(endField[0]);
    choice.delimiters = d;
    return choice;
}

}  // namespace velumi
