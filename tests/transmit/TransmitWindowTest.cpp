// Transmit keying and the beacon through the main window, on a recording
// line backend behind a made-up serial port: PTT before the sound with the
// TX delay, every line released at the end of playback, on a mode change and
// at quit, the beacon's rounds with fixed clocks, and the settings keys.

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/StopControl.h"
#include "audio/device/TestSoundOutput.h"
#include "common/ui/MessageDialog.h"
#include "app/support/MainWindowFixture.h"
#include "modes/ui/ModeRegistry.h"
#include "monitor/ui/MonitoringMode.h"
#include "transmit/MonotonicClock.h"
#include "transmit/RecordingLineBackend.h"
#include "transmit/ui/BeaconMode.h"
#include "transmit/ui/BeaconWindow.h"
#include "transmit/ui/PortPanel.h"
#include "transmit/ui/TransmitMode.h"

namespace velumi::test {
namespace {

constexpr const char* kById = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A600-if00-port0";

// The window's backend owns nothing: the recording stays with the test
// after the window closed its port.
class ForwardingBackend final : public LineBackend {
public:
    explicit ForwardingBackend(LineBackend& target) : target_(target) {}
    bool setLine(OutputLine line, bool keyed) override { return target_.setLine(line, keyed); }
    LineSet lines() const override { return target_.lines(); }

private:
    LineBackend& target_;
};

class TransmitWindowTest : public MainWindowFixture {
public:
    void SetUp() override {
        MainWindowFixture::SetUp();
        useSerialPorts({{"ttyS0", "/dev/ttyS0", ""}, {"ttyUSB0", "/dev/ttyUSB0", kById}});
    }
    void TearDown() override {
        MainWindowFixture::TearDown();
        TransmitMode::setPortAccess({});
    }

    void useSerialPorts(std::vector<SerialPortInfo> ports) {
        TransmitMode::PortAccess access;
        access.serialPorts = [ports] { return ports; };
        access.parallelPorts = [] { return std::vector<ParallelPortInfo>{}; };
        access.parallelAccess = [] { return false; };
        access.resolveSerial = [ports](const std::string& stored) {
            for (const SerialPortInfo& port : ports)
                if (port.stableDevice == stored || port.device == stored) return port.device;
            return std::string();
        };
        access.openSerial = [this](const std::string& device, std::string&) -> std::unique_ptr<LineBackend> {
            opened_.push_back(device);
            return std::make_unique<ForwardingBackend>(lines_);
        };
        TransmitMode::setPortAccess(access);
    }

    void writeSettings(const std::string& lines) {
        QFile file(home_.filePath(QStringLiteral("velumi.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("[VELUMI V5.2.9 DX]\n" + lines).c_str());
    }

    std::map<std::string, std::string> writtenSettings() const {
        QFile file(home_.filePath(QStringLiteral("velumi.ini")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        std::map<std::string, std::string> values;
        for (const QByteArray& raw : file.readAll().split('\n')) {
            const std::string line = raw.trimmed().toStdString();
            const auto eq = line.find('=');
            if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return values;
    }

    template <class T>
    static T* controller(const MainWindow& form) {
        T* found = nullptr;
        form.modes().forEach([&found](ModeController& mode) {
            if (auto* wanted = dynamic_cast<T*>(&mode)) found = wanted;
        });
        EXPECT_NE(found, nullptr);
        return found;
    }

    // The keying thread has done everything handed to it.
    static bool settle(TransmitMode& transmit) {
        return QTest::qWaitFor([&] { return !transmit.keyingThread() || !transmit.keyingThread()->busy(); }, 3000);
    }

    static void replay(MainWindow& form, const QString& text) {
        named<QPlainTextEdit>(form, "Editcaractere")->setPlainText(text);
        named<QPushButton>(form, "ButtonReplayText")->click();
    }

    bool allLinesDown() const { return !lines_.isKeyed(OutputLine::Dtr) && !lines_.isKeyed(OutputLine::Rts); }

    // The keying thread walks each character from the moment the output
    // says it is heard, mapped from the test output's virtual clock to now.
    // So the virtual clock goes forward one audio period at a time, and with
    // `inRealTime` no faster than the real one, so that walks run in turn.
    bool advanceUntil(const std::function<bool()>& done, bool inRealTime = true, int maxPeriods = 3000) {
        for (int i = 0; i < maxPeriods; ++i) {
            output_.deliverQueued();
            if (done()) return true;
            output_.advanceFrames(TestSoundOutput::kDefaultPeriodFrames);
            if (inRealTime) QTest::qWait(TestSoundOutput::kDefaultPeriodFrames * 1000 / SoundOutput::kSampleRate);
        }
        return false;
    }
    bool playToTheEnd(bool inRealTime = true) {
        return advanceUntil([this] { return !output_.sounding() && output_.written().size() > 0; }, inRealTime);
    }
    std::size_t keyDowns(OutputLine line) const {
        std::size_t count = 0;
        for (const RecordedEdge& edge : lines_.edges()) count += edge.line == line && edge.keyed ? 1 : 0;
        return count;
    }
    std::size_t toneBuffersWritten() const {
        std::size_t count = 0;
        for (const SoundBufferPtr& buffer : output_.written()) {
            bool tone = false;
            for (std::int16_t sample : buffer->samples) tone |= sample != 0;
            count += tone ? 1 : 0;
        }
        return count;
    }

    RecordingLineBackend lines_{kSerialLines};
    std::vector<std::string> opened_;
};

// PTT on DTR with a 250 ms delay: DTR rises at Replay Text, the sound starts
// 250 ms later, RTS follows the characters, and at the end both are down.
TEST_F(TransmitWindowTest, PttLeadsTheSoundByTheTxDelayAndEveryLineFallsAtTheEnd) {
    writeSettings("COM=2\nCOMDEV=" + std::string(kById) + "\nPTT=1\nCW=2\nTXDELAY=250\n");
    MainWindow& form = start();
    auto* transmit = controller<TransmitMode>(form);
    ASSERT_EQ(opened_, std::vector<std::string>{"/dev/ttyUSB0"});

    const std::int64_t clickedNs = monotonicNowNs();
    replay(form, QStringLiteral("E"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines_.isKeyed(OutputLine::Dtr); }, 2000));
    EXPECT_TRUE(output_.written().empty()) << "no sound before the TX delay";
    EXPECT_TRUE(transmit->pttDelayTimer().isActive());
    EXPECT_EQ(transmit->pttDelayTimer().interval(), 250);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !output_.written().empty(); }, 3000));
    EXPECT_GE(monotonicNowNs() - clickedNs, msToNs(245));
    EXPECT_TRUE(QTest::qWaitFor([&] { return named<QLabel>(form, "ShapePTT")->property("lit").toBool(); }, 2000))
        << "the On air lamp follows PTT";

    ASSERT_TRUE(playToTheEnd());
    ASSERT_TRUE(settle(*transmit));
    QTest::qWait(20);
    EXPECT_TRUE(allLinesDown());
    // DTR up, then RTS down and up once for the dot of E, then DTR down.
    const std::vector<RecordedEdge> edges = lines_.edges();
    ASSERT_EQ(edges.size(), 4u);
    EXPECT_EQ(edges[0].line, OutputLine::Dtr);
    EXPECT_TRUE(edges[0].keyed);
    EXPECT_EQ(edges[1].line, OutputLine::Rts);
    EXPECT_TRUE(edges[1].keyed);
    EXPECT_GE(edges[1].atNs - edges[0].atNs, msToNs(245)) << "CW only after the TX delay";
    EXPECT_EQ(edges[2].line, OutputLine::Rts);
    EXPECT_FALSE(edges[2].keyed);
    EXPECT_EQ(edges[3].line, OutputLine::Dtr);
    EXPECT_FALSE(edges[3].keyed);
    EXPECT_FALSE(transmit->keying()->pttOn());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !named<QLabel>(form, "ShapePTT")->property("lit").toBool(); }, 2000));
}

// Each character is keyed from the moment its first frame is heard, not when
// its buffer is written (the output takes buffers ahead of time); a buffer
// dropped by Stop before it started is never keyed.
TEST_F(TransmitWindowTest, CharactersAreKeyedWhenHeardAndNeverWhenDroppedUnheard) {
    writeSettings("COM=2\nCOMDEV=" + std::string(kById) + "\nCW=2\n");
    MainWindow& form = start();
    auto* transmit = controller<TransmitMode>(form);
    replay(form, QStringLiteral("ET"));

    // E's buffer is written while the start silence still plays.
    ASSERT_TRUE(advanceUntil([&] { return toneBuffersWritten() == 1; }));
    EXPECT_EQ(transmit->charactersAwaitingSound(), 1u);
    QTest::qWait(100);
    EXPECT_EQ(keyDowns(OutputLine::Rts), 0u) << "keyed at the write, before a frame of E was heard";

    ASSERT_TRUE(advanceUntil([&] { return transmit->charactersAwaitingSound() == 0; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return keyDowns(OutputLine::Rts) == 1; }, 2000)) << "E keyed once heard";

    // T's buffer is written before E ends; Stop drops it before it starts.
    ASSERT_TRUE(advanceUntil([&] { return toneBuffersWritten() == 2; }));
    EXPECT_EQ(transmit->charactersAwaitingSound(), 1u);
    QTest::qWait(50);
    form.stopControl().stopClicked();
    output_.deliverQueued();
    EXPECT_EQ(transmit->charactersAwaitingSound(), 0u);
    playToTheEnd(false);
    ASSERT_TRUE(settle(*transmit));
    QTest::qWait(50);
    EXPECT_EQ(keyDowns(OutputLine::Rts), 1u) << "T was dropped unheard and must never key";
    EXPECT_TRUE(allLinesDown());
}

// Typed characters go through the PTT gate: the first waits for the TX
// delay after PTT, and what is typed meanwhile waits in the queue, then all
// of it sounds and is keyed.
TEST_F(TransmitWindowTest, TypingRaisesPttAndTheFirstTypedCharacterWaitsForTheTxDelay) {
    writeSettings("COM=2\nCOMDEV=" + std::string(kById) + "\nPTT=1\nCW=2\nTXDELAY=250\n");
    MainWindow& form = start();
    auto* transmit = controller<TransmitMode>(form);
    auto* box = named<QPlainTextEdit>(form, "Editcaractere");
    box->setFocus();

    const std::int64_t typedNs = monotonicNowNs();
    QTest::keyClick(box, Qt::Key_E);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines_.isKeyed(OutputLine::Dtr); }, 2000)) << "PTT up at the first key";
    EXPECT_TRUE(transmit->pttDelayTimer().isActive());
    QTest::keyClick(box, Qt::Key_T);
    EXPECT_TRUE(output_.written().empty()) << "nothing sounds during the TX delay";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !output_.written().empty(); }, 3000));
    EXPECT_GE(monotonicNowNs() - typedNs, msToNs(245));

    ASSERT_TRUE(playToTheEnd());
    ASSERT_TRUE(settle(*transmit));
    QTest::qWait(20);
    EXPECT_EQ(soundedCharacters(form), (std::vector<std::string>{".", "-"}));
    EXPECT_EQ(keyDowns(OutputLine::Rts), 2u);
    EXPECT_TRUE(allLinesDown());
    const std::vector<RecordedEdge> edges = lines_.edges();
    ASSERT_FALSE(edges.empty());
    EXPECT_EQ(edges.front().line, OutputLine::Dtr);
    for (const RecordedEdge& edge : edges) {
        if (edge.line == OutputLine::Rts) {
            EXPECT_GE(edge.atNs - edges.front().atNs, msToNs(245));
        }
    }
}

// A serial port that cannot be opened: "Error COM" with the reason, the
// choice back to NONE, nothing keyed.
TEST_F(TransmitWindowTest, APortThatCannotBeOpenedSaysErrorComAndFallsBackToNone) {
    TransmitMode::PortAccess access;
    access.serialPorts = [] { return std::vector<SerialPortInfo>{{"ttyUSB0", "/dev/ttyUSB0", kById}}; };
    access.parallelPorts = [] { return std::vector<ParallelPortInfo>{}; };
    access.parallelAccess = [] { return false; };
    access.resolveSerial = [](const std::string&) { return std::string(); };
    access.openSerial = [](const std::string&, std::string& error) -> std::unique_ptr<LineBackend> {
        error = "cannot open /dev/ttyUSB0: permission denied (is the user in the dialout group?)";
        return nullptr;
    };
    TransmitMode::setPortAccess(access);
    writeSettings("PTT=1\nCW=2\n");
    MainWindow& form = start();
    auto* transmit = controller<TransmitMode>(form);
    MessageDialog::takeShownTexts();
    MessageDialog::setNextAnswers({MessageDialog::Scripted::Ok});
    transmit->panel().comButtons[1]->click();
    const QStringList shown = MessageDialog::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Error COM"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("permission denied"))) << shown[0].toStdString();
    EXPECT_EQ(transmit->panel().comChoice->checkedId(), 0);
    EXPECT_EQ(transmit->keying(), nullptr);
    form.quitSequence().quitWithoutConfirmation();
    EXPECT_EQ(writtenSettings().at("COM"), "0");
}

// At start-up a stored port that does not open, or is not there, says
// "Error COM" once, over the shown window (never before it): the choice is
// "NONE" and a keyer on COM is on the mouse. The file keeps the port until
// the user chooses another.
TEST_F(TransmitWindowTest, AStoredPortThatDoesNotOpenAtStartUpSaysErrorComOnceTheWindowIsShown) {
    const struct {
        const char* name;
        std::string settings;
        const char* refusal;  // what opening says (empty: it opens)
        const char* reason;   // the message's second line (empty: no message)
        std::vector<std::string> opened;
    } cases[] = {
        {"COM= port that refuses", "COM=2\nCOMDEV=" + std::string(kById) + "\n", "cannot open /dev/ttyUSB0: busy",
         "cannot open /dev/ttyUSB0: busy", {"/dev/ttyUSB0"}},
        {"COMDEV= device unplugged", "COM=2\nCOMDEV=/dev/serial/by-id/usb-gone-if00-port0\n", "",
         "/dev/serial/by-id/usb-gone-if00-port0: no such serial port", {}},
        {"COM= beyond the list", "COM=5\n", "", "COM5: no such serial port", {}},
        {"port that opens", "COM=2\nCOMDEV=" + std::string(kById) + "\n", "", "", {"/dev/ttyUSB0"}},
        {"no port", "COM=0\n", "", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string refusal = c.refusal;
        TransmitMode::PortAccess access;
        access.serialPorts = [] {
            return std::vector<SerialPortInfo>{{"ttyS0", "/dev/ttyS0", ""}, {"ttyUSB0", "/dev/ttyUSB0", kById}};
        };
        access.parallelPorts = [] { return std::vector<ParallelPortInfo>{}; };
        access.parallelAccess = [] { return false; };
        access.resolveSerial = [](const std::string& stored) {
            return stored == kById ? std::string("/dev/ttyUSB0") : std::string();
        };
        access.openSerial = [&](const std::string& device, std::string& error) -> std::unique_ptr<LineBackend> {
            opened_.push_back(device);
            if (refusal.empty()) return std::make_unique<ForwardingBackend>(lines_);
            error = refusal;
            return nullptr;
        };
        TransmitMode::setPortAccess(access);
        opened_.clear();
        writeSettings(c.settings + "KEYER=COM\n");
        MessageDialog::takeShownTexts();
        MessageDialog::setNextAnswers({MessageDialog::Scripted::Ok});
        MainWindow& form = start();
        EXPECT_EQ(opened_, c.opened);
        EXPECT_TRUE(MessageDialog::takeShownTexts().isEmpty()) << "nothing before the window is shown";
        form.show();
        EXPECT_TRUE(MessageDialog::takeShownTexts().isEmpty()) << "not from the show event: the window is not up yet";
        QCoreApplication::processEvents();
        const QStringList shown = MessageDialog::takeShownTexts();
        if (*c.reason == 0) {
            EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('|')).toStdString();
        } else {
            EXPECT_EQ(shown, QStringList{QStringLiteral("Error COM\n") + QString::fromLatin1(c.reason)});
        }
        form.hide();
        form.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(MessageDialog::takeShownTexts().isEmpty()) << "said once";
        auto* transmit = controller<TransmitMode>(form);
        auto* monitoring = controller<MonitoringMode>(form);
        const bool open = *c.reason == 0 && !c.opened.empty();
        EXPECT_EQ(transmit->panel().comChoice->checkedId(), open ? 2 : 0);
        EXPECT_EQ(monitoring->keyerPort(), open ? MonitoringMode::KeyerPort::Com : MonitoringMode::KeyerPort::Mouse);
        const std::string com = c.settings.substr(4, c.settings.find('\n') - 4);
        form.quitSequence().quitWithoutConfirmation();
        EXPECT_EQ(writtenSettings().at("COM"), com) << "the stored port is kept";
        program_.reset();
    }
}

// The manual address "LPTx": a box that is not four hex digits, an address
// that is no parallel port's, and a /dev/port we may not write each give
// their message and leave the box unchecked, the "LPT" group usable and
// nothing opened; a good one keys the pin and is kept in the settings.
TEST_F(TransmitWindowTest, TheManualParallelAddressIsUsedOnlyWhenItCanBeWritten) {
    std::vector<unsigned> opened;
    std::string refusal;
    RecordingLineBackend pin{LineSet{OutputLine::Pin16}};
    TransmitMode::PortAccess access;
    access.serialPorts = [] { return std::vector<SerialPortInfo>{}; };
    access.parallelPorts = [] { return std::vector<ParallelPortInfo>{{"LPT1", "/dev/parport0", 0x378}}; };
    access.parallelAccess = [] { return true; };
    access.resolveSerial = [](const std::string&) { return std::string(); };
    access.openIoPort = [&](unsigned base, OutputLine, bool, std::string& error) -> std::unique_ptr<LineBackend> {
        if (!refusal.empty()) {
            error = refusal;
            return nullptr;
        }
        opened.push_back(base);
        return std::make_unique<ForwardingBackend>(pin);
    };
    TransmitMode::setPortAccess(access);
    writeSettings("PIN=2\n");
    MainWindow& form = start();
    auto* transmit = controller<TransmitMode>(form);
    PortPanel& panel = transmit->panel();

    const struct {
        const char* box;
        const char* refusal;
        const char* message;  // the start of what is shown
        const char* boxAfter;
    } refused[] = {
        {"37", "", "Enter a VALID address as a 4 hexadecimal character string.", ""},
        {"zz12", "", "LPT port address error", ""},
        {"0278", "no such port: the system knows no parallel port at address 0278 (/proc/ioports)",
         "LPTx (0278h) cannot be used: no such port", "0278"},
        {"0378", "no permission to write /dev/port (only root, or a program given CAP_SYS_RAWIO, may)",
         "LPTx (0378h) cannot be used: no permission", "0378"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.box);
        refusal = c.refusal;
        panel.lptxAddress->setText(QString::fromLatin1(c.box));
        MessageDialog::takeShownTexts();
        MessageDialog::setNextAnswers({MessageDialog::Scripted::Ok});
        panel.lptxUse->click();
        const QStringList shown = MessageDialog::takeShownTexts();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].startsWith(QString::fromLatin1(c.message))) << shown[0].toStdString();
        EXPECT_FALSE(panel.lptxUse->isChecked());
        EXPECT_TRUE(panel.lptGroup->isEnabled());
        EXPECT_EQ(panel.lptxAddress->text(), QString::fromLatin1(c.boxAfter));
        EXPECT_EQ(transmit->keying(), nullptr) << "nothing opened";
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(pin.writes(), 0u) << "nothing written";

    refusal.clear();
    panel.lptxAddress->setText(QStringLiteral("0378"));
    MessageDialog::takeShownTexts();
    panel.lptxUse->click();
    EXPECT_TRUE(MessageDialog::takeShownTexts().isEmpty());
    EXPECT_EQ(opened, std::vector<unsigned>{0x378});
    EXPECT_TRUE(panel.lptxUse->isChecked());
    EXPECT_FALSE(panel.lptGroup->isEnabled()) << "the LPT choice gives way to the manual address";
    ASSERT_NE(transmit->keying(), nullptr);
    EXPECT_TRUE(transmit->keying()->cwConfigured());

    form.quitSequence().quitWithoutConfirmation();
    const auto written = writtenSettings();
    EXPECT_EQ(written.at("LPTX"), "ON");
    EXPECT_EQ(written.at("ADLPTX"), "0378");
    EXPECT_FALSE(pin.isKeyed(OutputLine::Pin16));

    // Read back at the next start, without a word; editing the box lets it go.
    program_.reset();
    opened.clear();
    MainWindow& again = start();
    auto* transmitAgain = controller<TransmitMode>(again);
    EXPECT_EQ(opened, std::vector<unsigned>{0x378});
    EXPECT_TRUE(transmitAgain->panel().lptxUse->isChecked());
    QTest::keyClick(transmitAgain->panel().lptxAddress, Qt::Key_Backspace);
    EXPECT_FALSE(transmitAgain->panel().lptxUse->isChecked());
    EXPECT_TRUE(transmitAgain->panel().lptGroup->isEnabled());
    EXPECT_EQ(transmitAgain->keying(), nullptr);
}

// A mode change, Stop and quitting each leave every line down at once, mid-text.
TEST_F(TransmitWindowTest, ModeChangeAndQuitReleaseEveryLine) {
    writeSettings("COM=2\nCOMDEV=" + std::string(kById) + "\nPTT=1\nCW=2\nTXDELAY=50\n");
    struct Case {
        const char* name;
        std::function<void(MainWindow&)> interrupt;
    };
    const Case cases[] = {
        {"mode change", [](MainWindow& form) { form.modeCommand(Mode::CodeQ); }},
        {"Stop", [](MainWindow& form) { form.stopControl().stopClicked(); }},
        {"quit", [](MainWindow& form) { form.quitSequence().quitWithoutConfirmation(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindow& form = start();
        auto* transmit = controller<TransmitMode>(form);
        replay(form, QStringLiteral("PARIS PARIS PARIS"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !output_.written().empty(); }, 3000));
        output_.deliverQueued();
        ASSERT_TRUE(QTest::qWaitFor([&] { return lines_.isKeyed(OutputLine::Dtr); }, 2000));
        c.interrupt(form);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                output_.deliverQueued();
                return settle(*transmit) && allLinesDown();
            },
            3000));
        program_.reset();
    }
}

// "TX command only when sending the beacon": a text keys nothing, the
// beacon's round (with fixed clocks) keys PTT and sends its assembled text,
// and the next round is one period later.
TEST_F(TransmitWindowTest, BeaconSendsItsTextAtItsPeriodAndOnlyTheBeaconKeys) {
    writeSettings("COM=2\nCOMDEV=" + std::string(kById) +
                  "\nPTT=1\nCW=2\nTXDELAY=50\nBEACONKEY=1\nBPERTIME=2\nBHEADER=CQ\nBTIME=1\nBEND=K\n");
    MainWindow& form = start();
    auto* transmit = controller<TransmitMode>(form);
    auto* beacon = controller<BeaconMode>(form);
    std::int64_t nowMs = 1'000'000;
    beacon->setClocks([&nowMs] { return nowMs; }, [] { return LocalTimeOfDay{9, 5}; });

    replay(form, QStringLiteral("E"));
    QTest::qWait(50);
    playAll();
    settle(*transmit);
    EXPECT_TRUE(lines_.edges().empty()) << "a text keys nothing";

    beacon->window().beaconOn->setChecked(true);
    ASSERT_TRUE(beacon->periodTimer().isActive());
    EXPECT_EQ(beacon->periodTimer().interval(), 2 * 60'000);
    nowMs += 2 * 60'000;
    beacon->periodElapsed();
    EXPECT_EQ(beacon->lastText(), "CQ = QTR 09:05  = K");
    EXPECT_EQ(named<QPlainTextEdit>(form, "Editcaractere")->toPlainText(), QStringLiteral("CQ = QTR 09:05  = K"));
    EXPECT_TRUE(transmit->beaconSending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines_.isKeyed(OutputLine::Dtr); }, 2000));
    EXPECT_EQ(beacon->periodTimer().interval(), 2 * 60'000) << "the next round, one period on";

    // A round while the beacon's own text still plays is skipped.
    EXPECT_EQ(beacon->sendBeacon(), BeaconRound::SkippedBusy);

    const std::size_t writtenBefore = output_.written().size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return output_.written().size() > writtenBefore; }, 3000));
    ASSERT_TRUE(playToTheEnd(false));
    settle(*transmit);
    QTest::qWait(20);
    EXPECT_FALSE(transmit->beaconSending());
    EXPECT_TRUE(allLinesDown());
    bool rtsKeyed = false;
    for (const RecordedEdge& edge : lines_.edges()) rtsKeyed |= edge.line == OutputLine::Rts && edge.keyed;
    EXPECT_TRUE(rtsKeyed);
}

// Every transmit and beacon key comes back as it was read; the port is found
// by its by-id name after the adapters were enumerated in another order, and
// COM=n follows its new place in the list.
TEST_F(TransmitWindowTest, SettingsKeysRoundTripAndThePortIsFoundByItsStableName) {
    useSerialPorts({{"ttyS0", "/dev/ttyS0", ""},
                    {"ttyUSB0", "/dev/ttyUSB0", "/dev/serial/by-id/usb-Prolific-if00-port0"},
                    {"ttyUSB1", "/dev/ttyUSB1", kById}});
    const std::map<std::string, std::string> keys = {
        {"COM", "2"},         {"COMDEV", kById},     {"PTT", "2"},      {"CW", "1"},      {"TXDELAY", "150"},
        {"LPT", "0"},         {"PIN", "2"},          {"LOGIC", "N"},    {"BEACON", "1"},  {"BEACONKEY", "1"},
        {"BPERTIME", "10"},   {"BHEADER", "CQ DE Q7XTR"}, {"BTIME", "1"}, {"BMSG2", "1"}, {"BMSG5", "1"},
        {"BTEXT", "/tmp/beacon.txt"}, {"BEND", "K"},
    };
    // In the order the program writes them: PIN resets the logic, so LOGIC
    // must follow it, as in any file the program wrote.
    std::string ini;
    for (const char* key : {"COM", "COMDEV", "PTT", "CW", "TXDELAY", "LPT", "PIN", "LOGIC", "BEACON", "BEACONKEY",
                            "BPERTIME", "BHEADER", "BTIME", "BMSG2", "BMSG5", "BTEXT", "BEND"})
        ini += std::string(key) + "=" + keys.at(key) + "\n";
    writeSettings(ini);

    MainWindow& form = start();
    ASSERT_EQ(opened_, std::vector<std::string>{"/dev/ttyUSB1"});
    auto* transmit = controller<TransmitMode>(form);
    EXPECT_EQ(transmit->panel().comChoice->checkedId(), 3);
    EXPECT_TRUE(transmit->panel().pttRts->isChecked());
    EXPECT_TRUE(transmit->panel().cwDtr->isChecked());
    EXPECT_EQ(transmit->panel().txDelayChoice->checkedId(), 2);
    auto* beacon = controller<BeaconMode>(form);
    EXPECT_TRUE(beacon->periodTimer().isActive()) << "BEACON=1 starts the period at start-up";
    EXPECT_EQ(beacon->window().periodBox->text(), QStringLiteral("10"));

    form.quitSequence().quitWithoutConfirmation();
    const auto written = writtenSettings();
    std::map<std::string, std::string> expected = keys;
    expected["COM"] = "3";
    for (const auto& [key, value] : expected) {
        SCOPED_TRACE(key);
        auto found = written.find(key);
        ASSERT_NE(found, written.end());
        EXPECT_EQ(found->second, value);
    }
    for (const char* off : {"BMSG1", "BMSG3", "BMSG4", "BMSG6"}) EXPECT_EQ(written.count(off), 0u) << off;
}

// Choosing a line for PTT takes it from CW; the panel's choice reaches the
// settings written at quit.
TEST_F(TransmitWindowTest, PanelLineChoicesAreExclusiveAndWritten) {
    writeSettings("COM=2\nCOMDEV=" + std::string(kById) + "\nPTT=1\nCW=2\n");
    MainWindow& form = start();
    auto* transmit = controller<TransmitMode>(form);
    transmit->panel().pttRts->click();
    EXPECT_TRUE(transmit->panel().pttRts->isChecked());
    EXPECT_FALSE(transmit->panel().cwRts->isChecked());
    transmit->panel().cwDtr->click();
    EXPECT_FALSE(transmit->panel().pttDtr->isChecked());
    form.quitSequence().quitWithoutConfirmation();
    const auto written = writtenSettings();
    EXPECT_EQ(written.at("PTT"), "2");
    EXPECT_EQ(written.at("CW"), "1");
}

}  // namespace
}  // namespace velumi::test
