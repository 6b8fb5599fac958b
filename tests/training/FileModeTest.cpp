// The File mode in the real main window on the test sound output: opening
// (the warning, the dialog, refused files), what a file sounds and shows,
// the highlight that follows what is heard, Stop and Resume, the resume
// point by click, masked text, the loop, and a large file read while the
// window stays live.

#include <QAction>
#include <QLabel>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/support/MainWindowFixture.h"
#include "audio/support/ToneRuns.h"
#include "common/ui/MessageDialog.h"
#include "modes/ui/MainMenu.h"
#include "modes/ui/ModeChooser.h"
#include "morse/Cp1252.h"
#include "support/TempFolder.h"
#include "training/file/ui/FileMode.h"
#include "training/file/ui/FilePanel.h"
#include "training/random/ui/RandomPanel.h"

namespace velumi {
namespace {

namespace fs = std::filesystem;
using Scripted = MessageDialog::Scripted;

// The fixture runs the real main window and replaces the file dialog with a recorder. It then
// enters File mode once with the warning answered and the dialog cancelled, so each test starts
// from that state with one dialog request already counted.
class FileModeTest : public test::MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        form_ = &startShown();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
        panel_ = qobject_cast<FilePanel*>(form_->workArea(Mode::File));
        ASSERT_NE(panel_, nullptr);
        ASSERT_NE(panel_->mode, nullptr);
        // The lambda records each folder the dialog was asked to open in. An empty nextFile_ acts
        // as a cancelled dialog, because chosen is never called.
        mode().chooseFile = [this](const QString& folder, std::function<void(const QString&)> chosen) {
            dialogFolders_.push_back(folder);
            if (!nextFile_.isEmpty()) chosen(nextFile_);
        };
        // The mode as the user finds it: chosen once, the warning read, the
        // dialog cancelled.
        MessageDialog::setNextAnswers({Scripted::Ok});
        // Choosing the mode is what shows the warning and asks for a file. The scripted answer
        // must therefore be set before this call.
        named<ModeChooser>(*form_, "GroupBoxChoice")->choose(Mode::File);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialogFolders_.size() == 1; }, 5000));
        ASSERT_EQ(MessageDialog::takeShownTexts().size(), 1);
        output_.deliverQueued();
    }

    FileMode& mode() { return *panel_->mode; }
    QAction& menu(const char* name) { return *form_->menus().action(QLatin1String(name)); }
    QString viewText() const { return panel_->view->toPlainText(); }

    // The bytes are written in binary so the test controls line ends and encodings exactly. The
    // function returns the full path.
    fs::path write(const std::string& name, const std::string& bytes) const {
        std::ofstream(folder_.path / name, std::ios::binary) << bytes;
        return folder_.path / name;
    }

    // Opened as the user does: the File mode's button, then the dialog.
    void chooseAndOpen(const fs::path& file) {
        // nextFile_ stays set afterwards. The request count is taken before choosing so the wait
        // sees this call's request and not an older one.
        nextFile_ = QString::fromStdString(file.string());
        const std::size_t asked = dialogFolders_.size();
        named<ModeChooser>(*form_, "GroupBoxChoice")->choose(Mode::File);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialogFolders_.size() > asked; }, 5000));
        waitLoaded();
    }

    void open(const fs::path& file) {
        // This skips the warning and the dialog by calling openFile directly. Loading is still
        // asynchronous, so it waits.
        mode().openFile(QString::fromStdString(file.string()));
        waitLoaded();
    }

    void waitLoaded() { ASSERT_TRUE(QTest::qWaitFor([&] { return !mode().loading(); }, 60000)); }

    // Element strings of the tone buffers written from buffer `from` on
    // (up to `to`).
    std::vector<std::string> soundedFrom(std::size_t from, std::size_t to = SIZE_MAX) const {
        // Each written buffer's tone runs become one string of dots and dashes. Buffers without
        // tone, such as the start silence or a word gap, add nothing, so the result holds one
        // string per sounded character.
        const ElementLengths lengths = elementLengths(form_->state().timing);
        std::vector<std::string> characters;
        for (std::size_t i = from; i < std::min(to, output_.written().size()); ++i) {
            std::string elements;
            for (const test::Run& run : test::toneRuns(output_.written()[i]->samples))
                if (run.tone) elements += run.frames > (lengths.dot + lengths.dash) / 2 ? '-' : '.';
            if (!elements.empty()) characters.push_back(elements);
        }
        return characters;
    }

    // The codes of the characters of `text` that have one, in order.
    std::vector<std::string> codesOf(const std::string& cp1252) const {
        std::vector<std::string> codes;
        // Characters with no code in the table, such as spaces and line breaks, are skipped, just
        // as soundedFrom skips silent buffers.
        for (char c : cp1252)
            if (const std::string& code = form_->state().table.code(static_cast<unsigned char>(c)); !code.empty())
                codes.push_back(code);
        return codes;
    }

    // This completes one buffer. Queued output events are delivered before and after, so the mode
    // sees the completion and can write the next buffer.
    void soundOneBuffer() {
        output_.deliverQueued();
        output_.completeNext();
        output_.deliverQueued();
    }

    void stop() { named<QPushButton>(*form_, "ButtonStop")->click(); }

    test::TempFolder folder_{"velumi-file-mode"};
    QString nextFile_;
    std::vector<QString> dialogFolders_;
    MainWindow* form_ = nullptr;
    FilePanel* panel_ = nullptr;
};

TEST_F(FileModeTest, TheWarningComesUntilTickedAndTheDialogOpensTheFileInTheViewReadyToPlay) {
    EXPECT_EQ(viewText(), QStringLiteral("MemoFile"));
    EXPECT_FALSE(mode().fileLoaded());
    EXPECT_FALSE(panel_->play->isEnabled()) << "no file yet";
    EXPECT_TRUE(panel_->isVisible());
    EXPECT_EQ(dialogFolders_.front(), QCoreApplication::applicationDirPath()) << "the program folder at first";
    const fs::path file = write("hello.txt", "Hello\nworld\n");
    MessageDialog::setNextAnswers({Scripted::OkWithCheckBoxTicked});
    chooseAndOpen(file);
    const QStringList shown = MessageDialog::takeShownTexts();
    ASSERT_EQ(shown.size(), 1) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.front().startsWith(QStringLiteral("WARNING : Only ASCII / ANSI files supported.")));

    EXPECT_EQ(viewText(), QStringLiteral("Hello\nworld"));
    EXPECT_TRUE(panel_->path->text().endsWith(QStringLiteral("hello.txt")));
    EXPECT_TRUE(mode().fileLoaded());
    EXPECT_TRUE(panel_->play->isVisible());
    EXPECT_TRUE(panel_->play->isEnabled());
    EXPECT_FALSE(panel_->resume->isVisible());
    EXPECT_FALSE(panel_->view->isReadOnly()) << "editable until played";
    EXPECT_EQ(form_->currentMode(), Mode::File);

    // Ticked once: never again, and the next dialog starts in the file's folder.
    nextFile_.clear();
    named<ModeChooser>(*form_, "GroupBoxChoice")->choose(Mode::File);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogFolders_.size() == 3; }, 5000));
    EXPECT_TRUE(MessageDialog::takeShownTexts().isEmpty());
    EXPECT_EQ(fs::path(dialogFolders_.back().toStdString()), folder_.path);
    EXPECT_EQ(viewText(), QStringLiteral("Hello\nworld")) << "a cancelled dialog changes nothing";
}

// The same text is stored as UTF-8, as Windows-1252 and as UTF-8 with a byte-order mark. All three
// must show the same text and sound the same codes.
TEST_F(FileModeTest, Utf8AndWindows1252FilesShowTheSameTextAndSoundTheSameCodes) {
    // é needs a code to be sounded at all and to appear in codesOf.
    form_->state().table.setCodeBothCases(0xE9, "..-..");  // é as a local character
    const std::string utf8 = "d\xC3\xA9j\xC3\xA0 \xC3\xA9t\xC3\xA9";  // déjà été
    std::vector<std::vector<std::string>> sounded;
    for (const std::string& bytes : {utf8, utf8ToCp1252(utf8), "\xEF\xBB\xBF" + utf8}) {
        open(write("text.txt", bytes));
        EXPECT_EQ(viewText(), QString::fromUtf8(utf8));
        // The count taken before each play keeps each run's sounds apart in soundedFrom.
        const std::size_t before = output_.written().size();
        panel_->play->click();
        playAll();
        sounded.push_back(soundedFrom(before));
    }
    EXPECT_EQ(sounded[0], codesOf(utf8ToCp1252(utf8)));
    EXPECT_EQ(sounded[1], sounded[0]);
    EXPECT_EQ(sounded[2], sounded[0]);
}

// Each refusal gives its message and leaves the text, the path, the resume
// point and the buttons as they were.
TEST_F(FileModeTest, AFileThatCannotBeReadGivesItsMessageAndChangesNothing) {
    // A resume point is set up first: three buffers are heard, then Stop. The refusals below can
    // then be checked not to move the point or swap Resume back for Play.
    open(write("good.txt", "abc def"));
    panel_->play->click();
    for (int i = 0; i < 3; ++i) soundOneBuffer();
    stop();
    playAll();
    ASSERT_TRUE(panel_->resume->isVisible());
    const auto resumeAt = mode().resumeOffset();
    const QString path = panel_->path->text();

    std::string tooMany;
    // 10001 short lines exceed the limit named in the expected message.
    for (int i = 0; i < 10001; ++i) tooMany += "e\n";
    fs::create_directory(folder_.path / "folder");
    const struct {
        const char* what;
        fs::path file;
        const char* message;
    } cases[] = {
        {"missing", folder_.path / "missing.txt", "Can't open the file !"},
        {"folder", folder_.path / "folder", "Can't open the file !"},
        {"binary", write("binary.txt", std::string("ab\0cd", 5)), "Can't open the file !"},
        {"too many lines", write("long.txt", tooMany), "The Text file must have less than 10000 lines!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each refusal shows exactly one dialog, which is answered Ok.
        MessageDialog::setNextAnswers({Scripted::Ok});
        open(c.file);
        EXPECT_EQ(MessageDialog::takeShownTexts(), QStringList{QLatin1String(c.message)});
        EXPECT_EQ(viewText(), QStringLiteral("abc def"));
        EXPECT_EQ(panel_->path->text(), path);
        EXPECT_EQ(mode().resumeOffset(), resumeAt);
        EXPECT_TRUE(panel_->resume->isVisible());
        EXPECT_FALSE(panel_->play->isVisible());
    }
}

// The highlight grows when a character is heard, not when its buffer is
// written some time before.
TEST_F(FileModeTest, TheHighlightFollowsWhatIsHeard) {
    constexpr int kLatencyFrames = 4410;  // 200 ms between the mix and the listener
    output_.setLatencyFrames(kLatencyFrames);
    open(write("abc.txt", "abc"));
    panel_->play->click();
    EXPECT_TRUE(panel_->play->isChecked()) << "held down while playing";
    EXPECT_TRUE(panel_->play->isEnabled()) << "pressed again, it stops";
    EXPECT_TRUE(panel_->view->isReadOnly());
    EXPECT_TRUE(form_->state().play.filePlaying);

    // The start silence, then "a" written behind it.
    output_.deliverQueued();
    output_.completeNext();
    output_.deliverQueued();
    ASSERT_GE(soundedFrom(0).size(), 1u) << "a is written";
    EXPECT_EQ(panel_->view->playedEnd(), 0);
    // After half the latency, "a" has not yet reached the listener, so nothing is highlighted.
    output_.advanceFrames(kLatencyFrames / 2);
    output_.deliverQueued();
    QTest::qWait(50);
    EXPECT_EQ(panel_->view->playedEnd(), 0) << "a is still on its way to the listener";
    // A further full latency carries "a" past the listener, and the highlight grows to one
    // character.
    output_.advanceFrames(kLatencyFrames);
    output_.deliverQueued();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel_->view->playedEnd() == 1; }, 2000));
    EXPECT_EQ(panel_->view->playedText(), QStringLiteral("a"));

    playAll();
    // The rest of the text is played, advancing a latency at a time until playing ends. The loop
    // gives up after five rounds.
    for (int i = 0; i < 5 && form_->state().play.filePlaying; ++i) {
        output_.advanceFrames(kLatencyFrames);
        playAll();
    }
    EXPECT_FALSE(form_->state().play.filePlaying);
    EXPECT_EQ(panel_->view->playedEnd(), 0) << "the end of the text clears the highlight";
    EXPECT_TRUE(panel_->play->isVisible());
    EXPECT_FALSE(panel_->play->isChecked());
}

// Stop in the middle, Resume with the left button: every character is heard
// exactly once over the two parts, whether Stop came while a character
// sounded or while the next one waited unheard; the right button starts
// over.
TEST_F(FileModeTest, StopThenResumeHearsEachCharacterOnceAndARightReleaseRestarts) {
    const std::string text = "paris london\nrome";
    open(write("cities.txt", text));
    // The test runs twice. In one run the "s" buffer has begun to play before Stop; in the other
    // it has been written but not started.
    for (const bool nextStarted : {true, false}) {
        SCOPED_TRACE(nextStarted ? "the next character sounds" : "the next character waits");
        const std::size_t start = output_.written().size();
        panel_->play->click();
        for (int i = 0; i < 5; ++i) soundOneBuffer();  // "pari" heard, "s" written
        if (nextStarted) {
            // Advancing 300 frames starts the written "s" buffer, so Stop comes while it sounds.
            output_.advanceFrames(300);
            output_.deliverQueued();
        }
        const std::size_t writtenAtStop = output_.written().size();
        stop();
        // Stop drops the last buffer only if it had not started yet. A dropped buffer was never
        // heard, so the first part ends before it.
        const bool lastDropped = output_.droppedBeforeStart(*output_.written().back());
        EXPECT_EQ(lastDropped, !nextStarted);
        playAll();
        const std::vector<std::string> first = soundedFrom(start, writtenAtStop - (lastDropped ? 1 : 0));
        ASSERT_FALSE(first.empty());
        ASSERT_TRUE(panel_->resume->isVisible());
        EXPECT_FALSE(panel_->play->isVisible());
        EXPECT_TRUE(panel_->view->isReadOnly());
        // Spaces are removed because they sound no code. Each remaining highlighted character
        // matches one heard code.
        EXPECT_EQ(panel_->view->playedText().remove(u' ').size(), static_cast<qsizetype>(first.size()))
            << "the highlight covers what was heard";

        const std::size_t resumed = output_.written().size();
        QTest::mouseClick(panel_->resume, Qt::LeftButton);
        EXPECT_TRUE(panel_->resume->isChecked());
        playAll();
        std::vector<std::string> all = first;
        for (const std::string& code : soundedFrom(resumed)) all.push_back(code);
        // Both parts together equal the codes of the whole text: Stop and Resume neither repeat
        // nor skip a character.
        EXPECT_EQ(all, codesOf(text));
        EXPECT_TRUE(panel_->play->isVisible()) << "the end of the text";
        EXPECT_FALSE(panel_->resume->isVisible());
    }

    // Stopped again (Play pressed while playing stops), a right release
    // plays from the top.
    panel_->play->click();
    for (int i = 0; i < 4; ++i) soundOneBuffer();
    // A second press of Play while playing acts as Stop.
    panel_->play->click();
    EXPECT_FALSE(form_->state().play.filePlaying);
    playAll();
    ASSERT_TRUE(panel_->resume->isVisible());
    const std::size_t before = output_.written().size();
    // The right button starts over from the top of the text instead of the resume point.
    QTest::mouseClick(panel_->resume, Qt::RightButton);
    playAll();
    EXPECT_EQ(soundedFrom(before), codesOf(text));
}

// With the position option the view is read-only and a click in line 3
// makes Resume start exactly there, line breaks before it counted right.
TEST_F(FileModeTest, AClickSetsTheResumePointWithThePositionOption) {
    menu("MenuPosFile").setChecked(true);
    const std::string text = "one\ntwo\nthree four";
    open(write("lines.txt", text));
    EXPECT_TRUE(panel_->view->isReadOnly());
    // Block 2 is "three four" and starts at 8, after "one\n" and "two\n". Adding 6 skips "three ",
    // so clicked is 14, the first letter of "four".
    const int clicked = panel_->view->document()->findBlockByNumber(2).position() + 6;  // "four"
    QTextCursor at(panel_->view->document());
    at.setPosition(clicked);
    QTest::mouseClick(panel_->view->viewport(), Qt::LeftButton, {}, panel_->view->cursorRect(at).center());
    ASSERT_TRUE(panel_->resume->isVisible());
    EXPECT_FALSE(panel_->play->isVisible());

    QTest::mouseClick(panel_->resume, Qt::LeftButton);
    output_.deliverQueued();
    // Completing one buffer starts the resumed play so the highlight start can be read.
    output_.completeNext();
    output_.deliverQueued();
    EXPECT_EQ(panel_->view->playedStart(), clicked);
    playAll();
    // soundedFrom(0) works here because this is the test's first play, and the earlier buffers
    // hold no tone.
    EXPECT_EQ(soundedFrom(0), codesOf("four"));
}

TEST_F(FileModeTest, MaskedTextIsSkippedAndEqualDelimitersAreRefused) {
    open(write("masked.txt", "ab[cd]ef"));
    menu("MenuMaskedtext").trigger();
    MaskedTextPanel& masked = mode().maskedTextPanel();
    ASSERT_TRUE(masked.isVisible());
    EXPECT_FALSE(menu("MenuMaskedtext").isChecked()) << "ticked by OK, not by the menu";

    masked.startField->setText(QStringLiteral("["));
    masked.endField->setText(QStringLiteral("["));
    // Equal start and end characters are refused with a message, and the panel stays open.
    MessageDialog::setNextAnswers({Scripted::Ok});
    masked.ok->click();
    EXPECT_EQ(MessageDialog::takeShownTexts(), QStringList{QStringLiteral("Starting and ending characters must be different !")});
    EXPECT_TRUE(masked.isVisible());

    masked.endField->setText(QStringLiteral("]"));
    masked.ok->click();
    EXPECT_FALSE(masked.isVisible());
    EXPECT_TRUE(menu("MenuMaskedtext").isChecked());
    panel_->play->click();
    playAll();
    // The delimiters and everything between them are skipped, so only "abef" sounds.
    EXPECT_EQ(soundedFrom(0), codesOf("abef"));
}

TEST_F(FileModeTest, LineEndsRunTogetherUnlessTheSpaceOptionMakesThemAWordGap) {
    // Buffers per play: the start silence, then one per character or space.
    const auto buffersFor = [this](bool space) {
        menu("menuspacefile").setChecked(space);
        const std::size_t before = output_.written().size();
        panel_->play->click();
        playAll();
        return output_.written().size() - before;
    };
    open(write("two.txt", "ab\ncd"));
    const std::size_t without = buffersFor(false);
    const std::size_t with = buffersFor(true);
    EXPECT_EQ(with, without + 1) << "one word gap at the line end";
    // soundedFrom(0) covers both plays, four characters each. The added word-gap buffer is silent
    // and adds nothing here.
    EXPECT_EQ(soundedFrom(0).size(), 8u);
}

TEST_F(FileModeTest, ContinuousReplayPlaysTheFileAgainAfterTheStandby) {
    // This menu entry also ticks continuous replay, as the next line asserts.
    menu("MenuStanby1s").trigger();
    ASSERT_TRUE(menu("MenuContinuous").isChecked());
    open(write("loop.txt", "et"));
    panel_->play->click();
    playAll();
    EXPECT_EQ(soundedFrom(0), codesOf("et"));
    // Between passes, playing is off but Stop stays shown, so the standby can still be ended.
    EXPECT_FALSE(form_->state().play.filePlaying) << "in its standby";
    EXPECT_TRUE(named<QPushButton>(*form_, "ButtonStop")->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form_->state().play.filePlaying; }, 3000));
    playAll();
    // Both passes are counted because soundedFrom starts at the first buffer.
    EXPECT_EQ(soundedFrom(0), codesOf("etet"));
    stop();
    playAll();
    // Once the loop is stopped, the Quit button returns along with Play.
    EXPECT_TRUE(named<QPushButton>(*form_, "ButtonQuitter")->isVisible());
    EXPECT_TRUE(panel_->play->isVisible());
}

TEST_F(FileModeTest, HideWhilePlayingAndShowWhenStoppingFollowTheirOptions) {
    menu("MenuCacherText").setChecked(true);
    menu("menuMontrerText").setChecked(true);
    open(write("hidden.txt", "abcdef"));
    panel_->play->click();
    soundOneBuffer();
    soundOneBuffer();
    // Two buffers into playing, the text is hidden and the button offers Show.
    EXPECT_TRUE(panel_->view->textHidden());
    EXPECT_EQ(panel_->hide->text(), QStringLiteral("Show"));
    EXPECT_TRUE(panel_->view->extraSelections().isEmpty()) << "nothing highlighted while hidden";
    stop();
    playAll();
    // The show-on-stop option brings the text back once playing has stopped.
    EXPECT_FALSE(panel_->view->textHidden());
    EXPECT_EQ(panel_->hide->text(), QStringLiteral("Hide"));
}

TEST_F(FileModeTest, UtoAConvertsAFileReadAsWindows1252ThatHoldsUtf8) {
    // Valid UTF-8 but for one byte: read as Windows-1252, the é shows as "Ã©".
    open(write("misread.txt", "caf\xC3\xA9 \xB0"));
    // The lone trailing byte keeps the file from being read as UTF-8. Read as Windows-1252, the
    // two bytes of é show as two characters.
    EXPECT_EQ(viewText(), QString::fromUtf8("caf\xC3\x83\xC2\xA9 \xC2\xB0"));
    panel_->convert->click();
    // Only the start is compared; the trailing byte's converted form is not checked.
    EXPECT_TRUE(viewText().startsWith(QString::fromUtf8("caf\xC3\xA9 "))) << viewText().toStdString();
    // The sounded text holds é as the single Windows-1252 byte E9.
    EXPECT_EQ(mode().playText().sounded().substr(0, 4), "caf\xE9");
}

TEST_F(FileModeTest, ALargeFileIsReadWhileTheWindowStaysLive) {
    std::string line;
    while (line.size() < 2000) line += "the quick brown fox jumps over the lazy dog 73 ";
    line += '\n';
    const fs::path file = folder_.path / "large.txt";
    int lines = 0;
    {
        std::ofstream out(file, std::ios::binary);
        for (std::size_t size = 0; size < 20'000'000; size += line.size(), ++lines) out << line;
    }
    int ticks = 0;
    bool progressShown = false;
    QTimer tick;
    // The 5 ms timer counts ticks only while loading, so any tick shows the event loop ran during
    // the read.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (mode().loading()) ++ticks;
        progressShown = progressShown || panel_->progress->isVisible();
    });
    tick.start(5);
    QElapsedTimer clock;
    clock.start();
    mode().openFile(QString::fromStdString(file.string()));
    EXPECT_TRUE(mode().loading()) << "the file is read on a worker thread";
    waitLoaded();
    const qint64 tookMs = clock.elapsed();
    EXPECT_GT(ticks, 0) << "the event loop ran while the file was read";
    // The progress bar is checked only when loading outlasted its delay plus a margin. A fast load
    // can end before the bar appears.
    if (tookMs > FileMode::kProgressDelayMs + 100) {
        EXPECT_TRUE(progressShown);
    }
    EXPECT_FALSE(panel_->progress->isVisible());
    EXPECT_TRUE(mode().fileLoaded());
    // The final line break adds no empty block, as in the first test, so blocks equal lines.
    EXPECT_EQ(panel_->view->document()->blockCount(), lines);

    panel_->play->click();
    for (int i = 0; i < 5; ++i) soundOneBuffer();
    // The space between "the" and "q" sounds no code, so four codes are expected.
    EXPECT_EQ(soundedFrom(0), codesOf("the q"));
    stop();
    playAll();
}

TEST_F(FileModeTest, TheNoiseSwitchOfTheFilePanelAddsNoiseBetweenTheFilesCharacters) {
    // Noise is switched on before the file is opened and played.
    panel_->noise->click();
    ASSERT_TRUE(panel_->noise->isChecked());
    open(write("noise.txt", "ee"));
    panel_->play->click();
    playAll();
    int noisySilences = 0;
    // Every buffer written since SetUp is counted. Filler is the role of the noisy silences
    // between characters.
    for (const SoundBufferPtr& buffer : output_.written())
        if (buffer->role == BufferRole::Filler) ++noisySilences;
    EXPECT_GT(noisySilences, 0) << "filler noise after each character";
}

}  // namespace
}  // namespace velumi
