/*
 * Converts between UTF-8 and Windows-1252 through iconv, and also encodes, decodes and validates
 * UTF-8 by hand and maps case byte by byte. Each direction has one iconv handle per thread,
 * created on first use. Its run() converts in one pass and hands each sequence iconv rejects to a
 * per-direction callback, which drops the sequence when going to Windows-1252 and turns the byte
 * into a C1 control when coming from it. The single-character helpers go through the same string
 * converters.
 */
#include "morse/Cp1252.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace velumi {
namespace {

// One converter per thread and direction; iconv handles are not thread-safe.
class Converter {
public:
    // iconv_open reports failure with (iconv_t)-1; throwing here makes the first call on a thread
    // throw when iconv lacks the conversion, instead of using a dead handle.
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `in`; on a sequence it cannot convert it calls skip(), which
    // returns how many input bytes to drop and may append a replacement.
    template <typename Skip>
    std::string run(std::string_view in, Skip skip) {
        // Resets the handle's shift state, since the same handle is reused for every call on this
        // thread.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        // Four output bytes per input byte plus slack: each Windows-1252 byte becomes at most
        // three UTF-8 bytes, and each UTF-8 sequence becomes at most one byte.
        out.resize(in.size() * 4 + 16);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char* dst = out.data();
        size_t dstLeft = out.size();
        while (srcLeft > 0) {
            // Anything but (size_t)-1 means all the input was converted.
            if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) {  // cannot happen with the sizing above, but be safe
                const size_t used = out.size() - dstLeft;
                out.resize(out.size() * 2);
                dst = out.data() + used;
                dstLeft = out.size() - used;
                continue;
            }
            std::string replacement;
            size_t drop = skip(std::string_view(src, srcLeft), replacement);
            // A drop of 0 would loop forever and one past the end would overrun, so both cases
            // drop all the remaining input instead.
            if (drop == 0 || drop > srcLeft) drop = srcLeft;
            src += drop;
            srcLeft -= drop;
            // Trims the buffer to what iconv wrote, appends the replacement, regrows the buffer
            // for the rest and points dst just past the replacement.
            const size_t used = out.size() - dstLeft;
            out.resize(used);
            out += replacement;
            out.resize(out.size() + srcLeft * 4 + 16);
            dst = out.data() + used + replacement.size();
            dstLeft = out.size() - used - replacement.size();
        }
        out.resize(out.size() - dstLeft);
        return out;
    }

private:
    iconv_t cd_;
};

// Gives how many bytes the rejected sequence spans, so a broken sequence is dropped without eating
// the next valid character. For E2 41, n is 3, but the second byte is not a continuation byte, so
// 1 is returned and the A is still converted. Lead bytes C0, C1 and F5..FF, and stray continuation
// bytes, give 1.
size_t utf8SequenceLength(std::string_view s) {
    const auto b = static_cast<unsigned char>(s[0]);
    size_t n = 1;
    if (b >= 0xF0 && b <= 0xF4) n = 4;
    else if (b >= 0xE0) n = b <= 0xEF ? 3 : 1;
    else if (b >= 0xC2) n = 2;
    if (n > s.size()) return s.size();
    for (size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return i;
    return n;
}

Converter& toCp1252() {
    thread_local Converter c("CP1252", "UTF-8");
    return c;
}

Converter& fromCp1252() {
    thread_local Converter c("UTF-8", "CP1252");
    return c;
}

}  // namespace

// Encodes without checking; codePointToCp1252 excludes surrogates and values past U+10FFFF before
// calling it.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::size_t decodeUtf8(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t n;
    char32_t min;
    // Lead bytes C0 and C1 are refused outright because they can only start overlong two-byte
    // forms. The min test below catches longer overlongs: E0 80 80 decodes to 0, which is below
    // 0x800, so 0 is returned.
    if (b0 >= 0xC2 && b0 <= 0xDF) n = 2, cp = b0 & 0x1F, min = 0x80;
    else if (b0 >= 0xE0 && b0 <= 0xEF) n = 3, cp = b0 & 0x0F, min = 0x800;
    else if (b0 >= 0xF0 && b0 <= 0xF4) n = 4, cp = b0 & 0x07, min = 0x10000;
    else return 0;
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

bool isValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        // ASCII runs are the common case; skip them eight bytes at a time.
        while (i + 8 <= s.size()) {
            std::uint64_t word;
            std::memcpy(&word, s.data() + i, 8);
            // The mask tests the top bit of each of the eight bytes; memcpy reads them without
            // needing an aligned load.
            if (word & 0x8080808080808080ULL) break;
            i += 8;
        }
        if (i >= s.size()) break;
        char32_t cp;
        const std::size_t n = decodeUtf8(s, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string utf8ToCp1252(std::string_view utf8) {
    return toCp1252().run(utf8, [](std::string_view rest, std::string&) { return utf8SequenceLength(rest); });
}

std::string cp1252ToUtf8(std::string_view cp1252) {
    // The five bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90,
    // 0x9D) become the C1 control characters of the same value, as on Windows.
    return fromCp1252().run(cp1252, [](std::string_view rest, std::string& replacement) {
        // The byte value is taken as a code point, so 0x81 becomes U+0081, written as C2 81.
        appendUtf8(replacement, static_cast<unsigned char>(rest[0]));
        return size_t{1};
    });
}

std::optional<unsigned char> codePointToCp1252(char32_t cp) {
    if (cp < 0x80) return static_cast<unsigned char>(cp);
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    std::string utf8;
    appendUtf8(utf8, cp);
    const std::string out = utf8ToCp1252(utf8);
    // A code point that iconv cannot convert is dropped, which leaves an empty string.
    if (out.size() != 1) return std::nullopt;
    return static_cast<unsigned char>(out[0]);
}

char32_t cp1252ToCodePoint(unsigned char c) {
    if (c < 0x80) return c;
    const std::string utf8 = cp1252ToUtf8(std::string(1, static_cast<char>(c)));
    const auto b = [&](size_t i) { return static_cast<unsigned char>(utf8[i]); };
    // Rebuilds the code point from iconv's UTF-8: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    if (utf8.size() == 2) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    if (utf8.size() == 3) return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    // Any other length falls back to the byte itself.
    return c;
}

unsigned char cp1252ToUpper(unsigned char c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    switch (c) {
        case 0x9A: return 0x8A;  // š
        case 0x9C: return 0x8C;  // œ
        case 0x9E: return 0x8E;  // ž
        case 0xFF: return 0x9F;  // ÿ
        default: return c;
    }
}

unsigned char cp1252ToLower(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    switch (c) {
        case 0x8A: return 0x9A;
        case 0x8C: return 0x9C;
        case 0x8E: return 0x9E;
        case 0x9F: return 0xFF;
        default: return c;
    }
}

// A byte whose upper-case form differs is lower case, so upper is tried first; a byte that neither
// call changes has no other case.
std::optional<unsigned char> cp1252OtherCase(unsigned char c) {
    const unsigned char upper = cp1252ToUpper(c);
    if (upper != c) return upper;
    const unsigned char lower = cp1252ToLower(c);
    if (lower != c) return lower;
    return std::nullopt;
}

std::string cp1252Lowered(std::string_view s) {
    std::string out(s);
    // Lowering byte by byte works because every Windows-1252 character is one byte.
    for (char& ch : out) ch = static_cast<char>(cp1252ToLower(static_cast<unsigned char>(ch)));
    return out;
}

}  // namespace velumi
