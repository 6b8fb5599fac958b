// velumi.ini through the real main window: what a file does to the controls
// at start, what quitting writes back, and what happens when the file or its
// folder is damaged.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "modes/ui/ModeChooser.h"
#include "app/QuitSequence.h"
#include "app/SoundControls.h"
#include "app/Startup.h"
#include "app/MainWindow.h"
#include "common/ui/MessageDialog.h"
#include "audio/Synthesizer.h"
#include "audio/device/TestSoundOutput.h"
#include "settings/InstructorPassword.h"
#include "app/SettingsBinding.h"
#include "settings/SettingsFormat.h"
#include "settings/SettingsKeys.h"
#include "training/lists/ui/AlphabetListView.h"
#include "support/WidgetActions.h"

namespace velumi {
namespace {

namespace fs = std::filesystem;

// Every file the program writes starts with this line, and fileWith puts it in front of test
// files.
constexpr const char* kHeader = "[VELUMI V5.2.9 DX]\r\n";
constexpr const char* kCantCreate = "Can't create velumi.ini !";

// Binary mode keeps the CR LF endings the format uses. A file that cannot be opened gives an empty
// string.
std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns the permission bits, or 0 when stat fails, so a missing file never passes a 0444 check.
unsigned modeOf(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// KEY=value lines after the header, each ended by CR LF.
std::string fileWith(const std::vector<std::string>& lines) {
    std::string bytes = kHeader;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

// The CR LF on both sides makes this a whole-line match, so SPEED=1 does not match SPEED=12. The
// header's own CR LF lets the first setting line match.
bool hasLine(const std::string& file, const std::string& line) {
    return file.find("\r\n" + line + "\r\n") != std::string::npos;
}

class SettingsBindingTest : public ::testing::Test {
protected:
    // Each test gets a fresh temporary home, and VELUMI_HOME points the program at it. Both
    // velumi.ini and its temporary velumi.~in live there.
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        folder_ = fs::path(home_.path().toStdString());
        qputenv("VELUMI_HOME", home_.path().toUtf8());
        // With two playback devices, index 0 is Speakers and index 1 is Headset. The device cases
        // below rely on this order.
        output_.setDeviceNames({QStringLiteral("Speakers"), QStringLiteral("Headset")});
        // Drops texts a previous test may have left.
        MessageDialog::takeShownTexts();
        // A warning nobody expects is answered rather than left waiting, and
        // then reported below.
        MessageDialog::setNextAnswers({MessageDialog::Scripted::Ok, MessageDialog::Scripted::Ok});
    }

    // The program is destroyed first, so anything it shows on the way out is counted before the
    // warnings check. The folder gets its owner permissions back because some tests make it
    // read-only, which would stop the temporary directory from being removed.
    void TearDown() override {
        program_.reset();
        EXPECT_TRUE(MessageDialog::takeShownTexts().isEmpty()) << "unexpected warnings";
        MessageDialog::setNextAnswers({});
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
    }

    fs::path ini() const { return folder_ / "velumi.ini"; }
    fs::path temp() const { return folder_ / "velumi.~in"; }

    // Puts velumi.ini in place, read-only like one a previous run left.
    void putIni(const std::string& bytes) {
        // velumi.ini is left at 0444, so write permission is added back before truncating it. The
        // new file is made 0444 again.
        if (fs::exists(ini())) fs::permissions(ini(), fs::perms::owner_write, fs::perm_options::add);
        std::ofstream(ini(), std::ios::binary | std::ios::trunc) << bytes;
        fs::permissions(ini(), fs::perms(0444));
    }

    // Only one Program exists at a time: the old one is destroyed before a new one is built on the
    // same output. endEventLoop is replaced so a quit records its status here instead of ending
    // the test's event loop. endedWith_ is cleared so that a status from the previous run cannot
    // pass.
    MainWindow& start() {
        program_.reset();
        endedWith_.reset();
        program_ = std::make_unique<Program>(output_, QStringList{});
        MainWindow& form = program_->mainWindow();
        form.quitSequence().endEventLoop = [this](int status) { endedWith_ = status; };
        return form;
    }

    MainWindow& startShown() {
        MainWindow& form = start();
        form.show();
        return form;
    }

    // The Tools menu's Quit; returns what it left in velumi.ini.
    std::string quit(MainWindow& form) {
        // The whole quit sequence runs within this call, so the file can be read straight
        // afterwards.
        form.menus().action(QStringLiteral("MenuQuit"))->trigger();
        EXPECT_EQ(endedWith_, 0);
        return contents(ini());
    }

    // One run of the program on `bytes` (nothing: no file), quit at once.
    std::string runOn(const std::optional<std::string>& bytes) {
        // With no file at all, the program must start from its defaults.
        if (bytes) putIni(*bytes);
        else fs::remove(ini());
        const std::string written = quit(start());
        program_.reset();
        return written;
    }

    QTemporaryDir home_;
    fs::path folder_;
    TestSoundOutput output_;
    std::unique_ptr<Program> program_;
    std::optional<int> endedWith_;
};

TEST_F(SettingsBindingTest, TheRoundTripFixtureHoldsEveryKeyInTheWritersOrder) {
    std::vector<std::string> keys;
    // Consecutive lines with the same key, such as MSG or LESSON, collapse to one entry. The
    // comparison therefore requires each table key to form one unbroken run in the fixture, in the
    // table's order.
    for (const SettingsLine& line : parseSettings(contents(VELUMI_FIXTURES "/every-key.ini")))
        if (keys.empty() || keys.back() != line.key) keys.push_back(line.key);
    std::vector<std::string> table;
    for (const SettingsKeyInfo& key : settingsKeys()) table.emplace_back(key.name);
    EXPECT_EQ(keys, table);
}

// Every key in one file: the owned ones reach their controls, and quitting
// writes the very same bytes back, owned keys from their controls and the
// others exactly as they were read.
TEST_F(SettingsBindingTest, AFileWithEveryKeyComesBackByteForByte) {
    const std::string fixture = contents(VELUMI_FIXTURES "/every-key.ini");
    // An empty read would make the byte comparison at the end meaningless.
    ASSERT_FALSE(fixture.empty());
    putIni(fixture);
    MainWindow& form = startShown();
    // Lets work queued once the window is shown run, including the serial port warning.
    QCoreApplication::processEvents();
    // The serial adapter COMDEV names is not plugged in here: said once the
    // window is shown, and the file keeps it.
    EXPECT_EQ(MessageDialog::takeShownTexts(),
              QStringList{QStringLiteral("Error COM\n/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A600-if00-port0: "
                                         "no such serial port")});

    // Values that differ from the defaults show that each key reached its control.
    EXPECT_EQ(testing::control<SoundControls>(form, "PanelSpeedLevel")->speed(), 20);
    EXPECT_EQ(form.state().timing.wpm, 20);
    EXPECT_EQ(form.state().timing.charSpacing, 2);
    EXPECT_EQ(form.state().timing.wordSpacing, 3);
    EXPECT_EQ(form.state().timing.fineWordSpacing, 2);
    EXPECT_EQ(form.state().timing.leadingSpaces, 1);
    EXPECT_EQ(form.state().timing.startSilence, 6);
    EXPECT_EQ(form.currentLanguage(), 'F');
    EXPECT_EQ(form.sequencer().synth.params.levelDb, -6);
    // The first call made on the output opened device 1, which is Headset in the list from SetUp.
    EXPECT_EQ(output_.calls().front().argument, 1) << "OSOUND chose the device that was opened";
    EXPECT_EQ(form.currentMode(), Mode::File);
    EXPECT_EQ(form.frameGeometry(), QRect(30, 40, 800, 620));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(form.menus().action(QStringLiteral("MenuDiversEnter"))->isChecked());
    EXPECT_TRUE(form.menus().action(QStringLiteral("MenudeleteClick"))->isChecked());
    EXPECT_TRUE(form.sequencer().clickFiltering);
    EXPECT_EQ(form.state().messages, (LocalMessages{"CQ CQ DE Q7XTR K", "  QRL?  ", "a=b \xE9", "", "", ""}));
    EXPECT_EQ(form.state().shortcuts.textsFor('#'), std::vector<std::string>{"CQ CQ DE Q7XTR"});
    ASSERT_EQ(form.state().locals.count(), 2);
    EXPECT_EQ(form.state().table.code(0xE9), "..-..");
    EXPECT_EQ(testing::control<AlphabetListView>(form, "ListAlphabet")->rows().at(97), " \xE9  ..-..  e acute");
    EXPECT_EQ(testing::control<AlphabetListView>(form, "ListAlphabet")->rows().at(98), " \xF1  --.--  n tilde");
    EXPECT_EQ(testing::control<AlphabetListView>(form, "ListAlphabet")->rows().at(128).substr(0, 2), " #");
    EXPECT_EQ(testing::control<AlphabetListView>(form, "ListAlphabet")->rows().at(129).substr(0, 2), " %");

    // Owned keys are written from their controls and the others are copied as read, yet the result
    // equals the fixture byte for byte. The file stays read-only and the temporary velumi.~in is
    // gone.
    EXPECT_EQ(quit(form), fixture);
    EXPECT_EQ(modeOf(ini()), 0444u);
    EXPECT_FALSE(fs::exists(temp()));
}

TEST_F(SettingsBindingTest, AScrambledPasswordIsWrittenBackAsAHashOfTheSamePassword) {
    putIni(fileWith({"SPEED=15", "MDPINT=" + scrambleLegacyPassword("s3cret")}));
    const std::string written = quit(start());
    // at points to the CR LF before MDPINT=, so the value starts 2 + 7 = 9 bytes later. It ends at
    // the next CR LF, searched from at + 2 to skip the one at at.
    const auto at = written.find("\r\nMDPINT=");
    ASSERT_NE(at, std::string::npos);
    const std::string value = written.substr(at + 9, written.find("\r\n", at + 2) - at - 9);
    ASSERT_TRUE(value.starts_with(kPasswordHashPrefix)) << value;
    EXPECT_TRUE(InstructorPassword::fromSetting(value).matches("s3cret"));
    EXPECT_FALSE(InstructorPassword::fromSetting(value).matches("S3CRET"));
}

// One file and what the started window must show for it.
struct ReadingCase {
    const char* name;
    std::string bytes;
    std::function<void(const MainWindow&)> check;
};

TEST_F(SettingsBindingTest, ReadingRulesThroughTheControls) {
    // Seven messages for six slots, and 27 shortcuts and 27 local characters where 26 fit. Their
    // keys run from 0xC0 to 0xDA and from 0xE0 to 0xFA.
    std::string manyMessages, manyShortcuts, manyLocals;
    for (int i = 1; i <= 7; ++i) manyMessages += "MSG=message " + std::to_string(i) + "\r\n";
    for (int i = 0; i < 27; ++i)
        manyShortcuts += "SHORTCUT=" + std::string(1, static_cast<char>(0xC0 + i)) + "text\r\n";
    for (int i = 0; i < 27; ++i)
        manyLocals += "LOCAL_CHAR= " + std::string(1, static_cast<char>(0xE0 + i)) + "  .-.-.-  \r\n";

    // A check that finds a default (12 wpm, level -12, spacing 1) shows that the line was ignored.
    // LASTCHOICE=7 ends in Alphabet as 9 does. In the LANGUAGE case X is not taken, so I, read
    // before it, stays. After a byte-order mark the UTF-8 text is stored one byte per character,
    // so C3 A9 becomes E9.
    const std::vector<ReadingCase> cases{
        {"keys are case-sensitive", fileWith({"speed=20"}),
         [](const MainWindow& f) { EXPECT_EQ(f.state().timing.wpm, 12); }},
        {"SPEED sets the speed box", fileWith({"SPEED=20"}),
         [](const MainWindow& f) {
             EXPECT_EQ(f.findChild<QLineEdit*>(QStringLiteral("EditVitesse"))->text(), QStringLiteral("20"));
             EXPECT_EQ(f.state().timing.wpm, 20);
         }},
        {"the value is everything after the first =", fileWith({"MSG=a=b", "SPEED==20"}),
         [](const MainWindow& f) {
             EXPECT_EQ(f.state().messages[0], "a=b");
             // SPEED==20 gives the value =20, which is not a number, so the default 12 stays.
             EXPECT_EQ(f.state().timing.wpm, 12);
         }},
        {"a bad number leaves the setting", fileWith({"SPEED=25", "SPEED=fast", "LEVEL= -3"}),
         [](const MainWindow& f) {
             EXPECT_EQ(f.state().timing.wpm, 25);
             // The leading space makes " -3" a bad number too, so the level keeps its default of
             // -12.
             EXPECT_EQ(testing::control<SoundControls>(f, "PanelSpeedLevel")->level(), -12);
         }},
        {"the spacing shows in the spacing panel", fileWith({"SPACE=2", "SPACEW=3", "SPACEB=6"}),
         [](const MainWindow& f) {
             EXPECT_EQ(f.findChild<QSpinBox*>(QStringLiteral("SpinEditEspace"))->value(), 2);
             EXPECT_EQ(f.findChild<QSpinBox*>(QStringLiteral("SpinEditEspaceMots"))->value(), 3);
             EXPECT_EQ(f.findChild<QSpinBox*>(QStringLiteral("SpinEditSpaceBug"))->value(), 6);
             // 15 × 2 + 27 + 7 × 3 makes the divisor, and 12 × 49 / 78 ≈ 7.54.
             EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("LabelVitesseCorrigee"))->text(),
                       QStringLiteral("Real speed (wpm) = 7.5"));  // D = 78
         }},
        {"SPACEB takes only 0, 3, 6, 9", fileWith({"SPACEB=4"}),
         [](const MainWindow& f) { EXPECT_EQ(f.state().timing.startSilence, 3); }},
        {"spacing out of range is ignored", fileWith({"SPACE=31", "SPACEW=0", "SPACEL=11"}),
         [](const MainWindow& f) {
             // Each value lies just outside its range, so the defaults 1, 1 and 0 stay.
             EXPECT_EQ(f.state().timing.charSpacing, 1);
             EXPECT_EQ(f.state().timing.wordSpacing, 1);
             EXPECT_EQ(f.state().timing.leadingSpaces, 0);
         }},
        {"a later out-of-range line leaves the earlier one",
         fileWith({"SPACE=5", "SPACE=31", "SPACEW=5", "SPACEW=0", "SPACEL=3", "SPACEL=11", "SPEED=25", "SPEED=71"}),
         [](const MainWindow& f) {
             EXPECT_EQ(f.state().timing.charSpacing, 5);
             EXPECT_EQ(f.state().timing.wordSpacing, 5);
             EXPECT_EQ(f.state().timing.leadingSpaces, 3);
             EXPECT_EQ(f.state().timing.wpm, 25);
         }},
        {"a word spacing after the fine one resets it", fileWith({"SPACEWF=6", "SPACEW=3"}),
         [](const MainWindow& f) {
             EXPECT_EQ(f.state().timing.wordSpacing, 3);
             // SPACEW clears the fine spacing read before it, as the word box does in the panel.
             EXPECT_EQ(f.state().timing.fineWordSpacing, 0);
         }},
        {"a fine spacing after the word one stays", fileWith({"SPACEW=3", "SPACEWF=6"}),
         [](const MainWindow& f) {
             EXPECT_EQ(f.state().timing.wordSpacing, 3);
             EXPECT_EQ(f.state().timing.fineWordSpacing, 6);
         }},
        {"LASTCHOICE=9 gives Alphabet", fileWith({"LASTCHOICE=9"}),
         [](const MainWindow& f) { EXPECT_EQ(f.currentMode(), Mode::Alphabet); }},
        {"LASTCHOICE=7 never enters Monitoring", fileWith({"LASTCHOICE=7"}),
         [](const MainWindow& f) { EXPECT_EQ(f.currentMode(), Mode::Alphabet); }},
        {"message spaces are kept", fileWith({"MSG=  QRL?  "}),
         [](const MainWindow& f) { EXPECT_EQ(f.state().messages[0], "  QRL?  "); }},
        {"a seventh MSG is ignored", kHeader + manyMessages,
         [](const MainWindow& f) { EXPECT_EQ(f.state().messages[5], "message 6"); }},
        {"a 27th SHORTCUT is ignored", kHeader + manyShortcuts,
         [](const MainWindow& f) {
             // The 26 shortcuts fill the store: keys 0xC0 to 0xD9 are in and 0xDA is not.
             EXPECT_TRUE(f.state().shortcuts.isFull());
             EXPECT_TRUE(f.state().shortcuts.isKey(0xC0 + 25));
             EXPECT_FALSE(f.state().shortcuts.isKey(0xC0 + 26));
         }},
        {"a 27th LOCAL_CHAR is ignored", kHeader + manyLocals,
         [](const MainWindow& f) {
             // Local characters are listed from row 97, so the 26th, 0xF9, is at row 122.
             EXPECT_EQ(f.state().locals.count(), 26);
             EXPECT_EQ(f.state().table.code(0xE0 + 25), ".-.-.-");
             EXPECT_EQ(f.state().table.code(0xE0 + 26), "");
             EXPECT_EQ(testing::control<AlphabetListView>(f, "ListAlphabet")->rows().at(97 + 25), " \xF9  .-.-.-  ");
         }},
        {"the second LANGUAGE wins", fileWith({"LANGUAGE=D", "LANGUAGE=I", "LANGUAGE=X"}),
         [](const MainWindow& f) { EXPECT_EQ(f.currentLanguage(), 'I'); }},
        {"a byte-order mark selects UTF-8", "\xEF\xBB\xBF" + fileWith({"MSG=caf\xC3\xA9"}),
         [](const MainWindow& f) { EXPECT_EQ(f.state().messages[0], "caf\xE9"); }},
        {"a position off every screen keeps the designed one", fileWith({"WINPOS=-5000,-5000"}),
         [](const MainWindow& f) { EXPECT_EQ(f.frameGeometry().topLeft(), MainWindow::kDesignedPosition); }},
        {"each part of WINPOS and WINDIM that parses", fileWith({"WINPOS=x,50", "WINDIM=650,y"}),
         [](const MainWindow& f) { EXPECT_EQ(f.frameGeometry(), QRect(50, 2, 764, 650)); }},
    };
    // Each case gets a fresh program on its own file, destroyed before the next. In the WINPOS
    // case only 50 and 650 parse. Against the defaults 2,2 and 597,764, the expected left 50, top
    // 2, width 764 and height 650 show that WINPOS is read as top, left and WINDIM as height,
    // width, each part on its own.
    for (const ReadingCase& c : cases) {
        SCOPED_TRACE(c.name);
        putIni(c.bytes);
        c.check(startShown());
        program_.reset();
    }
}

// Positions and sizes at the ends of int come back as a window on the screen
// and are saved back as such, never wrapped round to negative values.
TEST_F(SettingsBindingTest, ExtremeWindowPositionsAndSizesStayOnTheScreen) {
    // The limits of int and a position near the top end, each used for both WINPOS and WINDIM.
    const char* const extremes[] = {"2147483647,2147483647", "-2147483648,-2147483648", "2147483647,-2147483648",
                                    "2147483600,10"};
    for (const char* value : extremes) {
        SCOPED_TRACE(value);
        putIni(fileWith({std::string("WINPOS=") + value, std::string("WINDIM=") + value}));
        MainWindow& form = startShown();
        // Whatever is read, the window keeps the designed position and a positive width no wider
        // than the maximum.
        EXPECT_EQ(form.frameGeometry().topLeft(), MainWindow::kDesignedPosition);
        EXPECT_GT(form.width(), 0);
        EXPECT_LE(form.frameGeometry().width(), MainWindow::kMaximumSize.width());
        const std::string written = quit(form);
        // The file gets WINPOS=2,2 back and no negative number, which a wrapped int would produce.
        EXPECT_TRUE(hasLine(written, "WINPOS=2,2")) << written;
        EXPECT_EQ(written.find("WINDIM=-"), std::string::npos) << written;
        EXPECT_EQ(written.find(",-"), std::string::npos) << written;
        program_.reset();
    }
}

// An absent file and a header-only file give the same output. That output is every default setting
// in the writer's order.
TEST_F(SettingsBindingTest, OnlyTheHeaderIsLikeNoFileAtAll) {
    const std::string withoutFile = runOn(std::nullopt);
    EXPECT_EQ(runOn(std::string(kHeader)), withoutFile);
    EXPECT_EQ(withoutFile,
              fileWith({"SPEED=12", "SPACE=1", "SPACEW=1", "SPACEWF=0", "SPACEL=0", "SPACEB=3", "LANGUAGE=E",
                        "LEVEL=-12", "RANDOM_COUNT=250", "WORDS=5", "MIXED=OFF", "VVVVV=OFF", "RANDOM=6", "COM=0",
                        "MONITOR_CASE=UPPER", "MONITOR_FILTER=0", "MONITOR_CHANNEL=LEFT", "LEFT_THRESHOLD=64",
                        "RIGHT_THRESHOLD=64", "NOISE_LEVEL=10", "QSB_LEVEL=10",
                        "QSB_SPEED=6", "NOISE_BW=8", "NOTE=800", "DELAY=3", "PAGE=1", "QUIZ_COUNT=100",
                        "MSG=73 de Q7XTR", "PTT=0", "CW=0", "TXDELAY=100", "LPT=0", "PIN=0", "LOGIC=P", "ISOUND=-1", "OSOUND=-1",
                        "LCASE=0", "LASTCHOICE=1", "WINPOS=2,2", "DRIFT=10,1300,300", "AFCENTER=800", "AFBW=100", "AFACTIVE=0",
                        "BR_NOISE=0", "BF_NOISE=0",
                        "BR_QSB=0", "BF_QSB=0", "BR_DRIFT=0", "BF_DRIFT=0", "ABORTDELAY=0", "RESUMEDELAY=0",
                        "QUIZERROR=0", "QUIZPSEUDO=0", "KEYER=MOUSE", "DOTKEYER=DSR", "DASHKEYER=CTS",
                        "POWERKEYER=DTRRTS", "MONPTT=0", "WINDIM=597,764", "WINKID=0,0", "SPACEFILE=0", "POSFILE=0",
                        "AFPNEWS=0", "MONTEXT=0", "MONERROR=0", "MONDASH=1", "MONCARSPEANSI=0", "MONCARSPE=0",
                        "MONCARLOC=0", "QUIZOKDELAY=00", "SPEEDCALVALUE=1", "MONIALPHA=0", "MASKED_CHAR=\xFF\xFF",
                        "KOCHLIST=kmrsuaptlowi.njef0y,vg5/q9zh38b?427c1d6x=+>", "WAVFREQ=22050", "MONOSTER=4",
                        "BPERTIME=5", "STAYONTOP=0", "MENUHIDE=0", "MENUSHOW=0", "MENUHIDEFILE=0", "MENUSHOWFILE=0",
                        // the shipped local lessons 1..20 and 51..60
                        "LESSON=endx0 #1", "LESSON=tawp1 #2", "LESSON=endx0tawp1 #3", "LESSON=mgzq2 #4",
                        "LESSON=iuvh3 #5", "LESSON=mgzq2iuvh3 #6", "LESSON=endx0tawp1mgzq2iuvh3 #7",
                        "LESSON=okyc4 #8", "LESSON=rlf56 #9", "LESSON=okyc4rlf56 #10", "LESSON=sbj78 #11",
                        "LESSON=+=?/9 #12", "LESSON=sbj78+=?/9 #13", "LESSON=okyc4rlf56sbj78+=?/9 #14",
                        "LESSON=endx0tawp1mgzq2iuvh3 #15", "LESSON=abcdefghijklmnopqrstuvwxyz #16",
                        "LESSON=0123456789 #17", "LESSON=abcdefghijklmnopqrstuvwxyz0123456789 #18",
                        "LESSON=+=?/'-,. #19", "LESSON=abcdefghijklmnopqrstuvwxyz0123456789+=?/'-,. #20",
                        "LESSON=aten #51", "LESSON=atenois14 #52", "LESSON=atenois14lrhd25 #53",
                        "LESSON=atenois14lrhd25uc #54", "LESSON=atenois14lrhd25ucmw36? #55",
                        "LESSON=atenois14lrhd25ucmw36?fy, #56", "LESSON=atenois14lrhd25ucmw36?fy,pgq79/ #57",
                        "LESSON=atenois14lrhd25ucmw36?fy,pgq79/bv #58",
                        "LESSON=atenois14lrhd25ucmw36?fy,pgq79/bvkj80 #59",
                        "LESSON=atenois14lrhd25ucmw36?fy,pgq79/bvkj80xqz. #60"}));
}

// The chosen devices are found by name when their order changed, an absent
// one gives the default with a notice in the window, and the choice stays
// in the file for when the device is back.
TEST_F(SettingsBindingTest, SoundDevicesAreFoundByNameOrFallBackWithANotice) {
    struct Case {
        const char* why;
        std::string lines;
        int opened;
        QString notice;
    };
    // A saved name wins over a stale index, and an index alone is used as it is. A name not in the
    // list falls back to -1, the system's choice, and shows a notice.
    const Case cases[] = {
        {"the system chooses", "OSOUND=-1\r\n", -1, QString()},
        {"moved to another index", "OSOUND=0\r\nOSOUNDNAME=Headset\r\n", 1, QString()},
        {"an old file: the index", "OSOUND=1\r\n", 1, QString()},
        {"unplugged", "OSOUND=1\r\nOSOUNDNAME=USB Dongle\r\n", -1,
         QStringLiteral("The playback device \"USB Dongle\" is not present: the system's default is used.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        putIni(std::string(kHeader) + c.lines);
        output_.clearCalls();
        MainWindow& form = start();
        ASSERT_FALSE(output_.calls().empty());
        // The first call on the output is the device opening, and its argument is the index used.
        EXPECT_EQ(output_.calls().front().argument, c.opened);
        auto* label = form.findChild<QLabel*>(QStringLiteral("LabelSettingsNotice"));
        EXPECT_EQ(label ? label->text() : QString(), c.notice);
        const std::string written = quit(form);
        // c.lines must appear exactly as written, so OSOUND and OSOUNDNAME come back unchanged
        // even when another device was opened.
        EXPECT_NE(written.find(c.lines), std::string::npos) << "the choice is kept: " << written;
    }
}

// The sound windows own their keys: a value goes through the window's
// control, and what is written back is what the control shows.
TEST_F(SettingsBindingTest, SoundWindowKeysFollowTheirControls) {
    struct Case {
        std::vector<std::string> lines;
        std::vector<std::string> written;
        std::function<void(const MainWindow&)> check;
    };
    // The synthesizer the window's sequencer drives; the checks read the values its controls
    // applied.
    const auto synth = [](const MainWindow& f) -> const Synthesizer& { return f.sequencer().synth; };
    // A value a control does not take comes back as the control's value: NOISE_BW=3 as 8,
    // QSB_SPEED=5 as 6, and NOTE brought into 100..1500. A later invalid line leaves the earlier
    // good one. NOTE=-1 is kept and selects the harmonic sound.
    const std::vector<Case> cases{
        {{"NOISE_BW=3"}, {"NOISE_BW=8"}, [&](const MainWindow& f) { EXPECT_EQ(synth(f).params.noiseHoldPeriod, 8); }},
        {{"NOISE_BW=1"}, {"NOISE_BW=1"}, [&](const MainWindow& f) { EXPECT_EQ(synth(f).params.noiseHoldPeriod, 1); }},
        {{"QSB_SPEED=5"}, {"QSB_SPEED=6"}, [&](const MainWindow& f) { EXPECT_EQ(synth(f).fading.speed, 6); }},
        {{"QSB_SPEED=10"}, {"QSB_SPEED=10"}, [&](const MainWindow& f) { EXPECT_EQ(synth(f).fading.speed, 10); }},
        {{"NOTE=2000"}, {"NOTE=1500"}, [&](const MainWindow& f) { EXPECT_EQ(synth(f).params.frequency, 1500); }},
        {{"NOTE=50"}, {"NOTE=100"}, [&](const MainWindow& f) { EXPECT_EQ(synth(f).baseFrequency, 100); }},
        {{"NOTE=-1"}, {"NOTE=-1"}, [&](const MainWindow& f) { EXPECT_TRUE(synth(f).params.harmonic); }},
        {{"NOISE_LEVEL=20"}, {"NOISE_LEVEL=20"}, [&](const MainWindow& f) { EXPECT_EQ(synth(f).params.noiseAmplitude, 0); }},
        {{"NOISE_LEVEL=5", "NOISE_LEVEL=25"}, {"NOISE_LEVEL=5"},
         [&](const MainWindow& f) { EXPECT_EQ(synth(f).params.noiseAmplitude, 24576); }},
        {{"QSB_LEVEL=17", "QSB_LEVEL=-1"}, {"QSB_LEVEL=17"},
         [&](const MainWindow& f) { EXPECT_EQ(synth(f).fading.depthDb, 17); }},
        {{"DRIFT=25,1000,600"}, {"DRIFT=25,1000,600"},
         [&](const MainWindow& f) {
             EXPECT_EQ(synth(f).drift.step, 25);
             EXPECT_EQ(synth(f).drift.fmax, 1000);
             EXPECT_EQ(synth(f).drift.fmin, 600);
         }},
        // The limits follow the pitch read before them.
        {{"NOTE=1450", "DRIFT=10,1300,300"}, {"NOTE=1450", "DRIFT=10,1450,300"},
         [&](const MainWindow& f) { EXPECT_EQ(synth(f).drift.fmax, 1450); }},
    };
    // Each check runs before quitting; the written lines are checked after the program is gone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.front());
        putIni(fileWith(c.lines));
        MainWindow& form = start();
        c.check(form);
        const std::string written = quit(form);
        program_.reset();
        for (const std::string& line : c.written) EXPECT_TRUE(hasLine(written, line)) << line << " in\n" << written;
    }
}

TEST_F(SettingsBindingTest, EmptyMessagesCloseUpAtTheNextRun) {
    // A run keeps an empty message in its slot. The writer skips empty messages, so the next run
    // reads the others packed together.
    putIni(fileWith({"MSG=A", "MSG=", "MSG=ABC"}));
    MainWindow& first = start();
    EXPECT_EQ(first.state().messages, (LocalMessages{"A", "", "ABC", "", "", ""}));
    quit(first);
    // start() destroys the first program itself, after its quit has written the file.
    EXPECT_EQ(start().state().messages, (LocalMessages{"A", "ABC", "", "", "", ""}));

    program_.reset();
    putIni(fileWith({"MSG=", "MSG="}));
    MainWindow& allEmpty = start();
    // With all six slots empty no MSG line is written, and the next run falls back to
    // defaultLocalMessages.
    EXPECT_EQ(allEmpty.state().messages, LocalMessages{});
    EXPECT_FALSE(hasLine(quit(allEmpty), "MSG=")) << "empty messages are not written";
    EXPECT_EQ(start().state().messages, defaultLocalMessages());
}

// Both ways out write the file; it is left read-only, with no temporary.
TEST_F(SettingsBindingTest, EveryQuitPathLeavesAReadOnlyFileAndNoTemporary) {
    // One way to quit and the questions it must show.
    struct QuitPath {
        const char* name;
        std::function<void(MainWindow&)> quit;
        QStringList questions;
    };
    const std::vector<QuitPath> paths{
        {"Tools menu", [](MainWindow& f) { f.menus().action(QStringLiteral("MenuQuit"))->trigger(); }, {}},
        {"Quit button",
         [](MainWindow& f) {
             // The confirmation is answered Yes so the quit goes ahead.
             MessageDialog::setNextAnswers({MessageDialog::Scripted::Yes});
             testing::control<QPushButton>(f, "ButtonQuitter")->click();
         },
         {QStringLiteral("You quit ! Are you sure ?")}},
        {"window closed", [](MainWindow& f) { f.close(); }, {}},
    };
    // Each path sets its own speed, 21, 22 and then 23, so the file checked holds that run's value
    // and not an earlier one.
    int speed = 20;
    for (const QuitPath& path : paths) {
        SCOPED_TRACE(path.name);
        MainWindow& form = startShown();
        form.setSpeed(++speed);
        path.quit(form);
        EXPECT_EQ(MessageDialog::takeShownTexts(), path.questions);
        EXPECT_EQ(endedWith_, 0);
        EXPECT_TRUE(hasLine(contents(ini()), "SPEED=" + std::to_string(speed)));
        EXPECT_EQ(modeOf(ini()), 0444u);
        EXPECT_FALSE(fs::exists(temp()));
        program_.reset();
    }
}

// A way to make the write fail, applied to the settings folder.
struct WriteFailure {
    const char* name;
    std::function<bool(const fs::path& folder)> inject;  // false: cannot be arranged here
};

TEST_F(SettingsBindingTest, AWriteFailureWarnsAndLeavesTheOldFileAsItWas) {
    const std::vector<WriteFailure> failures{
        {"the temporary name is a folder",
         [](const fs::path& folder) {
             fs::create_directories(folder / "velumi.~in" / "inside");
             return true;
         }},
        {"the folder is read-only",
         [](const fs::path& folder) {
             fs::permissions(folder, fs::perms(0555));
             return ::geteuid() != 0;  // root writes anyway
         }},
    };
    const std::string old = fileWith({"SPEED=30", "NOTE=700"});
    for (const WriteFailure& failure : failures) {
        SCOPED_TRACE(failure.name);
        // Undoes what the previous case left: folder permissions and the temporary folder.
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(temp());
        putIni(old);
        MainWindow& form = start();
        form.setSpeed(40);
        // The failure is set up only after the program has read the file. A case that cannot be
        // arranged is skipped, and its program is destroyed by the next start.
        if (!failure.inject(folder_)) continue;
        // One Ok for the one warning expected.
        MessageDialog::setNextAnswers({MessageDialog::Scripted::Ok});
        form.menus().action(QStringLiteral("MenuQuit"))->trigger();
        // The warning is shown once, the program still ends with status 0, and the old file keeps
        // its bytes and its read-only mode.
        EXPECT_EQ(endedWith_, 0) << "the program still ends";
        EXPECT_EQ(MessageDialog::takeShownTexts(), QStringList{QString::fromLatin1(kCantCreate)});
        EXPECT_EQ(contents(ini()), old);
        EXPECT_EQ(modeOf(ini()), 0444u);
        program_.reset();
    }
}

TEST_F(SettingsBindingTest, ASecondQuitWhileTheWriteFailureIsShownEndsTheProgram) {
    // A folder at the temporary's name makes the write fail.
    fs::create_directories(temp() / "inside");
    MainWindow& form = start();
    MessageDialog::setNextAnswers({});  // this warning really waits
    int warnings = 0;
    // The warning waits with the event loop running; a quit signal arrives.
    QTimer::singleShot(0, [&] {
        warnings = static_cast<int>(MessageDialog::takeShownTexts().count(QString::fromLatin1(kCantCreate)));
        // Should the sequence start again, its warning is answered instead of waiting.
        MessageDialog::setNextAnswers({MessageDialog::Scripted::Ok});
        // A second quit request arrives while the first sequence is blocked in the warning, and it
        // must end the program directly.
        form.quitSequence().quitWithoutConfirmation();
        if (!form.quitSequence().terminated()) ADD_FAILURE() << "the second request did not end the program";
        MessageDialog::instance()->reject();  // what ending the event loops does to the dialog
    });
    form.menus().action(QStringLiteral("MenuQuit"))->trigger();
    // After the trigger returns there is one warning and status 0. No further warning appears,
    // which a restarted sequence would have shown.
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(endedWith_, 0);
    EXPECT_TRUE(MessageDialog::takeShownTexts().isEmpty()) << "the quit sequence started again";
}

// A velumi.ini that exists but cannot be read may hold the user's settings:
// the program starts from the defaults and, at quit, keeps it under another
// name instead of replacing it.
TEST_F(SettingsBindingTest, AnUnreadableFileStartsFromDefaultsAndIsKeptAside) {
    // A folder named velumi.ini cannot be read as a file but holds data that must survive.
    fs::create_directories(ini() / "notes");
    std::ofstream(ini() / "notes" / "keep.txt") << "precious";
    MainWindow& form = start();
    // Unreadable is a status apart from a file read with nothing usable in it, which the
    // damaged-file test expects as Read.
    EXPECT_EQ(form.settings()->readStatus(), SettingsReadStatus::Unreadable);
    EXPECT_EQ(form.state().timing.wpm, 12);
    form.setSpeed(33);
    EXPECT_TRUE(hasLine(quit(form), "SPEED=33"));
    EXPECT_EQ(modeOf(ini()), 0444u);

    std::vector<fs::path> aside;
    // The old velumi.ini was renamed once, to a name starting with velumi.ini.unreadable-, with
    // its contents intact.
    for (const auto& entry : fs::directory_iterator(folder_))
        if (entry.path().filename().string().starts_with("velumi.ini.unreadable-")) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(contents(aside.front() / "notes" / "keep.txt"), "precious");
}

TEST_F(SettingsBindingTest, AnUnreadableFileThatCannotBeMovedAsideIsNotOverwritten) {
    if (::geteuid() == 0) GTEST_SKIP() << "root can read and move anything";
    putIni(fileWith({"SPEED=30"}));
    // With no permissions the file exists but cannot be read.
    fs::permissions(ini(), fs::perms::none);
    MainWindow& form = start();
    EXPECT_EQ(form.state().timing.wpm, 12);
    // A read-only folder stops both moving the old file aside and writing a new one.
    fs::permissions(folder_, fs::perms(0555));
    MessageDialog::setNextAnswers({MessageDialog::Scripted::Ok});
    form.menus().action(QStringLiteral("MenuQuit"))->trigger();
    EXPECT_EQ(MessageDialog::takeShownTexts(), QStringList{QString::fromLatin1(kCantCreate)});
    // Permissions are restored only to read the file back for the check.
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
    fs::permissions(ini(), fs::perms::owner_read, fs::perm_options::add);
    EXPECT_EQ(contents(ini()), fileWith({"SPEED=30"}));
}

TEST_F(SettingsBindingTest, DamagedFilesStartFromDefaultsWithoutACrash) {
    // A fixed seed gives the same noise on every run.
    std::mt19937 random(1234);
    std::string noise(1 << 20, '\0');
    for (char& byte : noise) byte = static_cast<char>(random() & 0xFF);
    // The files are 1 MiB of noise, one 8 MiB line, and a UTF-16 byte-order mark before 4097
    // bytes, so the last code unit is cut in half. The last is 750000 bad lines.
    const std::vector<std::pair<const char*, std::string>> files{
        {"binary noise", noise},
        {"one line of 8 MB", "SPEED=" + std::string(8 << 20, '9')},
        {"UTF-16 with an odd byte at the end", std::string("\xFF\xFE", 2) + noise.substr(0, 4097)},
        {"a quarter million bad lines", [] {
             std::string bad = kHeader;
             for (int i = 0; i < 250000; ++i) bad += "SPEED=x\r\nMSG\r\n=7\r\n";
             return bad;
         }()},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        putIni(bytes);
        MainWindow& form = start();
        // The file was read, so the status is Read even though nothing in it was usable, and every
        // value stays at its default.
        EXPECT_EQ(form.settings()->readStatus(), SettingsReadStatus::Read);
        EXPECT_EQ(form.state().timing.wpm, 12);
        EXPECT_EQ(form.currentLanguage(), 'E');
        EXPECT_EQ(form.state().messages, defaultLocalMessages());
        const std::string written = quit(form);
        // Quitting still writes a valid file that begins with the header.
        EXPECT_TRUE(written.starts_with(kHeader));
        EXPECT_TRUE(hasLine(written, "SPEED=12"));
        program_.reset();
    }
}

}  // namespace
}  // namespace velumi
