// The lessons in the real main window: choosing a lesson in the
// chosen-characters panel, the lesson settings panel (enter, set choice,
// Koch order, Cancel, reset), the import panel, and the lesson settings
// surviving a restart through velumi.ini.

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>

#include "app/support/MainWindowFixture.h"
#include "common/ui/Beep.h"
#include "modes/ui/MainMenu.h"
#include "modes/ui/ModeChooser.h"
#include "support/WidgetActions.h"
#include "training/lessons/Lessons.h"
#include "training/lessons/ui/LessonPanels.h"
#include "training/lessons/ui/LessonsMode.h"
#include "training/random/ui/RandomMode.h"
#include "training/random/ui/RandomPanel.h"

namespace velumi {
namespace {

using testing::click;
using testing::control;
using testing::typeInto;

// A fixture that starts the real main window shown, switches it to the Random mode and keeps
// pointers to the window and its RandomPanel. Every test drives the lesson panels through object
// names and the fixture's helpers, and restart() rebuilds both pointers so state written at quit
// can be checked in a new program.
class LessonPanelsTest : public test::MainWindowFixture {
protected:
    // The base setup runs before open(), so each test begins with the window exposed and the
    // Random work area in place.
    void SetUp() override {
        MainWindowFixture::SetUp();
        open();
    }

    // The mode chooser is found by its object name. The work area is cast with qobject_cast, which
    // yields null for any other widget type; the assertion below catches that.
    void open() {
        form_ = &startShown();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
        named<ModeChooser>(*form_, "GroupBoxChoice")->choose(Mode::Random);
        panel_ = qobject_cast<RandomPanel*>(form_->workArea(Mode::Random));
        ASSERT_NE(panel_, nullptr);
    }

    // Quits as the user would (the settings file is written) and starts again.
    void restart() {
        // The old program is destroyed after quitting and before open() builds a new one, so the
        // new window reads what the old one wrote. open() replaces form_ and panel_, which would
        // otherwise point into the destroyed window.
        form_->quitSequence().quitWithoutConfirmation();
        program_.reset();
        open();
    }

    // The action is looked up by object name and dereferenced as it is, so a name that is not in
    // the menus cannot be used here.
    QAction& menu(const char* name) { return *form_->menus().action(QLatin1String(name)); }
    // The type defaults to QWidget because most lookups only check visibility.
    template <class T = QWidget>
    T& field(const char* name) { return *control<T>(*form_, name); }

    // The list shows one page of lessons at a time. This returns only the current page's rows, 20
    // per page in these tests, with an empty lesson shown as a single space.
    QStringList listItems() const {
        QStringList items;
        for (int i = 0; i < panel_->lessonList->count(); ++i) items << panel_->lessonList->item(i)->text();
        return items;
    }
    // The characters of the chosen set, in pool order.
    std::string chosenSet() const {
        // The pool is read from poolStart() for poolCount() entries, and each entry is cast to one
        // char. The result compares directly with plain strings such as "aten".
        const CharacterPool& pool = form_->state().pool;
        std::string set;
        for (int i = 0; i < pool.poolCount(); ++i) set += static_cast<char>(pool.at(pool.poolStart() + i));
        return set;
    }
    QString lessonName() const { return panel_->lessonName->text(); }

    // The menu action is triggered rather than a button clicked, so this works whichever panel is
    // currently shown.
    void openSettings() {
        menu("MenuLocallesson").trigger();
        ASSERT_TRUE(field("PanelLocalLesson").isVisible());
    }
    // Setting the number loads that lesson's stored text into the text field. The field is
    // therefore cleared before typing, because typeInto types after whatever is already there.
    void enterLesson(const QString& number, const QString& text) {
        field<QLineEdit>("EditNumeroLesson").setText(number);
        QLineEdit& lesson = field<QLineEdit>("EditCaractereLesson");
        lesson.clear();
        typeInto(lesson, text);
        click(*form_, "ButtonLocalLessonEnter");
    }

    // EXPECT is used rather than ASSERT so that the path is still returned. The QFile's destructor
    // closes the file at return, so the bytes are on disk before the path is used.
    QString writeFile(const char* name, const QByteArray& bytes) {
        const QString path = home_.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Reaches the LessonsMode behind the settings panel, so a test can replace its
    // chooseImportFile callback with one that returns a prepared file.
    LessonsMode& lessons() { return *field<LessonSettingsPanel>("PanelLocalLesson").mode; }

    // Both pointers refer to widgets owned by the running program, and open() sets them afresh
    // after each restart.
    MainWindow* form_ = nullptr;
    RandomPanel* panel_ = nullptr;
};

// Each page holds 20 lessons and the list opens on page 1, where pageDown is disabled. Two pageUp
// clicks reach page 3, lessons 41 to 60, so row 10 there is lesson 41 + 10 = 51. Changing page
// puts the current row back to 0.
TEST_F(LessonPanelsTest, ALessonOfTheListBecomesTheChosenSetAndNamesIt) {
    click(*form_, "ButtonChangeLesson");
    ASSERT_TRUE(panel_->choicePanel->isVisible());
    EXPECT_EQ(listItems().size(), 20);
    EXPECT_EQ(listItems().front(), QStringLiteral("endx0"));
    EXPECT_FALSE(panel_->pageDown->isEnabled());

    // Pages 2 and 3 by button; beyond page 3 a beep and nothing moves.
    panel_->pageUp->click();
    panel_->pageUp->click();
    EXPECT_TRUE(panel_->pageLabel->text().startsWith(QStringLiteral("#41 #42"))) << panel_->pageLabel->text().toStdString();
    EXPECT_FALSE(panel_->pageUp->isEnabled());
    EXPECT_EQ(listItems().at(10), QStringLiteral("aten")) << "lesson 51";
    EXPECT_EQ(panel_->lessonList->currentRow(), 0);

    // Clicking a row copies its lesson into the choice box. OK then applies it as the chosen set
    // and names it with its number and set.
    testing::clickRow(*panel_->lessonList, 10);
    EXPECT_EQ(panel_->choiceBox->text(), QStringLiteral("aten"));
    click(*form_, "ButtonChoixCaractereOK");
    EXPECT_FALSE(panel_->choicePanel->isVisible());
    EXPECT_EQ(chosenSet(), "aten");
    EXPECT_EQ(lessonName(), QStringLiteral(" Lesson #51 (local)"));

    // Keys: Down on the last item goes to the next page, Up on the first back.
    click(*form_, "ButtonChangeLesson");
    // The panel reopens on page 3, where the last choice was made, so one pageDown click shows
    // page 2.
    panel_->pageDown->click();  // page 2
    panel_->lessonList->setFocus();
    panel_->lessonList->setCurrentRow(19);
    QTest::keyClick(panel_->lessonList, Qt::Key_Down);
    EXPECT_TRUE(panel_->pageLabel->text().startsWith(QStringLiteral("#41"))) << panel_->pageLabel->text().toStdString();
    EXPECT_EQ(panel_->lessonList->currentRow(), 0);
    QTest::keyClick(panel_->lessonList, Qt::Key_Up);
    EXPECT_TRUE(panel_->pageLabel->text().startsWith(QStringLiteral("#21")));
    EXPECT_EQ(panel_->lessonList->currentRow(), 19);

    // Cancel brings back the page and the item the panel opened with.
    click(*form_, "ButtonCancelChoix");
    EXPECT_TRUE(panel_->pageLabel->text().startsWith(QStringLiteral("#41")));
    EXPECT_EQ(panel_->lessonList->currentRow(), 10);
    EXPECT_EQ(panel_->choiceBox->text(), QStringLiteral("aten"));
}

// Lesson n of the Koch set holds the first n+1 characters of the order, as "km" and "kmr" show. So
// lesson 42 is the whole order and the lessons after it are empty.
TEST_F(LessonPanelsTest, TheKochSetFillsTheListAndCancelPutsBackOrderSetAndChoice) {
    panel_->choiceBox->setText(QStringLiteral("abc"));
    openSettings();
    EXPECT_EQ(field<QLabel>("LabelCurrentLessonSet").text(), QStringLiteral("The current set of lessons is: LOCAL"));
    // The two set check boxes exclude each other: checking KOCH unchecks LOCAL and updates the
    // label at once.
    click(*form_, "CheckBoxKOCH");
    EXPECT_FALSE(field<QCheckBox>("CheckBoxLOCAL").isChecked());
    EXPECT_EQ(field<QLabel>("LabelCurrentLessonSet").text(), QStringLiteral("The current set of lessons is: KOCH"));
    click(*form_, "ButtonLocalLessonExit");
    EXPECT_FALSE(field("PanelLocalLesson").isVisible());
    EXPECT_EQ(listItems().at(0), QStringLiteral("km"));
    EXPECT_EQ(listItems().at(1), QStringLiteral("kmr"));
    EXPECT_EQ(chosenSet(), "km") << "Exit applies lesson 1 of the new set";
    EXPECT_EQ(lessonName(), QStringLiteral(" Lesson #1 (Koch)"));

    // Page 3 of the Koch set: lesson 42 holds the whole order, 43.. are empty.
    click(*form_, "ButtonChangeLesson");
    panel_->pageUp->click();
    panel_->pageUp->click();
    EXPECT_EQ(listItems().at(1).toStdString(), std::string(kDefaultKochOrder));
    EXPECT_EQ(listItems().at(2), QStringLiteral(" "));
    testing::clickRow(*panel_->lessonList, 0);  // lesson 41
    const QString lesson41 = panel_->choiceBox->text();
    click(*form_, "ButtonChoixCaractereOK");

    // The order edited and the set changed, then Cancel: all as it was.
    openSettings();
    // The order field turns typed text into lower case as it is set.
    QLineEdit& order = field<QLineEdit>("editkochlist");
    order.setText(QStringLiteral("AB"));
    EXPECT_EQ(order.text(), QStringLiteral("ab"));
    // This changes both the order and the set before Cancel, so the checks below show that Cancel
    // undoes each of them, together with the page, the row and the choice box.
    click(*form_, "CheckBoxLOCAL");
    click(*form_, "BitBtnCancelKOCH");
    EXPECT_FALSE(field("PanelLocalLesson").isVisible());
    EXPECT_EQ(order.text().toStdString(), std::string(kDefaultKochOrder));
    EXPECT_TRUE(field<QCheckBox>("CheckBoxKOCH").isChecked());
    EXPECT_TRUE(panel_->pageLabel->text().startsWith(QStringLiteral("#41")));
    EXPECT_EQ(listItems().at(0), lesson41);
    EXPECT_EQ(panel_->lessonList->currentRow(), 0);
    EXPECT_EQ(panel_->choiceBox->text(), lesson41);

    // An order of two characters gives one lesson; an empty order keeps the
    // panel open on Exit while the Koch set is current.
    openSettings();
    // With an order of two characters, only lesson 1 has characters; lesson 2 would need three, so
    // it shows as the empty " ".
    order.setText(QStringLiteral("ab"));
    click(*form_, "ButtonKochExit");
    EXPECT_TRUE(panel_->pageLabel->text().startsWith(QStringLiteral("#01")));
    EXPECT_EQ(listItems().at(0), QStringLiteral("ab"));
    EXPECT_EQ(listItems().at(1), QStringLiteral(" "));
    EXPECT_EQ(chosenSet(), "ab");
    openSettings();
    // An empty Koch order keeps the panel open on Exit. Restoring the default order with
    // BitBtnDefaultKoch lets Exit close it, and lesson 1 is "km" again.
    order.clear();
    click(*form_, "ButtonKochExit");
    EXPECT_TRUE(field("PanelLocalLesson").isVisible());
    click(*form_, "BitBtnDefaultKoch");
    click(*form_, "ButtonKochExit");
    EXPECT_FALSE(field("PanelLocalLesson").isVisible());
    EXPECT_EQ(listItems().at(0), QStringLiteral("km"));
}

// A lesson entered here is stored at once, so Cancel on the settings panel does not take it back.
TEST_F(LessonPanelsTest, EnteringALessonTakesEffectAtOnceAndCancelKeepsIt) {
    openSettings();
    QLineEdit& number = field<QLineEdit>("EditNumeroLesson");
    QLineEdit& text = field<QLineEdit>("EditCaractereLesson");

    // Refused numbers beep and leave no lesson to enter.
    struct Case {
        const char* typed;
        const char* numberAfter;
    };
    // "61" is past the last lesson and "0" comes before the first. Both stay in the field but
    // beep, while "x" is removed. In all three cases no lesson text is loaded, so Enter beeps too.
    // Beeps are counted only when beeping is enabled.
    for (const Case& c : {Case{"61", "61"}, Case{"0", "0"}, Case{"x", ""}}) {
        const int beeps = beepCount();
        number.setText(QLatin1String(c.typed));
        EXPECT_EQ(beepCount(), beeps + (beepEnabled() ? 1 : 0)) << c.typed;
        EXPECT_EQ(number.text(), QLatin1String(c.numberAfter)) << c.typed;
        EXPECT_TRUE(text.text().isEmpty()) << c.typed;
        const int beforeEnter = beepCount();
        click(*form_, "ButtonLocalLessonEnter");
        EXPECT_EQ(beepCount(), beforeEnter + (beepEnabled() ? 1 : 0)) << c.typed << ": nothing to enter";
    }

    number.setText(QStringLiteral("3"));
    EXPECT_EQ(text.text(), QStringLiteral("endx0tawp1"));
    // Page 1 is showing, and it holds lessons 1 to 20. Lesson 25 is row 4 of page 2, so row 4 here
    // is still lesson 5.
    enterLesson(QStringLiteral("25"), QStringLiteral("X y Z"));
    EXPECT_EQ(text.text(), QStringLiteral("xyz")) << "lower case, spaces dropped as typed";
    EXPECT_EQ(listItems().at(4), QStringLiteral("iuvh3")) << "page 1 shown: nothing visible changes";
    click(*form_, "BitBtnCancelKOCH");

    click(*form_, "ButtonChangeLesson");
    panel_->pageUp->click();
    EXPECT_EQ(listItems().at(4), QStringLiteral("xyz")) << "lesson 25 stays entered after Cancel";
    testing::clickRow(*panel_->lessonList, 4);
    click(*form_, "ButtonChoixCaractereOK");
    EXPECT_EQ(lessonName(), QStringLiteral(" Lesson #25 (local)"));

    // With page 2 shown, a lesson entered there changes its item at once.
    openSettings();
    enterLesson(QStringLiteral("26"), QStringLiteral("qrs"));
    EXPECT_EQ(listItems().at(5), QStringLiteral("qrs"));
    enterLesson(QStringLiteral("26"), QString());
    EXPECT_EQ(listItems().at(5), QStringLiteral(" ")) << "an empty text empties the lesson";
    click(*form_, "ButtonLocalLessonExit");

    // "Set lessons" in the chosen-characters panel opens the settings in its place.
    click(*form_, "ButtonChangeLesson");
    click(*form_, "ButtonSetLesson");
    EXPECT_FALSE(panel_->choicePanel->isVisible());
    EXPECT_TRUE(field("PanelLocalLesson").isVisible());
}

// Answering No leaves the entered lesson 1 in place. Answering Yes shows the question, restores
// the default local lessons, selects row 0 and opens the chosen-characters panel, while the Koch
// order typed here is kept.
TEST_F(LessonPanelsTest, ResetOfTheLocalLessonsAsksAndKeepsTheKochOrder) {
    openSettings();
    enterLesson(QStringLiteral("1"), QStringLiteral("abc"));
    field<QLineEdit>("editkochlist").setText(QStringLiteral("kmrs"));

    MessageDialog::setNextAnswers({MessageDialog::Scripted::No});
    click(*form_, "SpeedButtonResetLessons");
    EXPECT_EQ(listItems().at(0), QStringLiteral("abc"));

    MessageDialog::setNextAnswers({MessageDialog::Scripted::Yes});
    click(*form_, "SpeedButtonResetLessons");
    const QStringList asked = MessageDialog::takeShownTexts();
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_TRUE(asked.back().contains(QStringLiteral("This action will delete all local lessons"))) << asked.back().toStdString();
    EXPECT_EQ(listItems().at(0), QStringLiteral("endx0"));
    EXPECT_EQ(panel_->lessonList->currentRow(), 0);
    EXPECT_TRUE(panel_->choicePanel->isVisible()) << "the chosen-characters panel opens";
    EXPECT_EQ(field<QLineEdit>("editkochlist").text(), QStringLiteral("kmrs"));
}

// The callback records the folder it is offered and returns the prepared file. The import skips
// the comment line and the blank line, trims each remaining line and closes up its inner spaces,
// so "  k  m r " becomes "kmr".
TEST_F(LessonPanelsTest, ImportFillsLessonsFromAFileWithinTheLimits) {
    QString offered;
    const QString file = writeFile("three.txt", "// my lessons\r\n  k  m r \r\n\r\nabc\r\nxyz\r\n");
    lessons().chooseImportFile = [&](const QString& startFolder) {
        offered = startFolder;
        return file;
    };
    using A = MessageDialog::Scripted;
    MessageDialog::setNextAnswers({A::Ok, A::Ok, A::Ok, A::Ok});  // the warnings below
    menu("MenuImportLessons").trigger();
    ASSERT_TRUE(field("PanelImportLessons").isVisible());
    QPlainTextEdit& list = field<QPlainTextEdit>("MemoImportLessons");
    click(*form_, "BitBtnImportLessons");
    EXPECT_FALSE(offered.isEmpty());
    EXPECT_EQ(list.toPlainText(), QStringLiteral("kmr\nabc\nxyz")) << "trimmed, spaces closed up, comment and empty lines skipped";
    EXPECT_TRUE(MessageDialog::takeShownTexts().isEmpty());

    // Three lessons starting at 59 would end at 59 + 3 - 1 = 61, past lesson 60. The start is
    // refused and cleared, and the panel stays open. Starting at 58 fills lessons 58, 59 and 60,
    // which are rows 17 to 19 of page 3.
    QLineEdit& start = field<QLineEdit>("EditImportLessonNum");
    start.setText(QStringLiteral("59"));
    click(*form_, "BitBtnOKImportLessons");
    EXPECT_TRUE(field("PanelImportLessons").isVisible()) << "59 + 3 - 1 > 60 is refused";
    EXPECT_TRUE(start.text().isEmpty());

    start.setText(QStringLiteral("58"));
    click(*form_, "BitBtnOKImportLessons");
    EXPECT_FALSE(field("PanelImportLessons").isVisible());
    click(*form_, "ButtonChangeLesson");
    panel_->pageUp->click();
    panel_->pageUp->click();
    EXPECT_EQ(listItems().mid(17), (QStringList{"kmr", "abc", "xyz"}));
    EXPECT_EQ(listItems().at(16), QStringLiteral("atenois14lrhd25ucmw36?fy,pgq79/")) << "lesson 57 untouched";

    // Files that stop the reading: what was read stays in the list.
    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;
        int linesKept;
    };
    QByteArray sixtyOne;
    for (int i = 0; i < 61; ++i) sixtyOne += "ab\n";
    const Case cases[] = {
        {"long.txt", "abc\n" + QByteArray(56, 'x') + "\nxyz\n", QStringLiteral("Maximum lesson length is 55 characters"), 1},
        {"many.txt", sixtyOne, QStringLiteral("The maximum number of lessons is 60"), 60},
    };
    menu("MenuImportLessons").trigger();
    for (const Case& c : cases) {
        const QString path = writeFile(c.name, c.bytes);
        // The callback captures path by reference and is called only by the click in the same loop
        // pass, while path is still alive.
        lessons().chooseImportFile = [&](const QString&) { return path; };
        click(*form_, "BitBtnImportLessons");
        EXPECT_EQ(MessageDialog::takeShownTexts(), QStringList{c.message}) << c.name;
        EXPECT_EQ(list.toPlainText().split(u'\n').size(), c.linesKept) << c.name;
    }
    // A file that cannot be opened shows the cannot-open message instead of filling the list.
    lessons().chooseImportFile = [&](const QString&) { return home_.filePath(QStringLiteral("missing.txt")); };
    click(*form_, "BitBtnImportLessons");
    EXPECT_EQ(MessageDialog::takeShownTexts(), QStringList{QStringLiteral("Ne peut ouvrir le fichier")});

    // An empty list asks for lessons.
    list.clear();
    start.setText(QStringLiteral("1"));
    // Messages shown so far are taken and dropped first, so the check below sees only the one
    // raised by this click.
    MessageDialog::takeShownTexts();
    click(*form_, "BitBtnOKImportLessons");
    EXPECT_EQ(MessageDialog::takeShownTexts(), QStringList{QStringLiteral("Please, import lessons")});
}

// The edits are made, then Exit is clicked, which shows page 1. One pageUp click shows page 2, and
// OK makes it the page to come back after the restart.
TEST_F(LessonPanelsTest, LessonsOrderSetAndPageComeBackAfterARestart) {
    openSettings();
    enterLesson(QStringLiteral("2"), QStringLiteral("qwe"));
    enterLesson(QStringLiteral("21"), QStringLiteral("zu"));
    enterLesson(QStringLiteral("51"), QString());  // emptied: no line, yet it stays empty
    field<QLineEdit>("editkochlist").setText(QStringLiteral("abcdef"));
    click(*form_, "CheckBoxKOCH");
    click(*form_, "ButtonLocalLessonExit");
    click(*form_, "ButtonChangeLesson");
    panel_->pageUp->click();
    click(*form_, "ButtonChoixCaractereOK");

    // After the restart, page 2 of the Koch set is shown. Its row 0 is lesson 21, which would need
    // 22 characters, so it is empty with the six-character order.
    restart();
    EXPECT_TRUE(panel_->pageLabel->text().startsWith(QStringLiteral("#21"))) << panel_->pageLabel->text().toStdString();
    EXPECT_EQ(listItems().at(0), QStringLiteral(" ")) << "Koch lesson 21 of a 6-character order";
    EXPECT_EQ(field<QLineEdit>("editkochlist").text(), QStringLiteral("abcdef"));
    EXPECT_TRUE(field<QCheckBox>("CheckBoxKOCH").isChecked());
    openSettings();
    // Switching back to the local set shows page 1 again, where row 1 is lesson 2.
    click(*form_, "CheckBoxLOCAL");
    click(*form_, "ButtonLocalLessonExit");
    EXPECT_EQ(listItems().at(1), QStringLiteral("qwe"));
    click(*form_, "ButtonChangeLesson");
    panel_->pageUp->click();
    EXPECT_EQ(listItems().at(0), QStringLiteral("zu"));
    // Lesson 51 is row 10 of page 3. Its emptied text was not saved, so the default lesson is
    // loaded in its place.
    panel_->pageUp->click();
    EXPECT_EQ(listItems().at(10), QStringLiteral("aten")) << "an empty lesson is not written, so its default returns";
}

}  // namespace
}  // namespace velumi
