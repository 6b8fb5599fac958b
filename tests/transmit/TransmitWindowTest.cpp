// Transmit keying and the beacon through the main window, on a recording
// line backend behind a made-up serial port: PTT before the sound with the
// TX delay, every line released at the end of playback, on a mode change and
// at quit, the beacon's rounds with fixed clocks, and the settings keys.

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/StopControl.h"
#include "app/support/MainWindowFixture.h"
#include "modes/ui/ModeRegistry.h"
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

    playAll();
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
    playAll();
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
