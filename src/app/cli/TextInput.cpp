/*
 * Supplies the text `render` sounds. With no text file named it passes --text through unchanged.
 * Otherwise it reads the whole file, or standard input for "-", as raw bytes. linesJoined then
 * flattens those bytes onto one line. A read failure sets a one-line `error` and returns false.
 */
#include "app/cli/TextInput.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

namespace velumi::cli {
namespace {

// Example: "A\r\nB\n\n" loses its trailing line ends, giving "A\r\nB". The CR before the LF is
// skipped and the LF becomes a space, so the result is "A B". "A\n\nB" gives two spaces, because
// each line end is mapped on its own.
std::string linesJoined(const std::string& text) {
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r')) --end;
    std::string joined;
    joined.reserve(end);
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\r' && i + 1 < end && text[i + 1] == '\n') continue;  // CR LF is one line end
        joined += (text[i] == '\n' || text[i] == '\r') ? ' ' : text[i];
    }
    return joined;
}

}  // namespace

bool readRenderText(const SoundOptions& options, std::string& utf8, std::string& error) {
    if (options.textFile.empty()) {
        utf8 = options.text;
        return true;
    }
    std::string content;
    if (options.textFile == "-") {
        // Reaching the end of input is normal here; only bad() counts as a failure.
        content.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        if (std::cin.bad()) {
            error = "cannot read standard input";
            return false;
        }
    } else {
        std::error_code ec;
        // The error_code overload does not throw, and a folder is reported by name before any
        // attempt to open it.
        if (std::filesystem::is_directory(options.textFile, ec)) {
            error = "cannot read " + options.textFile + ": it is a folder";
            return false;
        }
        // Binary mode keeps CR bytes, so linesJoined treats CR LF and a lone CR itself.
        std::ifstream in(options.textFile, std::ios::binary);
        if (!in) {
            error = "cannot read " + options.textFile + ": " + std::strerror(errno);
            return false;
        }
        content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) {
            error = "cannot read " + options.textFile;
            return false;
        }
    }
    utf8 = linesJoined(content);
    return true;
}

}  // namespace velumi::cli
