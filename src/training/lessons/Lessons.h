#pragma once
// The two lesson sets without Qt: 60 local lessons the user edits or
// imports, and 60 Koch lessons derived from the order of learning (lesson k
// holds the first k + 1 characters of the order). An empty lesson holds a
// single space. Lesson numbers are 1..60 everywhere in this interface.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"

namespace velumi {

inline constexpr std::string_view kDefaultKochOrder = "kmrsuaptlowi.njef0y,vg5/q9zh38b?427c1d6x=+>";
inline constexpr std::size_t kMaxLessonLength = 55;
inline constexpr std::size_t kMaxKochOrderLength = 60;
inline constexpr std::size_t kMaxImportListCharacters = 3500;
inline constexpr std::string_view kEmptyLesson = " ";

using LessonSet = std::array<std::string, kLessonCount>;  // [0] is lesson 1
using LessonPageItems = std::array<std::string, kLessonsPerPage>;

bool isEmptyLesson(std::string_view lesson);
// Lessons 1..20 and 51..60 as shipped, 21..50 empty.
LessonSet defaultLocalLessons();
// Lower case, spaces removed; lessons 1..n-1 of an order of n characters
// (lesson 1 alone for one character), the rest empty.
LessonSet kochLessonsFromOrder(std::string_view order);

class LessonBook {
public:
    LessonBook();

    const LessonSet& localLessons() const { return local_; }
    const LessonSet& kochLessons() const { return koch_; }
    const std::string& kochOrder() const { return kochOrder_; }
    bool kochCurrent() const { return kochCurrent_; }
    const LessonSet& currentSet() const { return kochCurrent_ ? koch_ : local_; }
    // The 20 lessons of page 1..3 of the current set.
    LessonPageItems pageItems(int page) const;

    // The order as typed (at most 60 characters kept); the Koch lessons follow.
    void setKochOrder(std::string_view order);
    void resetKochOrder() { setKochOrder(kDefaultKochOrder); }
    void setKochCurrent(bool koch) { kochCurrent_ = koch; }
    // Lesson `number` (1..60); an empty text makes it empty.
    void setLocalLesson(int number, std::string_view text);
    // Local lessons back to their defaults; the Koch order is kept.
    void resetLocalLessons() { local_ = defaultLocalLessons(); }

private:
    LessonSet local_;
    std::string kochOrder_;
    LessonSet koch_;
    bool kochCurrent_ = false;
};

// The lesson text field: lower case, spaces removed, at most 55 characters.
std::string lessonFieldText(std::string_view typed);
// The number field: nullopt when empty; 0 when not a number or outside 1..60
// (the panel beeps); else the lesson number.
std::optional<int> lessonNumberFromField(std::string_view field);

// What the lesson settings panel shows besides the sets, and what Cancel
// puts back. Lessons entered while the panel is open stay entered.
struct LessonPanelView {
    int lessonPage = 1;
    int clickedLessonPage = 1;
    int itemIndex = -1;
    std::string chosenText;  // the chosen-characters box
    bool operator==(const LessonPanelView&) const = default;
};
struct LessonPanelSnapshot {
    std::string kochOrder;
    bool kochCurrent = false;
    LessonPanelView view;
    LessonPageItems items;
};
LessonPanelSnapshot takeLessonPanelSnapshot(const LessonBook& book, const LessonPanelView& view,
                                            const LessonPageItems& items);
// Cancel: the set and the order come back (the Koch lessons rebuilt), and
// the page, item and box text; returns the items the list shows again.
LessonPageItems cancelLessonPanel(LessonBook& book, LessonPanelView& view, const LessonPanelSnapshot& snapshot);

// Exit/OK of the panel.
enum class LessonPanelExit {
    StayOpen,        // the Koch set is current and its order is empty
    CloseOnly,       // Koch current, neither order nor set changed
    CloseAndApply,   // local set, not changed: the box text is applied as it stands
    RefillAndApply,  // list to page 1 of the current set, box to lesson 1, applied
};
LessonPanelExit lessonPanelExit(const LessonBook& book, const LessonPanelSnapshot& snapshot);

// Import of lessons from a text file.
inline constexpr std::string_view kLessonTooLongMessage = "Maximum lesson length is 55 characters";
inline constexpr std::string_view kTooManyLessonsMessage = "The maximum number of lessons is 60";
inline constexpr std::string_view kNoLessonsToImportMessage = "Please, import lessons";
inline constexpr std::string_view kCannotOpenLessonFileMessage = "Ne peut ouvrir le fichier";
struct LessonImportRead {
    std::vector<std::string> lines;  // what goes into the list, even when an error ended the reading
    std::string_view error;          // empty when the whole file was read
};
// `fileText` is the file decoded to Windows-1252 (see FileText.h for the
// reading); lines end with CR LF, LF or CR.
LessonImportRead readLessonImport(std::string_view fileText);
// The same from a file, read as the File mode reads text files (UTF-8, else
// Windows-1252); nullopt when it cannot be read ("Ne peut ouvrir le fichier").
std::optional<LessonImportRead> readLessonImportFile(const std::filesystem::path& file);

struct LessonImportResult {
    bool applied = false;
    std::string_view message;       // a message for the dialog, when any
    bool badStartNumber = false;    // blink the number field's label, empty and focus it
    int first = 0, last = 0;        // lessons replaced
};
// OK of the import panel with the list's lines and the start-number field.
LessonImportResult applyLessonImport(LessonBook& book, const std::vector<std::string>& listLines,
                                     std::string_view startNumberField);

// The settings keys LESSON, KOCHLIST, KOCHCHOICE and PAGE. Reading starts
// from the defaults and lets the stored values override them.
struct LessonSettings {
    LessonBook book;
    int page = 1;
};
LessonSettings lessonSettingsFromContent(const SettingsContent& content);
std::vector<SettingsLine> lessonSettingsLines(const LessonSettings& settings);

}  // namespace velumi
