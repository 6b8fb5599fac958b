/*
 * Builds the vocabulary list from a file's bytes. load reads the whole file in binary and reports
 * a folder, a failed open or a read error through `error`; otherwise it hands the text to
 * fromText. fromText converts the text to Windows-1252 only when all of it passes the UTF-8 check,
 * splits it on '\n', and keeps only lines that hold something besides spaces and tabs.
 */
#include "training/random/Vocabulary.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "morse/Cp1252.h"

namespace velumi {
namespace {

// Lead bytes accepted: 0xC2..0xDF start two bytes (0xC0 and 0xC1 are refused), 0xE0..0xEF start
// three, 0xF0..0xF4 start four. Every byte that follows a lead must be 10xxxxxx.
bool isValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int more = 0;
        if (c < 0x80)
            more = 0;
        else if ((c & 0xE0) == 0xC0 && c >= 0xC2)
            more = 1;
        else if ((c & 0xF0) == 0xE0)
            more = 2;
        else if ((c & 0xF8) == 0xF0 && c <= 0xF4)
            more = 3;
        else
            return false;
        // A sequence cut off by the end fails. For example, in a two-byte text with a lead 0xC3 at
        // i = 1, more is 1 and 1 + 1 >= 2.
        if (i + more >= s.size() && more > 0) return false;
        for (int k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += 1 + more;
    }
    return true;
}

}  // namespace

Vocabulary Vocabulary::fromText(std::string_view text) {
    // The check covers the whole text, so a single bad sequence makes every byte count as
    // Windows-1252 already.
    const std::string cp1252 = isValidUtf8(text) ? utf8ToCp1252(text) : std::string(text);
    Vocabulary v;
    size_t start = 0;
    while (start < cp1252.size()) {
        size_t end = cp1252.find('\n', start);
        if (end == std::string::npos) end = cp1252.size();
        std::string line = cp1252.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Inner and edge spaces of a kept line stay as they are.
        if (line.find_first_not_of(" \t") != std::string::npos) v.lines_.push_back(std::move(line));
        // After a final '\n', start reaches the size, so no empty last line is produced.
        start = end + 1;
    }
    return v;
}

std::optional<Vocabulary> Vocabulary::load(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    // The error_code form does not throw. A failed check counts as "not a folder", and the open
    // below reports the failure.
    if (std::filesystem::is_directory(file, ec)) {
        error = file.string() + ": is a folder";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only badbit counts as a failure, because reading to the end always sets eofbit.
    if (in.bad()) {
        error = file.string() + ": read error";
        return std::nullopt;
    }
    return fromText(text);
}

}  // namespace velumi
