// Recording from the real main window: the estimate panel, the refusals,
// the file it writes against `velumi-cli record` for the same text and
// settings, the save dialog's folder, a failed write, and the converter.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "app/cli/CliRun.h"
#include "app/support/MainWindowFixture.h"
#include "audio/ui/RecordingPanel.h"
#include "audio/WavRecording.h"
#include "audio/playback/Sequencer.h"
#include "modes/ui/MainMenu.h"
#include "modes/ui/ModeChooser.h"
#include "support/WidgetActions.h"
#include "training/random/ui/RandomMode.h"
#include "training/random/ui/RandomPanel.h"
#include "training/ui/RecordingService.h"

namespace velumi {
namespace {

using testing::click;
using testing::control;

// Builds the value from the highest byte down, so the byte at `at + 3` ends up most significant
// and the result is little-endian; for example, the bytes 0x44 0xAC 0x00 0x00 give 0x0000AC44,
// which is 44100.
std::uint32_t le32(const QByteArray& bytes, int at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// A file that cannot be opened reads as an empty array, so comparing it with expected content
// fails as a mismatch instead of stopping the test.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test drives the shown main window through its recording panel, which is found by object
// name, and the service that owns the panel; the save dialog is replaced so no modal window ever
// opens.
class RecordingPanelTest : public test::MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        startWindow();
    }

    // Kept apart from SetUp because the converter test closes the window and starts a new one
    // after editing the ini file, and that new window needs the same lookups and dialog stub.
    void startWindow() {
        form_ = &startShown();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
        panel_ = form_->findChild<RecordingPanel*>(QStringLiteral("PanelTextRecord"));
        ASSERT_NE(panel_, nullptr);
        service_ = qobject_cast<RecordingService*>(panel_->owner);
        ASSERT_NE(service_, nullptr);
        // The stub logs every path the service proposes and answers with chosenPath_; the memo
        // test clears chosenPath_ to stand for Cancel.
        service_->chooseFile = [this](const QString& proposed) {
            proposed_ << proposed;
            return chosenPath_;
        };
    }

    QAction& menu(const char* name) { return *form_->menus().action(QLatin1String(name)); }
    QPlainTextEdit& box() { return *control<QPlainTextEdit>(*form_, "Editcaractere"); }

    // The file is written by a worker; its outcome comes back through the event loop.
    void waitWritten() {
        // Polls every 5 ms for at most 30 s, and qWait keeps the event loop running so the
        // worker's result can be delivered.
        QElapsedTimer waited;
        waited.start();
        while (service_->writing() && waited.elapsed() < 30000) QTest::qWait(5);
        // Inside this helper, a failing ASSERT returns only from waitWritten, so any code the
        // caller runs afterwards still executes.
        ASSERT_FALSE(service_->writing());
    }

    // The rate combo is set by its displayed text; format buttons 0 to 3 match formatNames, that
    // is mono8, mono16, stereo8 and stereo16.
    void chooseFormat(int rate, int formatIndex) {
        panel_->rate->setCurrentText(QString::number(rate));
        panel_->formats[static_cast<std::size_t>(formatIndex)]->click();
    }

    MainWindow* form_ = nullptr;
    RecordingPanel* panel_ = nullptr;
    RecordingService* service_ = nullptr;
    QString chosenPath_;
    QStringList proposed_;
};

// Two rates times four formats gives eight recordings, each compared byte for byte with the
// command-line output for the same text and settings.
TEST_F(RecordingPanelTest, TheWindowWritesWhatTheCommandLineWritesInEveryFormat) {
    const char* formatNames[] = {"mono8", "mono16", "stereo8", "stereo16"};
    const QString text = QStringLiteral("E T, 5?");
    const QString textFile = home_.filePath(QStringLiteral("text.txt"));
    {
        QFile file(textFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    const int wpm = form_->state().timing.wpm;
    const ToneParameters& tone = form_->sequencer().synth.params;
    // Passes the window's own wpm, pitch, level and harmonic flag to the command line, so both
    // sides synthesize the same tone at the same speed.
    const std::string toneOptions = " --pitch " + std::to_string(std::lround(static_cast<double>(tone.frequency))) +
                                    " --level " + std::to_string(tone.levelDb) + (tone.harmonic ? " --harmonic" : "");
    for (int rate : {11025, 22050})
        for (int f = 0; f < 4; ++f) {
            SCOPED_TRACE(std::to_string(rate) + " " + formatNames[f]);
            box().setPlainText(text);
            menu("MenuSaveTextWave").trigger();
            ASSERT_TRUE(panel_->isVisible());
            EXPECT_TRUE(box().isReadOnly()) << "the text box is read-only while the panel is open";
            chooseFormat(rate, f);
            const std::uint64_t estimate = service_->estimatedBytes();
            // The label may contain spaces inside the number; removing every space and the word
            // "bytes" leaves digits only, so "1 234  bytes" parses as 1234.
            EXPECT_TRUE(panel_->size->text().endsWith(QStringLiteral("  bytes"))) << panel_->size->text().toStdString();
            EXPECT_EQ(panel_->size->text().remove(u' ').remove(QStringLiteral("bytes")).toULongLong(), estimate);
            // FE is 2 at 11025 and 1 at 22050, CA is 1 for the two mono formats, and BI is 16 for
            // odd indices; rate 11025 with stereo16 (f = 3) therefore expects "FE=2  CA=2  BI=16".
            EXPECT_EQ(panel_->diagnostic->text(),
                      QStringLiteral("FE=%1  CA=%2  BI=%3").arg(rate == 11025 ? 2 : 1).arg(f < 2 ? 1 : 2).arg(f % 2 ? 16 : 8));

            chosenPath_ = home_.filePath(QStringLiteral("window %1 %2.wav").arg(rate).arg(formatNames[f]));
            click(*form_, "BitBtnYesRecord");
            waitWritten();
            EXPECT_FALSE(panel_->isVisible());
            EXPECT_FALSE(box().isReadOnly());
            const QByteArray window = readAll(chosenPath_);
            // A canonical WAV file has a 44-byte header followed by the data, so the total size
            // proves that the estimate equals the length of the data chunk.
            ASSERT_EQ(static_cast<std::uint64_t>(window.size()), 44 + estimate) << "the estimate is the data size";
            // In that header, offset 40 holds the data chunk size and offset 24 holds the sample
            // rate.
            EXPECT_EQ(le32(window, 40), estimate);
            EXPECT_EQ(le32(window, 24), static_cast<std::uint32_t>(rate));

            const QString cliOut = home_.filePath(QStringLiteral("cli.wav"));
            // The paths are single-quoted for the shell command line; cli.wav is overwritten on
            // each pass and compared before the next pass.
            const auto run = test::runCli("record --text-file '" + textFile.toStdString() + "' --out '" +
                                          cliOut.toStdString() + "' --rate " + std::to_string(rate) + " --format " +
                                          formatNames[f] + " --wpm " + std::to_string(wpm) + toneOptions);
            ASSERT_EQ(run.status, 0) << run.output;
            EXPECT_TRUE(readAll(cliOut) == window) << "the window's file differs from velumi-cli record's";
        }
    // None of the eight recordings may have shown a message.
    EXPECT_TRUE(MessageDialog::takeShownTexts().isEmpty());
}

TEST_F(RecordingPanelTest, RefusalsLeaveThePanelClosed) {
    struct Case {
        const char* what;
        const char* menuItem;
        std::function<void()> arrange;
        QString message;
    };
    // Each case pairs a menu item with the state that must make it refuse, plus the exact message
    // expected.
    const Case cases[] = {
        {"empty text box", "MenuSaveTextWave", [this] { box().clear(); }, QStringLiteral("Nothing to record !")},
        {"a replay runs", "MenuSaveTextWave",
         [this] {
             box().setPlainText(QStringLiteral("abc"));
             form_->state().play.textReplaying = true;
         },
         QStringLiteral("Stop playing before recording !")},
        {"empty memo", "MenuRecordMemoRandom", [] {}, QStringLiteral("Nothing to record !")},
        {"the quiz plays", "MenuRecordMemoRandom",
         [this] {
             auto* random = qobject_cast<RandomPanel*>(form_->workArea(Mode::Random));
             random->memo->setPlainText(QStringLiteral("abcde"));
             form_->state().play.quizPlaying = true;
         },
         QStringLiteral("Stop playing before recording !")},
    };
    using A = MessageDialog::Scripted;
    // Five Ok answers are queued: one for each of the four table cases and one for the running
    // series at the end.
    MessageDialog::setNextAnswers({A::Ok, A::Ok, A::Ok, A::Ok, A::Ok});
    for (const Case& c : cases) {
        // Clearing the play flags first stops a replay or quiz flag set by an earlier case from
        // causing the next case's refusal.
        form_->state().play.clear();
        c.arrange();
        menu(c.menuItem).trigger();
        EXPECT_FALSE(panel_->isVisible()) << c.what;
        EXPECT_EQ(MessageDialog::takeShownTexts(), QStringList{c.message}) << c.what;
    }
    form_->state().play.clear();

    // A series running: the memo cannot be recorded.
    named<ModeChooser>(*form_, "GroupBoxChoice")->choose(Mode::Random);
    auto* random = qobject_cast<RandomPanel*>(form_->workArea(Mode::Random));
    menu("MenuLetters").trigger();
    random->mode->playPressed(Qt::LeftButton);
    ASSERT_TRUE(random->mode->seriesRunning());
    menu("MenuRecordMemoRandom").trigger();
    EXPECT_FALSE(panel_->isVisible());
    EXPECT_EQ(MessageDialog::takeShownTexts(), QStringList{QStringLiteral("Stop random before recording !")});
}

TEST_F(RecordingPanelTest, TheMemoIsRecordedAndTheDialogStartsInDocumentsThenTheLastFolder) {
    auto* random = qobject_cast<RandomPanel*>(form_->workArea(Mode::Random));
    random->memo->setPlainText(QStringLiteral("PARIS\nPARIS"));
    ASSERT_TRUE(QDir(home_.path()).mkpath(QStringLiteral("out")));
    chosenPath_ = home_.filePath(QStringLiteral("out/memo"));  // no extension: ".wav" is added
    menu("MenuRecordMemoRandom").trigger();
    // The estimate is read while the panel is open, before Yes starts the write.
    const std::uint64_t estimate = service_->estimatedBytes();
    click(*form_, "BitBtnYesRecord");
    waitWritten();
    const QByteArray file = readAll(chosenPath_ + QStringLiteral(".wav"));
    EXPECT_EQ(static_cast<std::uint64_t>(file.size()), 44 + estimate);

    // Cancel in the dialog writes nothing and closes the panel.
    chosenPath_.clear();
    menu("MenuRecordMemoRandom").trigger();
    click(*form_, "BitBtnYesRecord");
    waitWritten();
    EXPECT_FALSE(panel_->isVisible());

    // Exactly two proposals are expected: the first in Documents (or the home folder when no
    // Documents location exists) named Text1.wav, the second in the folder of the file saved just
    // before.
    ASSERT_EQ(proposed_.size(), 2);
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) documents = QDir::homePath();
    EXPECT_EQ(QFileInfo(proposed_[0]).absolutePath(), QFileInfo(documents).absoluteFilePath());
    EXPECT_EQ(QFileInfo(proposed_[0]).fileName(), QStringLiteral("Text1.wav"));
    EXPECT_EQ(QFileInfo(proposed_[1]).absolutePath(), QFileInfo(home_.filePath(QStringLiteral("out"))).absoluteFilePath());
}

TEST_F(RecordingPanelTest, TheEstimateFollowsTheSpeedWhileThePanelIsOpen) {
    box().setPlainText(QStringLiteral("paris paris"));
    form_->setSpeed(12);
    menu("MenuSaveTextWave").trigger();
    const std::uint64_t at12 = service_->estimatedBytes();
    const QString shownAt12 = panel_->size->text();
    form_->setSpeed(24);
    // Letting queued events run gives the panel the chance to recompute its estimate after the
    // speed change.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    ASSERT_EQ(form_->state().timing.wpm, 24);
    // The expected size is computed with the same table, text conversion, timing and panel format
    // that the service uses.
    const std::uint64_t expected = recordingDataBytes(form_->state().table, recordingText("paris paris"),
                                                      form_->state().timing, panel_->format());
    EXPECT_EQ(service_->estimatedBytes(), expected);
    // Doubling the speed from 12 to 24 wpm must bring the estimate under 60 % of its 12 wpm value,
    // that is, roughly halve it.
    EXPECT_LT(service_->estimatedBytes(), at12 * 6 / 10);
    EXPECT_NE(panel_->size->text(), shownAt12);
}

// The file is written off the GUI thread: right after Yes nothing is shown
// as done, the panel's buttons wait and the menu cannot start a second one;
// the outcome arrives through the event loop.
TEST_F(RecordingPanelTest, ALongRecordingLeavesTheWindowRunning) {
    // 40 repeats of an 11-character phrase give 440 characters, long enough that the write is
    // still running when the next checks happen.
    box().setPlainText(QString(QStringLiteral("CQ DE TEST ")).repeated(40));
    chosenPath_ = home_.filePath(QStringLiteral("long.wav"));
    menu("MenuSaveTextWave").trigger();
    const std::uint64_t estimate = service_->estimatedBytes();
    click(*form_, "BitBtnYesRecord");
    // Checked right after the click, before any event processing, so writing() must already be
    // true and both buttons disabled as soon as the click returns.
    EXPECT_TRUE(service_->writing());
    EXPECT_FALSE(panel_->yes->isEnabled());
    EXPECT_FALSE(panel_->no->isEnabled());
    menu("MenuRecordMemoRandom").trigger();  // ignored meanwhile
    waitWritten();
    EXPECT_TRUE(MessageDialog::takeShownTexts().isEmpty());
    EXPECT_FALSE(panel_->isVisible());
    EXPECT_TRUE(panel_->yes->isEnabled());
    EXPECT_EQ(static_cast<std::uint64_t>(QFileInfo(chosenPath_).size()), 44 + estimate);
}

// A write that fails half-way (here the file-size limit) gives the message
// and leaves the earlier file as it was, with nothing else in the folder.
TEST_F(RecordingPanelTest, AFailedWriteKeepsTheEarlierFile) {
    ASSERT_TRUE(QDir(home_.path()).mkpath(QStringLiteral("rec")));
    chosenPath_ = home_.filePath(QStringLiteral("rec/old.wav"));
    {
        QFile old(chosenPath_);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier recording");
    }
    box().setPlainText(QStringLiteral("a long text that needs more than a few kilobytes"));
    menu("MenuSaveTextWave").trigger();
    // Needing more than 20000 bytes guarantees that the 8192-byte file-size limit is crossed
    // part-way through the write.
    ASSERT_GT(service_->estimatedBytes(), 20000u);

    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with an error instead of ending the
    // test process.
    const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 8192;
    MessageDialog::setNextAnswers({MessageDialog::Scripted::Ok});
    // The limit is applied only around the click and the wait; the previous limit and signal
    // handler are restored before any assertion runs.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    click(*form_, "BitBtnYesRecord");
    waitWritten();
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(MessageDialog::takeShownTexts(), QStringList{QStringLiteral("Err 27 : Write error")});
    EXPECT_EQ(readAll(chosenPath_), QByteArray("earlier recording"));
    // Hidden files are listed too, so no temporary or partial file may remain next to old.wav.
    EXPECT_EQ(QDir(home_.filePath(QStringLiteral("rec"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("old.wav")});
    EXPECT_FALSE(panel_->isVisible());
    EXPECT_FALSE(box().isReadOnly());
}

// The converter comes from MP3COMMAND and is started without a shell: a
// path with spaces and quotes arrives as one argument. A missing converter
// says so.
TEST_F(RecordingPanelTest, TheConverterGetsThePathsAsSingleArguments) {
    const QString script = home_.filePath(QStringLiteral("convert.sh"));
    const QString argsFile = home_.filePath(QStringLiteral("args.txt"));
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The script writes each argument on its own line to a .tmp file and then renames it, so
        // the polling loop below never reads a half-written list.
        file.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.tmp'\nmv '%1.tmp' '%1'\n")
                       .arg(argsFile)
                       .toUtf8());
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The window is quit and the program reset so that the restarted window reads the appended MP3
    // settings.
    form_->quitSequence().quitWithoutConfirmation();
    program_.reset();
    {
        QFile ini(home_.filePath(QStringLiteral("velumi.ini")));
        ASSERT_TRUE(ini.open(QIODevice::Append));
        // {wav} and {mp3} are placeholders in the command; -V2 must reach the script as a plain
        // argument.
        ini.write(QStringLiteral("MP3=1\r\nMP3COMMAND=%1 -V2 {wav} {mp3}\r\n").arg(script).toUtf8());
    }
    startWindow();
    EXPECT_TRUE(service_->settings().openConverter);

    // The apostrophe, double quotes and spaces would split or break the path if it went through a
    // shell.
    chosenPath_ = home_.filePath(QStringLiteral("it's a \"test\".wav"));
    box().setPlainText(QStringLiteral("e"));
    menu("MenuSaveTextWave").trigger();
    EXPECT_TRUE(panel_->converter->isChecked());
    click(*form_, "BitBtnYesRecord");
    waitWritten();
    // The converter runs after the write has finished, so its output file is polled for up to 10
    // s.
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(argsFile) && waited.elapsed() < 10000) QTest::qWait(20);
    const QString mp3 = home_.filePath(QStringLiteral("it's a \"test\".mp3"));
    // The mp3 path is the wav path with its extension changed, and each of the three arguments
    // must arrive whole.
    EXPECT_EQ(QString::fromUtf8(readAll(argsFile)), QStringLiteral("-V2\n%1\n%2\n").arg(chosenPath_, mp3));
    EXPECT_TRUE(MessageDialog::takeShownTexts().isEmpty());

    // Starting the converter is faked as a failure with ENOENT for "lame", so the message must
    // name the converter while the wav file stays on disk.
    service_->startConverterProcess = [](const std::vector<std::string>&) {
        return ConverterStart{std::nullopt, converterStartFailureMessage("lame", ENOENT)};
    };
    MessageDialog::setNextAnswers({MessageDialog::Scripted::Ok});
    menu("MenuSaveTextWave").trigger();
    click(*form_, "BitBtnYesRecord");
    waitWritten();
    const QStringList shown = MessageDialog::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("lame"))) << shown[0].toStdString();
    EXPECT_TRUE(QFile::exists(chosenPath_)) << "the recording itself stays";
}

}  // namespace
}  // namespace velumi
