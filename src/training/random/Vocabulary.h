#pragma once
// The vocabulary list: the words and phrases of a text file, one a line, that
// the Random mode spells when "Vocabulary" is ticked.
//
// Files are read as UTF-8 and converted to Windows-1252; a file that is not
// valid UTF-8 is taken as Windows-1252 already (older word lists). Line ends
// (LF or CR LF) are dropped, and so are lines holding only spaces: a blank
// line has nothing to spell, and a list of blank lines would never let a
// series reach its count.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velumi {

class Vocabulary {
public:
    Vocabulary() = default;
    static Vocabulary fromText(std::string_view text);
    // Empty with `error` set when the file cannot be read.
    static std::optional<Vocabulary> load(const std::filesystem::path& file, std::string& error);

    const std::vector<std::string>& lines() const { return lines_; }  // Windows-1252
    bool empty() const { return lines_.empty(); }

private:
    std::vector<std::string> lines_;
};

}  // namespace velumi
