/*
 * Tests for the lesson data: the default local set of 60 lessons, Koch lessons built from a
 * character order, the LessonBook that holds both sets and pages them by twenty, and the lesson
 * number and text fields. They also cover the lesson panel's snapshot, exit choice and cancel,
 * importing lessons from text or a file, and the round trip through the settings file. Lesson n
 * always sits at index n-1, and an empty lesson is the single space that isEmptyLesson accepts.
 * Each test builds its own book or settings, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "morse/Cp1252.h"
#include "settings/SettingsStore.h"
#include "training/lessons/Lessons.h"

namespace velumi {
namespace {

TEST(Lessons, DefaultsOfTheLocalSet) {
    const LessonSet set = defaultLocalLessons();
    EXPECT_EQ(set[0], "endx0");
    EXPECT_EQ(set[11], "+=?/9");
    EXPECT_EQ(set[19], "abcdefghijklmnopqrstuvwxyz0123456789+=?/'-,.");
    // Lessons 21 to 50 are the empty block, so the next filled lesson is 51 at index 50.
    for (int n = 21; n <= 50; ++n) EXPECT_TRUE(isEmptyLesson(set[n - 1])) << n;
    EXPECT_EQ(set[50], "aten");
    EXPECT_EQ(set[59], "atenois14lrhd25ucmw36?fy,pgq79/bvkj80xqz.");
    for (const auto& lesson : set) EXPECT_LE(lesson.size(), kMaxLessonLength);
}

TEST(Lessons, KochLessonKHoldsTheFirstKPlusOneCharacters) {
    const LessonSet koch = kochLessonsFromOrder(kDefaultKochOrder);
    ASSERT_EQ(kDefaultKochOrder.size(), 43u);
    // Lesson k holds the first k+1 characters, so lesson 1 already has two; the 43-character
    // default order fills lessons 1 to 42 and leaves 43 to 60 empty.
    for (int k = 1; k <= 42; ++k) EXPECT_EQ(koch[k - 1], kDefaultKochOrder.substr(0, k + 1)) << k;
    EXPECT_EQ(koch[0], "km");
    EXPECT_EQ(koch[41], kDefaultKochOrder);
    for (int k = 43; k <= 60; ++k) EXPECT_TRUE(isEmptyLesson(koch[k - 1])) << k;

    // Each case lists the non-empty lessons from lesson 1; every later lesson up to 60 must be a
    // single space. A one-character order still gives one lesson of that character, and an order
    // of only spaces gives none.
    const struct {
        std::string order;
        std::vector<std::string> lessons;  // the lessons that are not empty, from lesson 1
    } cases[] = {
        {"ab", {"ab"}},
        {"x", {"x"}},
        {"", {}},
        {"  ", {}},
        {"K M r", {"km", "kmr"}},  // lower case, spaces removed
    };
    for (const auto& c : cases) {
        const LessonSet set = kochLessonsFromOrder(c.order);
        for (int k = 1; k <= 60; ++k) {
            if (k <= static_cast<int>(c.lessons.size())) EXPECT_EQ(set[k - 1], c.lessons[k - 1]) << c.order;
            else EXPECT_EQ(set[k - 1], " ") << c.order << " lesson " << k;
        }
    }
    // 60 characters give 59 lessons; the 60th stays empty.
    std::string sixty;
    // Codes '!' onward for 60 steps contain no space, so none is removed and all 60 reach the
    // order; lesson 59 then holds the whole order.
    for (int i = 0; i < 60; ++i) sixty += static_cast<char>('!' + i);
    const LessonSet set = kochLessonsFromOrder(cp1252Lowered(sixty));
    EXPECT_EQ(set[58].size(), 60u);
    EXPECT_EQ(set[59], " ");
}

// setKochOrder rebuilds the Koch lessons at once: lesson 2 of "abc" is the first three characters,
// "abc".
TEST(Lessons, ResetsTouchOnlyTheirOwnSet) {
    LessonBook book;
    book.setKochOrder("abc");
    book.setLocalLesson(1, "zz");
    book.setLocalLesson(30, "qq");
    book.resetLocalLessons();
    EXPECT_EQ(book.localLessons(), defaultLocalLessons());
    EXPECT_EQ(book.kochOrder(), "abc");
    EXPECT_EQ(book.kochLessons()[1], "abc");
    book.resetKochOrder();
    EXPECT_EQ(book.kochOrder(), kDefaultKochOrder);
    EXPECT_EQ(book.kochLessons(), kochLessonsFromOrder(kDefaultKochOrder));
}

// Page p shows lessons 20(p-1)+1 onward, so item 4 of page 2 is lesson 25 and item 19 of page 3 is
// lesson 60, empty in the Koch set.
TEST(Lessons, PagesShowTwentyLessonsOfTheCurrentSet) {
    LessonBook book;
    book.setLocalLesson(25, "xyz");
    EXPECT_EQ(book.pageItems(1)[4], "iuvh3");
    EXPECT_EQ(book.pageItems(2)[4], "xyz");
    book.setKochCurrent(true);
    EXPECT_EQ(book.pageItems(1)[0], "km");
    EXPECT_EQ(book.pageItems(3)[19], " ");
}

// An empty field gives nullopt, while text out of 1 to 60, signed or with trailing characters
// gives 0, so "nothing typed" and "bad number" stay apart.
TEST(Lessons, NumberAndTextFields) {
    EXPECT_EQ(lessonNumberFromField(""), std::nullopt);
    EXPECT_EQ(lessonNumberFromField("1"), 1);
    EXPECT_EQ(lessonNumberFromField("60"), 60);
    for (const char* bad : {"0", "61", "ab", "-1", "+5", "1x"}) EXPECT_EQ(lessonNumberFromField(bad), 0) << bad;
    EXPECT_EQ(lessonFieldText("K M R"), "kmr");
    // Longer text is cut to kMaxLessonLength rather than refused.
    EXPECT_EQ(lessonFieldText(std::string(70, 'a')).size(), kMaxLessonLength);
}

// The snapshot is taken on the local set, page 2; switching sets and changing the order makes the
// exit RefillAndApply. Cancel restores the set, the order, the view and the page items, but keeps
// the local lesson typed in the meantime.
TEST(Lessons, CancelRestoresTheSnapshotButKeepsEnteredLessons) {
    LessonBook book;
    LessonPanelView view{2, 2, 7, "iuvh3"};
    const auto snapshot = takeLessonPanelSnapshot(book, view, book.pageItems(2));

    book.setKochCurrent(true);
    book.setKochOrder("abc");
    book.setLocalLesson(3, "entered");
    view = {1, 1, 0, "ab"};
    EXPECT_EQ(lessonPanelExit(book, snapshot), LessonPanelExit::RefillAndApply);

    const auto items = cancelLessonPanel(book, view, snapshot);
    EXPECT_FALSE(book.kochCurrent());
    EXPECT_EQ(book.kochOrder(), kDefaultKochOrder);
    EXPECT_EQ(book.kochLessons(), kochLessonsFromOrder(kDefaultKochOrder));
    EXPECT_EQ(view, snapshot.view);
    EXPECT_EQ(items, snapshot.items);
    EXPECT_EQ(book.localLessons()[2], "entered");
}

// The exit compares the book with the snapshot: same local set closes and applies, a changed set
// refills, an unchanged Koch order only closes, an empty order keeps the panel open, and a new
// order refills.
TEST(Lessons, ExitDependsOnTheSetAndTheOrder) {
    LessonBook book;
    const LessonPanelView view;
    const auto localSnapshot = takeLessonPanelSnapshot(book, view, book.pageItems(1));
    EXPECT_EQ(lessonPanelExit(book, localSnapshot), LessonPanelExit::CloseAndApply);
    book.setKochCurrent(true);
    EXPECT_EQ(lessonPanelExit(book, localSnapshot), LessonPanelExit::RefillAndApply);
    const auto kochSnapshot = takeLessonPanelSnapshot(book, view, book.pageItems(1));
    EXPECT_EQ(lessonPanelExit(book, kochSnapshot), LessonPanelExit::CloseOnly);
    book.setKochOrder("");
    EXPECT_EQ(lessonPanelExit(book, kochSnapshot), LessonPanelExit::StayOpen);
    book.setKochOrder("kmr");
    EXPECT_EQ(lessonPanelExit(book, kochSnapshot), LessonPanelExit::RefillAndApply);
}

TEST(Lessons, ImportReadsLessonsAndSkipsComments) {
    // Lines may end in CRLF, LF or a lone CR; spaces go, text is lowered, and blank lines and
    // lines starting with // are skipped.
    const auto read = readLessonImport("  k m   r  \r\n// a comment\r\n\r\n   \nabc\rdef");
    EXPECT_TRUE(read.error.empty());
    EXPECT_EQ(read.lines, (std::vector<std::string>{"kmr", "abc", "def"}));

    // 55 characters pass and 56 are too long; reading stops at that line, keeping the lines before
    // it and dropping those after.
    const auto tooLong = readLessonImport("ab\n" + std::string(56, 'x') + "\ncd");
    EXPECT_EQ(tooLong.error, kLessonTooLongMessage);
    EXPECT_EQ(tooLong.lines, std::vector<std::string>{"ab"});
    EXPECT_TRUE(readLessonImport(std::string(55, 'x')).error.empty());

    std::string many;
    // Sixty-one lines give the error and keep the first 60.
    for (int i = 0; i < 61; ++i) many += "l" + std::to_string(i) + "\n";
    const auto tooMany = readLessonImport(many);
    EXPECT_EQ(tooMany.error, kTooManyLessonsMessage);
    EXPECT_EQ(tooMany.lines.size(), 60u);
}

TEST(Lessons, ImportFileInEitherEncoding) {
    // The process id keeps this folder apart from other runs.
    const auto dir = std::filesystem::temp_directory_path() / ("velumi-lessons-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The same line is written as UTF-8 with LF and as CP1252 with CRLF; both files must read to
    // the same single-byte CP1252 lines.
    std::ofstream(dir / "utf8.txt") << "// accents\n\xC3\xA9 \xC3\xA0\nk m r\n";
    std::ofstream(dir / "cp1252.txt") << "// accents\r\n\xE9 \xE0\r\nk m r\r\n";
    const auto a = readLessonImportFile(dir / "utf8.txt");
    const auto b = readLessonImportFile(dir / "cp1252.txt");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->lines, (std::vector<std::string>{"\xE9\xE0", "kmr"}));
    EXPECT_EQ(b->lines, a->lines);
    EXPECT_FALSE(readLessonImportFile(dir / "missing.txt"));
    std::filesystem::remove_all(dir);
}

TEST(Lessons, ImportStartNumberMustLeaveRoomForEveryLesson) {
    const std::vector<std::string> three = {"aa", "bb", "cc"};
    LessonBook book;
    const LessonSet before = book.localLessons();

    // Three lessons from 59 would need lesson 61, so the start must be at most 58; no failed start
    // changes the book.
    for (const char* bad : {"59", "0", "", "x", "61", "-1"}) {
        const auto r = applyLessonImport(book, three, bad);
        EXPECT_FALSE(r.applied) << bad;
        EXPECT_TRUE(r.badStartNumber) << bad;
    }
    EXPECT_EQ(book.localLessons(), before);

    const auto r = applyLessonImport(book, three, "58");
    ASSERT_TRUE(r.applied);
    EXPECT_EQ(r.first, 58);
    EXPECT_EQ(r.last, 60);
    EXPECT_EQ(book.localLessons()[57], "aa");
    EXPECT_EQ(book.localLessons()[59], "cc");
    EXPECT_EQ(book.localLessons()[56], before[56]);

    // An empty list, or one whose first line is empty, is nothing to import; more than 60 lessons
    // get the reader's own message.
    EXPECT_EQ(applyLessonImport(book, {}, "1").message, kNoLessonsToImportMessage);
    EXPECT_EQ(applyLessonImport(book, {"", "aa"}, "1").message, kNoLessonsToImportMessage);
    EXPECT_EQ(applyLessonImport(book, std::vector<std::string>(61, "a"), "1").message, kTooManyLessonsMessage);
}

// Lessons are lowered, but the Koch order keeps its case and only its lessons are lowered; empty
// content gives every default and page 1.
TEST(Lessons, SettingsRoundTripThroughTheFile) {
    LessonSettings s;
    s.book.setLocalLesson(1, "abc");
    s.book.setLocalLesson(2, "");
    s.book.setLocalLesson(33, "?/=");
    s.book.setKochOrder("PARIS");
    s.book.setKochCurrent(true);
    s.page = 3;

    const std::string bytes = formatSettings(lessonSettingsLines(s));
    const LessonSettings back = lessonSettingsFromContent(settingsContentFromBytes(bytes));
    EXPECT_EQ(back.book.localLessons()[0], "abc");
    EXPECT_EQ(back.book.localLessons()[32], "?/=");
    // An emptied lesson is not written, so reading it gives the default.
    EXPECT_EQ(back.book.localLessons()[1], "tawp1");
    EXPECT_EQ(back.book.kochOrder(), "PARIS");
    EXPECT_EQ(back.book.kochLessons()[0], "pa");
    EXPECT_TRUE(back.book.kochCurrent());
    EXPECT_EQ(back.page, 3);

    const LessonSettings fresh = lessonSettingsFromContent(settingsContentFromBytes(""));
    EXPECT_EQ(fresh.book.localLessons(), defaultLocalLessons());
    EXPECT_EQ(fresh.book.kochOrder(), kDefaultKochOrder);
    EXPECT_FALSE(fresh.book.kochCurrent());
    EXPECT_EQ(fresh.page, 1);
}

}  // namespace
}  // namespace velumi
