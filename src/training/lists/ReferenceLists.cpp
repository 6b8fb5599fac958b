/*
 * Builds the rows of the three reference lists and decides what a click on a row queues.
 * buildAlphabetList lays out the fixed 154-row alphabet list in this order: first the language
 * texts go into their given rows, then the letter, figure, stop and prosign rows are generated
 * from the built-in Morse table through characterRow and spokenForm, and last the local-character
 * and shortcut rows are filled from their tables. The local-character and shortcut rows can later
 * be refreshed on their own. The click functions read back the column layout those builders write,
 * with the label or key at index 1 and a blank there for rows that queue nothing, so builders and
 * parsers must stay in step. Arrow-key paging works in pages of kPageRows (31) rows.
 */
#include "training/lists/ReferenceLists.h"

#include "morse/Cp1252.h"
#include "morse/LocalCharacters.h"
#include "morse/MorseTables.h"
#include "morse/Shortcuts.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace velumi {
namespace {

using namespace alphabet_list;

// Where each group of character rows starts.
constexpr int kFirstLetterRow = 2;
// Row map: letters fill rows 2-27 under the heading in rows 0-1, figures rows 33-42, stops rows
// 48-56, and prosigns every second row from 64 to 76, with their comment texts in the odd rows
// between. Row 45 holds a single space, which alphabetClickText finds too short to queue anything.
// Rows that neither the language table nor the builders fill stay empty strings.
constexpr int kFirstFigureRow = 33;
constexpr int kFirstStopRow = 48;
constexpr int kFirstProsignRow = 64;
constexpr int kSingleSpaceRow = 45;

// Letters and figures (at most 5 elements) share one column; stops and
// prosigns, with up to 8 elements, a wider one.
constexpr std::size_t kLetterColumn = 6;
// The column is the width the elements are padded to before the spoken form; a code at least as
// long as the column still gets one space.
constexpr std::size_t kStopColumn = 7;

// Each character becomes one stop row, in this order, from row 48; the nine characters fill rows
// 48-56.
constexpr std::string_view kStops = "?/.,-=+'\"";

// The two letters shown as the row label, and the single byte the prosign's code is looked up
// under and that a click on its row queues.
struct ProsignRow {
    const char* letters;
    unsigned char code;
};
// List order of the prosign rows; each is followed by its comment row.
constexpr std::array<ProsignRow, 7> kProsignRows{{
    {"kn", kProsignKN}, {"as", kProsignAS}, {"hh", kProsignHH}, {"va", kProsignVA},
    {"sn", kProsignSN}, {"ar", kProsignAR}, {"bk", kProsignBK},
}};

// Put in the last row of each 31-row page (30, 61, 92, 123); its second character is a space, so a
// click on it queues nothing.
constexpr std::string_view kPageEnd = "    to be cont'd on next page";

// Written in UTF-8 and converted to Windows-1252 by buildAlphabetList; every text starts with at
// least two spaces, so alphabetClickText ignores a click on it.
constexpr ListRowText kEnglishAlphabetRows[] = {
    {0, "    LETTERS"},
    {1, "    ======="},
    {30, kPageEnd},
    {31, "    FIGURES"},
    {32, "    ======="},
    {46, "    STOPS"},
    {47, "    ====="},
    {61, kPageEnd},
    {62, "    SPECIAL CHARACTERS"},
    {63, "    =================="},
    {65, "       (Transmit, only you! \"(\" )"},
    {67, "       (Wait \"&\" )"},
    {69, "       (Error \"<\" )"},
    {71, "       (End of work \">\" \"sk\")"},
    {73, "       (Understood )"},
    {75, "       (End of message \"+\")"},
    {77, "       (Break)"},
    {92, kPageEnd},
    {93, "    LOCAL CHARACTERS"},
    {94, "    ================"},
    {95, "    see Tools/Local characters"},
    {123, kPageEnd},
    {124, "    SHORTCUTS"},
    {125, "    ========="},
    {126, "    see Tools/Shortcuts"},
};

// A click queues a row's first four characters with trailing spaces removed, so each row must
// start with its code: "QRA = ..." queues "QRA".
constexpr std::string_view kEnglishQCodes[] = {
    "QRA = to Send location or station name",
    "QRB = to Send Distance between stations",
    "QRG = to send Frequency value",
    "QRH = to Inform that Frequency Drift occurs",
    "QRI = to Send Signal tonality",
    "QRK = to Send Signal Intelligibility value",
    "QRL = to be Busy",
    "QRM = to be Interfered",
    "QRN = to be Troubled with Static",
    "QRO = to Increase power",
    "QRP = to Decrease power",
    "QRQ = to Send faster",
    "QRS = to Send more slowly",
    "QRT = to Stop sending",
    "QRU = to Inform if anything is to be sent",
    "QRV = to be Ready",
    "QRX = to Call later",
    "QRZ = to Send Station Call",
    "QSA = to Send Signal Strength value",
    "QSB = to Inform that Fading occurs",
    "QSD = to Inform of bad Keying",
    "QSK = to Listen between signals",
    "QSL = to Acknowledge",
    "QSO = to Communicate on the air",
    "QSP = to Relay the communication",
    "QSU = to Transmit on the same frequency",
    "QSV = to Send a series of letter V",
    "QSY = to Transmit on an other frequency",
    "QTH = to Send Geographical position",
    "QTR = to Send Time",
};

// Each pair becomes a row such as " ABT : about"; a click queues the text between the leading
// space and the first colon, so an abbreviation may hold spaces ("RPT AA") but not a colon.
constexpr Abbreviation kEnglishAbbreviations[] = {
    {"ABT", "about"},
    {"ANT", "antenna"},
    {"BURO", "QSL bureau"},
    {"CFM", "confirm"},
    {"CLDY", "cloudy"},
    {"CLR", "clear"},
    {"CQ", "seek you, call"},
    {"CUL", "see you later"},
    {"DR", "dear"},
    {"DX", "long distance"},
    {"FB", "fine business, excellent"},
    {"FER", "for"},
    {"GA", "good afternoon"},
    {"GB", "goodbye"},
    {"GD", "good day"},
    {"GE", "good evening"},
    {"GL", "good luck"},
    {"GM", "good morning"},
    {"GN", "good night"},
    {"GP", "ground plane antenna"},
    {"HPE", "hope"},
    {"HPECUAGN", "hope to see you again"},
    {"HPECUL", "hope to see you later"},
    {"HW", "how"},
    {"LW", "long wire antenna"},
    {"MNI", "many"},
    {"NR", "number"},
    {"OM", "old man, operator"},
    {"PSE", "please"},
    {"PWR", "power"},
    {"R", "received, roger"},
    {"RIG", "station equipment"},
    {"RPT", "repeat"},
    {"RPT AA", "repeat all after"},
    {"RPT AB", "repeat all before"},
    {"RPRT", "report"},
    {"RST", "readability, strength, tone"},
    {"RX", "receiver"},
    {"STN", "station"},
    {"TEMP", "temperature"},
    {"TKS", "thanks"},
    {"TU", "thank you"},
    {"TX", "transmitter"},
    {"UR", "your, you are"},
    {"VY", "very"},
    {"WX", "weather"},
    {"XYL", "wife"},
    {"YL", "young lady"},
    {"5NN", "599"},
    {"1TT", "100"},
};

constexpr Abbreviation kEnglishFrenchAbbreviations[] = {
    {"BCP", "beaucoup (many, a lot)"},
    {"BJR", "bonjour (good morning)"},
    {"BSR", "bonsoir (good evening)"},
    {"DPT", "département (county)"},
    {"MCI", "merci (thank you)"},
    {"PR", "pour (for)"},
    {"SVP", "s'il vous plaît (please)"},
};

// Holds spans over the static tables above, so it stays valid for the whole run;
// englishReferenceLists hands it out by reference.
const ReferenceListTexts kEnglish{
    kEnglishAlphabetRows, kEnglishQCodes, "ABBREVIATIONS",
    "English", kEnglishAbbreviations, "French (English)", kEnglishFrenchAbbreviations,
};

// Removes trailing spaces only; an empty string or one made only of spaces gives an empty string.
std::string rtrim(std::string_view s) {
    const std::size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(s.substr(0, end + 1));
}

std::string letterRow(char upper) {
    const std::string_view code = BuiltInMorseTable::code(static_cast<unsigned char>(upper));
    // The S row has always been written with every word capitalised; users
    // know the list by sight, so it stays so.
    if (upper == 'S') return " S  ...   Di Di Dit";
    return characterRow(std::string(1, upper), code, kLetterColumn);
}

// Writes by index into a list already sized to kRowCount, after the language rows, so any language
// text at these rows is overwritten.
void fillCharacterRows(std::vector<std::string>& rows) {
    for (int i = 0; i < 26; ++i) rows[kFirstLetterRow + i] = letterRow(static_cast<char>('A' + i));
    for (int i = 0; i < 10; ++i) {
        const char digit = static_cast<char>('0' + i);
        rows[kFirstFigureRow + i] =
            characterRow(std::string(1, digit), BuiltInMorseTable::code(static_cast<unsigned char>(digit)), kLetterColumn);
    }
    for (std::size_t i = 0; i < kStops.size(); ++i)
        rows[kFirstStopRow + static_cast<int>(i)] = characterRow(
            kStops.substr(i, 1), BuiltInMorseTable::code(static_cast<unsigned char>(kStops[i])), kStopColumn);
    // Prosign i goes to row 64 + 2i, so the sixth entry, "ar", lands on row 74 and its comment
    // sits in row 75.
    for (std::size_t i = 0; i < kProsignRows.size(); ++i)
        rows[kFirstProsignRow + 2 * static_cast<int>(i)] =
            characterRow(kProsignRows[i].letters, BuiltInMorseTable::code(kProsignRows[i].code), kStopColumn);
    rows[kSingleSpaceRow] = " ";
}

std::string abbreviationRow(const Abbreviation& a) {
    return " " + std::string(a.abbreviation) + " : " + std::string(a.meaning);
}

// A heading row is indented so that its second character is a space: a click
// on it then queues nothing.
std::string indented(std::string_view text, std::size_t indent) {
    return std::string(std::max<std::size_t>(indent, 2), ' ') + std::string(text);
}

}  // namespace

const ReferenceListTexts& englishReferenceLists() { return kEnglish; }

// One word per element, separated by spaces; only a final dot becomes "dit", and a final dash
// stays "dah". So "." gives "Dit", ".-" gives "Di dah", and empty elements give an empty string.
std::string spokenForm(std::string_view elements) {
    std::string spoken;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (i > 0) spoken += ' ';
        if (elements[i] == '-') spoken += "dah";
        else spoken += i + 1 == elements.size() ? "dit" : "di";
    }
    if (!spoken.empty()) spoken[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(spoken[0])));
    return spoken;
}

// The label is padded or cut so that, with the leading space, it fills exactly four characters; a
// label longer than three characters loses its end. "-----" in column 6 gets one space of padding.
std::string characterRow(std::string_view label, std::string_view elements, std::size_t column) {
    std::string row = " " + std::string(label);
    row.resize(4, ' ');
    row += elements;
    row.append(elements.size() < column ? column - elements.size() : 1, ' ');
    return row + spokenForm(elements);
}

// Order matters: the language rows come first, the generated rows overwrite any of them at the
// same index, and the local and shortcut rows come last. Language rows outside 0..153 are dropped.
std::vector<std::string> buildAlphabetList(const ReferenceListTexts& texts, const LocalCharacters& locals,
                                           const ShortcutTable& shortcuts) {
    std::vector<std::string> rows(kRowCount);
    for (const ListRowText& r : texts.alphabetRows)
        if (r.row >= 0 && r.row < kRowCount) rows[static_cast<std::size_t>(r.row)] = utf8ToCp1252(r.text);
    fillCharacterRows(rows);
    refreshLocalRows(rows, locals);
    refreshShortcutRows(rows, shortcuts);
    return rows;
}

// Row kFirstLocalRow + k - 1 takes locals.row(k) for k from 1 to kMaxCount; at() throws
// std::out_of_range if the vector is shorter.
void refreshLocalRows(std::vector<std::string>& alphabetRows, const LocalCharacters& locals) {
    for (int k = 1; k <= LocalCharacters::kMaxCount; ++k)
        alphabetRows.at(static_cast<std::size_t>(kFirstLocalRow + k - 1)) = locals.row(k);
}

// Copies every row the shortcut table returns into place from row 128 on; rows after them are left
// as they were.
void refreshShortcutRows(std::vector<std::string>& alphabetRows, const ShortcutTable& shortcuts) {
    const auto rows = shortcuts.alphabetRows();
    std::copy(rows.begin(), rows.end(), alphabetRows.begin() + kFirstShortcutRow);
}

std::vector<std::string> buildQCodeList(const ReferenceListTexts& texts) {
    std::vector<std::string> rows;
    for (std::string_view q : texts.qCodes) rows.push_back(utf8ToCp1252(q));
    return rows;
}

// Body layout: the first heading, indented four, with a dash underline of the same character
// count, then its abbreviation rows, a single-space separator row, and the same for the second
// section; the title and an '=' underline are then put in front, centred.
std::vector<std::string> buildAbbreviationList(const ReferenceListTexts& texts) {
    std::vector<std::string> body;
    body.push_back(indented(texts.firstHeading, 4));
    body.push_back(indented(std::string(characterCount(texts.firstHeading), '-'), 4));
    for (const Abbreviation& a : texts.firstAbbreviations) body.push_back(abbreviationRow(a));
    body.push_back(" ");
    body.push_back(indented(texts.secondHeading, 4));
    body.push_back(indented(std::string(characterCount(texts.secondHeading), '-'), 4));
    for (const Abbreviation& a : texts.secondAbbreviations) body.push_back(abbreviationRow(a));

    // The title is centred over the widest row.
    std::size_t width = 0;
    for (const std::string& row : body) width = std::max(width, characterCount(row));
    const std::size_t titleLength = characterCount(texts.abbreviationTitle);
    // A widest body row of 34 characters and a 13-character title give (34 - 13) / 2 = 10 spaces;
    // a title at least as wide gives 0, which indented raises to 2.
    const std::size_t indent = width > titleLength ? (width - titleLength) / 2 : 0;

    std::vector<std::string> rows;
    rows.push_back(utf8ToCp1252(indented(texts.abbreviationTitle, indent)));
    rows.push_back(indented(std::string(titleLength, '='), indent));
    // Body rows are measured on their UTF-8 text and converted only here.
    for (const std::string& row : body) rows.push_back(utf8ToCp1252(row));
    return rows;
}

// Shortcut rows 128..153 queue everything after their first five characters (" k = "), or nothing
// if the row is no longer. Any other row queues nothing when it is shorter than two characters or
// blank at index 1. If the letters at indexes 1-2 match a prosign, e.g. " kn ...", the row queues
// that prosign's single byte; otherwise it queues the character at index 1, so " B  -..." queues
// "B".
std::string alphabetClickText(int row, std::string_view rowText) {
    if (row >= kFirstShortcutRow && row <= kLastRow) return rowText.size() > 5 ? std::string(rowText.substr(5)) : "";
    if (rowText.size() < 2 || rowText[1] == ' ') return {};
    if (rowText.size() >= 3 && rowText[2] != ' ') {
        for (const ProsignRow& p : kProsignRows)
            if (rowText.substr(1, 2) == p.letters) return std::string(1, static_cast<char>(p.code));
    }
    return std::string(1, rowText[1]);
}

// A row shorter than four characters is taken whole.
std::string qCodeClickText(std::string_view rowText) { return rtrim(rowText.substr(0, 4)); }

// Heading, underline, title and separator rows are blank at index 1 and queue nothing. A row
// without a colon is taken to its end, and " ABT : about" gives "ABT" once the trailing spaces are
// trimmed.
std::string abbreviationClickText(std::string_view rowText) {
    if (rowText.size() < 2 || rowText[1] == ' ') return {};
    const std::size_t colon = rowText.find(':');
    const std::size_t end = colon == std::string_view::npos ? rowText.size() : colon;
    return end <= 1 ? std::string() : rtrim(rowText.substr(1, end - 1));
}

// Rows 0..123 (the first four pages) go to the start of the next page: row 40 gives (40 / 31 + 1)
// * 31 = 62. Rows from 124 on, and negative rows such as -1 for no selection, give nothing.
std::optional<int> alphabetPageRight(int selectedRow) {
    if (selectedRow < 0 || selectedRow >= 4 * kPageRows) return std::nullopt;
    return (selectedRow / kPageRows + 1) * kPageRows;
}

// Rows 31..153 go to the start of the previous page: row 130 gives (130 / 31 - 1) * 31 = 93.
// First-page rows and rows past kLastRow give nothing.
std::optional<int> alphabetPageLeft(int selectedRow) {
    if (selectedRow < kPageRows || selectedRow > kLastRow) return std::nullopt;
    return (selectedRow / kPageRows - 1) * kPageRows;
}

}  // namespace velumi
