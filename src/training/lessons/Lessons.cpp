/*
 * Builds and edits the two lesson sets and the rules around them, without any widgets. LessonBook
 * keeps the local set, the Koch order and a Koch set that is rebuilt from that order on every
 * change, and it answers with whichever set is current. The settings panel's controller takes a
 * snapshot when the panel opens, then either restores it with cancelLessonPanel or asks
 * lessonPanelExit what Exit should do. Imports go from readLessonImportFile through
 * readLessonImport into a list the user may edit, then applyLessonImport writes them. The last two
 * functions map the book to and from the LESSON, KOCHLIST, KOCHCHOICE and PAGE settings.
 */
#include "training/lessons/Lessons.h"

#include <algorithm>

#include "morse/Cp1252.h"
#include "training/file/FileText.h"

namespace velumi {
namespace {

// Index i becomes local lesson i + 1, so these fill lessons 1..20.
constexpr std::string_view kDefaultLessons[20] = {
    "endx0",      "tawp1",      "endx0tawp1", "mgzq2",      "iuvh3",
    "mgzq2iuvh3", "endx0tawp1mgzq2iuvh3",     "okyc4",      "rlf56",
    "okyc4rlf56", "sbj78",      "+=?/9",      "sbj78+=?/9", "okyc4rlf56sbj78+=?/9",
    "endx0tawp1mgzq2iuvh3",     "abcdefghijklmnopqrstuvwxyz",                     "0123456789",
    "abcdefghijklmnopqrstuvwxyz0123456789",   "+=?/'-,.",   "abcdefghijklmnopqrstuvwxyz0123456789+=?/'-,.",
};

// Each entry extends the one before it, and they become local lessons 51..60.
constexpr std::string_view kProgressiveLessons[10] = {
    "aten",
    "atenois14",
    "atenois14lrhd25",
    "atenois14lrhd25uc",
    "atenois14lrhd25ucmw36?",
    "atenois14lrhd25ucmw36?fy,",
    "atenois14lrhd25ucmw36?fy,pgq79/",
    "atenois14lrhd25ucmw36?fy,pgq79/bv",
    "atenois14lrhd25ucmw36?fy,pgq79/bvkj80",
    "atenois14lrhd25ucmw36?fy,pgq79/bvkj80xqz.",
};

// Drops only the ' ' character, wherever it is, and keeps tabs and every other character, so "a b
// c" gives "abc".
std::string withoutSpaces(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != ' ') out += c;
    return out;
}

// Splits at CR LF, LF or a lone CR and returns views into text, so text must outlive the result.
// An empty line between two line ends is kept, but a final line end adds no empty line: "a\r\nb\n"
// gives {"a", "b"}, "a\n\nb" gives {"a", "", "b"}, and empty text gives none.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
            // At the end of the text a segment is pushed only when something follows the last line
            // end.
            if (i < text.size() || start < i) lines.push_back(text.substr(start, i - start));
            // Skips the LF of a CR LF pair, so the pair ends one line and not two.
            if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    return lines;
}

}  // namespace

// Both an empty string and the single space stored by the set builders count as an empty lesson.
bool isEmptyLesson(std::string_view lesson) { return lesson.empty() || lesson == kEmptyLesson; }

LessonSet defaultLocalLessons() {
    LessonSet set;
    // Filling first leaves lessons 21..50 holding the single-space empty lesson.
    set.fill(std::string(kEmptyLesson));
    for (int i = 0; i < 20; ++i) set[i] = kDefaultLessons[i];
    for (int i = 0; i < 10; ++i) set[50 + i] = kProgressiveLessons[i];
    return set;
}

// Lesson k takes the first k + 1 characters after lowering and space removal. An order "K m r s"
// becomes "kmrs" with n = 4, which gives lesson 1 "km", lesson 2 "kmr" and lesson 3 "kmrs", and
// the rest stay empty. The k <= kLessonCount bound keeps the index inside the set for any order
// length.
LessonSet kochLessonsFromOrder(std::string_view order) {
    LessonSet set;
    set.fill(std::string(kEmptyLesson));
    const std::string s = withoutSpaces(cp1252Lowered(order));
    const std::size_t n = s.size();
    if (n == 0) return set;
    // With one character there is no second one to pair it with, so lesson 1 holds that character
    // alone.
    if (n == 1) {
        set[0] = s;
        return set;
    }
    for (std::size_t k = 1; k < n && k <= static_cast<std::size_t>(kLessonCount); ++k) set[k - 1] = s.substr(0, k + 1);
    return set;
}

// Starts with the shipped local lessons and the default Koch order, and the member's initializer
// makes the local set current.
LessonBook::LessonBook() : local_(defaultLocalLessons()) { setKochOrder(kDefaultKochOrder); }

LessonPageItems LessonBook::pageItems(int page) const {
    LessonPageItems items;
    // Out-of-range pages are clamped, so page 0 shows page 1 and page 9 shows page 3. Page 2
    // starts at index kLessonsPerPage of the current set.
    const int first = (std::clamp(page, 1, 3) - 1) * kLessonsPerPage;
    for (int i = 0; i < kLessonsPerPage; ++i) items[i] = currentSet()[first + i];
    return items;
}

void LessonBook::setKochOrder(std::string_view order) {
    // The order is cut to 60 characters before spaces are removed. The Koch set is rebuilt at
    // once, so it always matches kochOrder_.
    kochOrder_ = std::string(order.substr(0, kMaxKochOrderLength));
    koch_ = kochLessonsFromOrder(kochOrder_);
}

void LessonBook::setLocalLesson(int number, std::string_view text) {
    // Numbers outside 1..60 are ignored without any report.
    if (number < 1 || number > kLessonCount) return;
    local_[number - 1] = text.empty() ? std::string(kEmptyLesson) : std::string(text);
}

// "Ab C" gives "abc"; text longer than 55 characters after cleaning is cut at 55.
std::string lessonFieldText(std::string_view typed) {
    std::string s = withoutSpaces(cp1252Lowered(typed));
    if (s.size() > kMaxLessonLength) s.resize(kMaxLessonLength);
    return s;
}

// An explicit sign is refused even when the parser takes it: "7" gives 7, "61" and "+7" give 0,
// and an empty field gives nullopt.
std::optional<int> lessonNumberFromField(std::string_view field) {
    if (field.empty()) return std::nullopt;
    const auto n = parseSettingInteger(field);
    if (!n || field[0] == '+' || field[0] == '-' || *n < 1 || *n > kLessonCount) return 0;
    return *n;
}

LessonPanelSnapshot takeLessonPanelSnapshot(const LessonBook& book, const LessonPanelView& view,
                                            const LessonPageItems& items) {
    return {book.kochOrder(), book.kochCurrent(), view, items};
}

// The local lessons are left as they are, and the list items are rebuilt from the book for the
// restored page. The order is set again only when it differs, since setKochOrder always rebuilds
// the Koch set.
LessonPageItems cancelLessonPanel(LessonBook& book, LessonPanelView& view, const LessonPanelSnapshot& snapshot) {
    book.setKochCurrent(snapshot.kochCurrent);
    if (book.kochOrder() != snapshot.kochOrder) book.setKochOrder(snapshot.kochOrder);
    view = snapshot.view;
    return book.pageItems(view.lessonPage);
}

// The checks run in order and the first match wins. Koch current with an order of only spaces
// stays open whatever else changed. If the panel opened on the local set and is now Koch with
// order "kmr", the order is not blank and the set changed, which gives RefillAndApply.
LessonPanelExit lessonPanelExit(const LessonBook& book, const LessonPanelSnapshot& snapshot) {
    const bool setChanged = book.kochCurrent() != snapshot.kochCurrent;
    const bool orderChanged = book.kochOrder() != snapshot.kochOrder;
    if (book.kochCurrent() && withoutSpaces(book.kochOrder()).empty()) return LessonPanelExit::StayOpen;
    if (book.kochCurrent() && !orderChanged && !setChanged) return LessonPanelExit::CloseOnly;
    if (setChanged || book.kochCurrent()) return LessonPanelExit::RefillAndApply;
    return LessonPanelExit::CloseAndApply;
}

// Blank lines and lines starting with // are skipped and not counted. A line over 55 characters,
// or a 61st lesson line, ends the reading with its message and keeps the lines read before it.
// Exactly 60 lesson lines read with no error.
LessonImportRead readLessonImport(std::string_view fileText) {
    LessonImportRead read;
    for (std::string_view raw : splitLines(fileText)) {
        const std::string line = withoutSpaces(raw);  // trims, and closes up every run of spaces
        if (line.empty() || line.starts_with("//")) continue;
        if (line.size() > kMaxLessonLength) {
            read.error = kLessonTooLongMessage;
            break;
        }
        if (read.lines.size() == static_cast<std::size_t>(kLessonCount)) {
            read.error = kTooManyLessonsMessage;
            break;
        }
        read.lines.push_back(line);
    }
    return read;
}

std::optional<LessonImportRead> readLessonImportFile(const std::filesystem::path& file) {
    // Reading stops at the 61st lesson anyway; the line limit only keeps a
    // huge file from being decoded whole.
    const FileTextLoad load = loadFileText(file, 1'000'000);
    // Any failure of loadFileText gives nullopt, not an empty read.
    if (!load.ok()) return std::nullopt;
    return readLessonImport(utf8ToCp1252(load.displayUtf8));
}

// Nothing changes unless every check passes. Five lines from start 57 would end at 61, so
// badStartNumber is set; from start 56 they fill lessons 56..60. An empty line after the first one
// makes its lesson empty through setLocalLesson.
LessonImportResult applyLessonImport(LessonBook& book, const std::vector<std::string>& listLines,
                                     std::string_view startNumberField) {
    LessonImportResult result;
    if (listLines.empty() || listLines.front().empty()) {
        result.message = kNoLessonsToImportMessage;
        return result;
    }
    if (listLines.size() > static_cast<std::size_t>(kLessonCount)) {
        result.message = kTooManyLessonsMessage;
        return result;
    }
    const auto start = parseSettingInteger(startNumberField);
    const int count = static_cast<int>(listLines.size());
    // A leading '+' is refused even if the parser accepts it, and a negative start fails the
    // *start < 1 test.
    if (!start || startNumberField[0] == '+' || *start < 1 || *start + count - 1 > kLessonCount) {
        result.badStartNumber = true;
        return result;
    }
    for (int c = 0; c < count; ++c) book.setLocalLesson(*start + c, listLines[c]);
    result.applied = true;
    result.first = *start;
    result.last = *start + count - 1;
    return result;
}

// Each LESSON value is applied in order, so a later line for the same number wins. KOCHLIST and
// PAGE take their last value. The Koch set is current only when the last KOCHCHOICE value is
// exactly "Y"; with no KOCHCHOICE the local set is current.
LessonSettings lessonSettingsFromContent(const SettingsContent& content) {
    LessonSettings s;
    for (const std::string& value : content.values("LESSON"))
        if (const auto line = parseLessonLine(value)) s.book.setLocalLesson(line->number, line->text);
    if (const auto& order = content.values("KOCHLIST"); !order.empty()) s.book.setKochOrder(order.back());
    const auto& choice = content.values("KOCHCHOICE");
    s.book.setKochCurrent(!choice.empty() && choice.back() == "Y");
    if (const auto& page = content.values("PAGE"); !page.empty()) s.page = lessonPageFromSetting(page.back());
    return s;
}

// KOCHCHOICE is written only for the Koch set, which matches the reader treating a missing key as
// the local set. KOCHLIST and PAGE are always written, and only lessons passing isLessonWritten
// get a LESSON line.
std::vector<SettingsLine> lessonSettingsLines(const LessonSettings& s) {
    std::vector<SettingsLine> lines;
    for (int n = 1; n <= kLessonCount; ++n) {
        const std::string& text = s.book.localLessons()[n - 1];
        if (isLessonWritten(text)) lines.push_back({"LESSON", lessonLineValue(text, n)});
    }
    lines.push_back({"KOCHLIST", s.book.kochOrder()});
    if (s.book.kochCurrent()) lines.push_back({"KOCHCHOICE", "Y"});
    lines.push_back({"PAGE", std::to_string(s.page)});
    return lines;
}

}  // namespace velumi
