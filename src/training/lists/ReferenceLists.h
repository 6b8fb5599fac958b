#pragma once
// The three reference lists (alphabet, Q codes, abbreviations): their rows in
// each language and what a click on a row queues. Rows are Windows-1252, the
// program's 8-bit text, so that the click texts go to the play queue as they
// are and local-character rows keep their characters; the list widgets show
// them through cp1252ToUtf8. Language tables are written in UTF-8.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velumi {

class LocalCharacters;
class ShortcutTable;

struct ListRowText {
    int row;
    std::string_view text;
};

struct Abbreviation {
    std::string_view abbreviation;
    std::string_view meaning;
};

// Everything of the three lists that depends on the interface language.
struct ReferenceListTexts {
    std::span<const ListRowText> alphabetRows;  // headers, page ends, prosign comments
    std::span<const std::string_view> qCodes;
    std::string_view abbreviationTitle;
    std::string_view firstHeading;
    std::span<const Abbreviation> firstAbbreviations;
    std::string_view secondHeading;
    std::span<const Abbreviation> secondAbbreviations;
};

const ReferenceListTexts& englishReferenceLists();

namespace alphabet_list {
constexpr int kRowCount = 154;
constexpr int kPageRows = 31;
constexpr int kFirstLocalRow = 97;
constexpr int kFirstShortcutRow = 128;
constexpr int kLastRow = kRowCount - 1;
}  // namespace alphabet_list

std::vector<std::string> buildAlphabetList(const ReferenceListTexts& texts, const LocalCharacters& locals,
                                           const ShortcutTable& shortcuts);
// After an edit in the local-character or shortcut panel.
void refreshLocalRows(std::vector<std::string>& alphabetRows, const LocalCharacters& locals);
void refreshShortcutRows(std::vector<std::string>& alphabetRows, const ShortcutTable& shortcuts);
std::vector<std::string> buildQCodeList(const ReferenceListTexts& texts);
std::vector<std::string> buildAbbreviationList(const ReferenceListTexts& texts);

// "-..." -> "Dah di di dit": dot "di", dash "dah", a final dot "dit", the
// first word capitalised.
std::string spokenForm(std::string_view elements);
// " B  -...  Dah di di dit": label (one character or a prosign's two letters),
// the elements padded with spaces to `column` characters (at least one
// space), then the spoken form.
std::string characterRow(std::string_view label, std::string_view elements, std::size_t column);

// What a click on a row queues (Windows-1252); empty: nothing.
std::string alphabetClickText(int row, std::string_view rowText);
std::string qCodeClickText(std::string_view rowText);
std::string abbreviationClickText(std::string_view rowText);

// Right and Left arrow keys in the alphabet list: the first row of the next
// or previous page, nothing on the last or first page or without selection.
std::optional<int> alphabetPageRight(int selectedRow);
std::optional<int> alphabetPageLeft(int selectedRow);

}  // namespace velumi
