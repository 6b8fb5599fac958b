// The Monitoring mode through the main window: every key input scripted on a
// manual clock (mouse on the key picture, CTRL in the "Enter text" box, "T"
// and "P", joystick buttons, serial status lines) decodes into the monitor;
// paddles run the real keyer inside a fake sidetone. Also the fallbacks and
// their messages, the serial keyer's choices and power, and the settings.

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ModeRegistration.h"
#include "app/support/MainWindowFixture.h"
#include "modes/ui/ModeRegistry.h"
#include "monitor/KeyingScript.h"
#include "monitor/device/SdlJoystick.h"
#include "monitor/support/FakeKeyedSidetone.h"
#include "monitor/ui/AudioDecoding.h"
#include "monitor/ui/AudioFilterWindow.h"
#include "monitor/ui/KidsDisplay.h"
#include "monitor/ui/MonitoringMode.h"
#include "monitor/ui/MonitoringPanel.h"
#include "transmit/RecordingLineBackend.h"
#include "transmit/SerialLineBackend.h"
#include "transmit/ui/PortPanel.h"
#include "transmit/ui/TransmitMode.h"

namespace velumi::test {
namespace {

class FakeJoystick final : public JoystickInput {
public:
    FakeJoystick(bool& plugged, ButtonHandler& handler) : plugged_(plugged), handler_(handler) {}
    void setButtonHandler(ButtonHandler handler) override { handler_ = std::move(handler); }
    bool rescan() override { return plugged_; }
    bool present() const override { return plugged_; }

private:
    bool& plugged_;
    ButtonHandler& handler_;
};

class FakeStatusLines final : public StatusLineFeed {
public:
    FakeStatusLines(MonitoringMode::InputAccess::LineChange& slot, MonitoringMode::InputAccess::LineChange change)
        : slot_(slot) {
        slot_ = std::move(change);
    }
    ~FakeStatusLines() override { slot_ = nullptr; }

private:
    MonitoringMode::InputAccess::LineChange& slot_;
};

class ForwardingBackend final : public LineBackend {
public:
    explicit ForwardingBackend(LineBackend& target) : target_(target) {}
    bool setLine(OutputLine line, bool keyed) override { return target_.setLine(line, keyed); }
    LineSet lines() const override { return target_.lines(); }

private:
    LineBackend& target_;
};

class MonitoringModeTest : public MainWindowFixture {
public:
    void SetUp() override {
        MainWindowFixture::SetUp();
        MonitoringMode::InputAccess access;
        access.clock = [this] { return nowUs_; };
        access.joystick = [this] { return std::make_unique<FakeJoystick>(joystickPlugged_, joystickHandler_); };
        access.statusLines = [this](LineBackend&, MonitoringMode::InputAccess::LineChange change) {
            return std::make_unique<FakeStatusLines>(lineChange_, std::move(change));
        };
        MonitoringMode::setInputAccess(access);
        setKeyedSidetoneFactory([this] {
            auto fake = std::make_unique<FakeKeyedSidetone>();
            sidetone_ = fake.get();
            return fake;
        });
        TransmitMode::PortAccess ports;
        const std::vector<SerialPortInfo> list{{"ttyS0", "/dev/ttyS0", ""}};
        ports.serialPorts = [list] { return list; };
        ports.parallelPorts = [] { return std::vector<ParallelPortInfo>{}; };
        ports.parallelAccess = [] { return false; };
        ports.resolveSerial = [](const std::string& stored) { return stored; };
        ports.openSerial = [this](const std::string&, std::string&) -> std::unique_ptr<LineBackend> {
            return std::make_unique<ForwardingBackend>(lines_);
        };
        TransmitMode::setPortAccess(ports);
    }
    void TearDown() override {
        MainWindowFixture::TearDown();
        MonitoringMode::setInputAccess({});
        setKeyedSidetoneFactory({});
        TransmitMode::setPortAccess({});
    }

    void writeSettings(const std::string& lines) {
        QFile file(home_.filePath(QStringLiteral("velumi.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("[VELUMI V5.2.9 DX]\n" + lines).c_str());
    }
    std::map<std::string, std::vector<std::string>> writtenSettings() const {
        QFile file(home_.filePath(QStringLiteral("velumi.ini")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        std::map<std::string, std::vector<std::string>> values;
        for (const QByteArray& raw : file.readAll().split('\n')) {
            const std::string line = raw.trimmed().toStdString();
            const auto eq = line.find('=');
            if (eq != std::string::npos) values[line.substr(0, eq)].push_back(line.substr(eq + 1));
        }
        return values;
    }

    MonitoringMode& monitoring(const MainWindow& form) {
        MonitoringMode* found = nullptr;
        form.modes().forEach([&found](ModeController& mode) {
            if (auto* wanted = dynamic_cast<MonitoringMode*>(&mode)) found = wanted;
        });
        EXPECT_NE(found, nullptr);
        return *found;
    }

    // Monitoring shown with `source` chosen on `port` (by clicking them).
    MonitoringMode& enter(MainWindow& form, const char* portButton, const char* sourceButton) {
        form.modeCommand(Mode::Monitoring);
        named<QRadioButton>(form, portButton)->click();
        named<QRadioButton>(form, sourceButton)->click();
        return monitoring(form);
    }

    // The manual clock runs on to `us`, 1 ms at a time: the keyer plays its
    // elements and the character-gap timer fires where they fall due.
    void runUntil(MonitoringMode& mode, KeyTimeUs us) {
        while (nowUs_ < us) {
            nowUs_ = std::min(us, nowUs_ + 1000);
            if (sidetone_) sidetone_->advanceTo(nowUs_);
            if (auto due = mode.decoder().nextDeadline(); due && *due <= nowUs_) {
                EXPECT_TRUE(mode.characterGapTimer().isActive()) << "the gap timer is armed for every deadline";
                mode.characterGapDue();
            }
        }
    }

    // A straight-key script through `key(down)`, then two seconds of silence.
    void keyScript(MonitoringMode& mode, const std::vector<KeyEvent>& events, const std::function<void(bool)>& key) {
        for (const KeyEvent& e : events) {
            runUntil(mode, e.time);
            key(e.down);
        }
        runUntil(mode, nowUs_ + 2'000'000);
    }

    static QString monitorText(const MainWindow& form) { return named<QPlainTextEdit>(form, "MemoMonitor")->toPlainText(); }

    KeyTimeUs nowUs_ = 0;
    FakeKeyedSidetone* sidetone_ = nullptr;
    bool joystickPlugged_ = true;
    JoystickInput::ButtonHandler joystickHandler_;
    MonitoringMode::InputAccess::LineChange lineChange_;
    RecordingLineBackend lines_{kSerialLines};
};

void sendKey(QWidget* target, QEvent::Type type, bool autoRepeat) {
    QKeyEvent event(type, Qt::Key_Control, type == QEvent::KeyPress ? Qt::ControlModifier : Qt::NoModifier,
                    QString(), autoRepeat);
    QApplication::sendEvent(target, &event);
}

// "CQ DE" keyed at 12 wpm with 10 % jitter by every straight-key input
// decodes the same, through the real panel.
TEST_F(MonitoringModeTest, EveryStraightKeyInputDecodesThroughThePanel) {
    writeSettings("SPEED=12\nCOM=1\nCOMDEV=/dev/ttyS0\n");
    struct Case {
        const char* name;
        const char* port;
        const char* source;
        std::function<void(MainWindow&, bool)> key;
    };
    const Case cases[] = {
        {"mouse", "RadioButtonKeyerMouse", "RadioButtonSimpleKey",
         [](MainWindow& form, bool down) {
             auto* picture = named<QWidget>(form, "ImageKey");
             if (down)
                 QTest::mousePress(picture, Qt::LeftButton);
             else
                 QTest::mouseRelease(picture, Qt::LeftButton);
         }},
        {"CTRL", "RadioButtonKeyerMouse", "RadioButtonCtrlKey",
         [](MainWindow& form, bool down) {
             sendKey(named<QWidget>(form, "Editcaractere"), down ? QEvent::KeyPress : QEvent::KeyRelease, false);
         }},
        {"joystick button 1", "RadioButtonKeyerJoystick", "RadioButtonSimpleKey",
         [this](MainWindow&, bool down) { joystickHandler_(1, down, nowUs_); }},
        {"COM, DASH line CTS", "RadioButtonKeyerCOM", "RadioButtonSimpleKey",
         [this](MainWindow&, bool down) { lineChange_(StatusLine::Cts, down, nowUs_); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nowUs_ = 0;
        MainWindow& form = startShown();
        MonitoringMode& mode = enter(form, c.port, c.source);
        ASSERT_TRUE(MessageDialog::takeShownTexts().isEmpty());
        // A word gap shows as a space when it lasts more than 7.5 dots.
        keyScript(mode, keyText("CQ DE", 100, 0.1, 7, 10), [&](bool down) { c.key(form, down); });
        EXPECT_EQ(monitorText(form), QStringLiteral("CQ DE "));
        EXPECT_EQ(named<QLineEdit>(form, "EditEcho")->text(), QStringLiteral("-.-. --.- -.. . "));
        ASSERT_NE(sidetone_, nullptr);
        EXPECT_TRUE(sidetone_->running);
        EXPECT_EQ(sidetone_->toneEdges.size(), 2u * 12) << "each mark sounds the sidetone once";
        program_.reset();
    }
}

// The gap timer is one precise single-shot timer aimed at the decoder's
// deadline: 250 ms (2.5 dots at 12 wpm) after a release, stopped by a press.
TEST_F(MonitoringModeTest, CharacterGapTimerIsArmedFromTheDecodersDeadline) {
    MainWindow& form = startShown();
    MonitoringMode& mode = enter(form, "RadioButtonKeyerMouse", "RadioButtonSimpleKey");
    auto* picture = named<QWidget>(form, "ImageKey");
    nowUs_ = 1'000'000;
    QTest::mousePress(picture, Qt::LeftButton);
    EXPECT_FALSE(mode.characterGapTimer().isActive());
    nowUs_ += 100'000;
    QTest::mouseRelease(picture, Qt::LeftButton);
    ASSERT_TRUE(mode.characterGapTimer().isActive());
    EXPECT_EQ(mode.characterGapTimer().interval(), 250);
    EXPECT_EQ(mode.characterGapTimer().timerType(), Qt::PreciseTimer);
    EXPECT_TRUE(mode.characterGapTimer().isSingleShot());
    nowUs_ += 50'000;
    QTest::mousePress(picture, Qt::LeftButton);
    EXPECT_FALSE(mode.characterGapTimer().isActive()) << "a press stops the character gap";
    nowUs_ += 100'000;
    QTest::mouseRelease(picture, Qt::LeftButton);
    // The real timer fires by itself (the clock has moved on meanwhile).
    nowUs_ += 250'000;
    EXPECT_TRUE(QTest::qWaitFor([&] { return monitorText(form) == QStringLiteral("I"); }, 2000));
}

// Holding CTRL: X11 and Wayland repeat the key, as auto-repeat presses or
// release/press pairs; only the first press and the real release count.
TEST_F(MonitoringModeTest, CtrlAutoRepeatGivesOneKeyDown) {
    MainWindow& form = startShown();
    MonitoringMode& mode = enter(form, "RadioButtonKeyerMouse", "RadioButtonCtrlKey");
    QWidget* box = named<QWidget>(form, "Editcaractere");
    nowUs_ = 1'000'000;
    sendKey(box, QEvent::KeyPress, false);
    for (int i = 0; i < 10; ++i) {
        nowUs_ += 30'000;
        sendKey(box, QEvent::KeyRelease, true);
        sendKey(box, QEvent::KeyPress, true);
        sendKey(box, QEvent::KeyPress, false);  // a repeated press not marked as such
    }
    nowUs_ += 10'000;
    sendKey(box, QEvent::KeyRelease, false);
    ASSERT_NE(sidetone_, nullptr);
    ASSERT_EQ(sidetone_->toneEdges.size(), 2u);
    EXPECT_EQ(sidetone_->toneEdges[0], std::make_pair(true, KeyTimeUs{1'000'000}));
    EXPECT_EQ(sidetone_->toneEdges[1], std::make_pair(false, KeyTimeUs{1'310'000}));
    runUntil(mode, nowUs_ + 1'000'000);
    EXPECT_EQ(monitorText(form), QStringLiteral("T ")) << "one 310 ms mark: a dash";
}

// Paddles: the keyer in the sidetone generates the elements and they come
// back into the decoder.
TEST_F(MonitoringModeTest, PaddleInputsDecodeThroughTheKeyer) {
    writeSettings("SPEED=12\nCOM=1\nCOMDEV=/dev/ttyS0\nDOTKEYER=DSR\nDASHKEYER=CTS\n");
    using Action = std::function<void(MainWindow&, PaddleElement, bool)>;
    const Action mouse = [](MainWindow& form, PaddleElement p, bool down) {
        auto* picture = named<QWidget>(form, "ImageKey");
        // Dual key normal: left = dash, right = dot.
        const Qt::MouseButton button = p == PaddleElement::Dash ? Qt::LeftButton : Qt::RightButton;
        if (down)
            QTest::mousePress(picture, button);
        else
            QTest::mouseRelease(picture, button);
    };
    const Action joystick = [this](MainWindow&, PaddleElement p, bool down) {
        joystickHandler_(p == PaddleElement::Dash ? 1 : 2, down, nowUs_);
    };
    const Action com = [this](MainWindow&, PaddleElement p, bool down) {
        lineChange_(p == PaddleElement::Dash ? StatusLine::Cts : StatusLine::Dsr, down, nowUs_);
    };
    struct Case {
        const char* name;
        const char* port;
        Action paddle;
    };
    const Case cases[] = {{"mouse", "RadioButtonKeyerMouse", mouse},
                          {"joystick", "RadioButtonKeyerJoystick", joystick},
                          {"COM", "RadioButtonKeyerCOM", com}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nowUs_ = 0;
        MainWindow& form = startShown();
        MonitoringMode& mode = enter(form, c.port, "RadioButtonElKeyN");
        ASSERT_TRUE(MessageDialog::takeShownTexts().isEmpty());
        ASSERT_NE(sidetone_, nullptr);
        const PaddleTiming& timing = sidetone_->timing();
        const KeyTimeUs dash = FakeKeyedSidetone::framesToUs(timing.dashFrames + timing.spaceFrames);
        const KeyTimeUs dot = FakeKeyedSidetone::framesToUs(timing.dotFrames + timing.spaceFrames);
        // K: the dash paddle through one dash, the dot paddle through the
        // dot that follows, the dash paddle again for the last dash.
        const KeyTimeUs start = nowUs_ = 1'000'000;
        c.paddle(form, PaddleElement::Dash, true);
        runUntil(mode, start + dash / 2);
        c.paddle(form, PaddleElement::Dash, false);
        c.paddle(form, PaddleElement::Dot, true);
        runUntil(mode, start + dash + dot / 2);
        c.paddle(form, PaddleElement::Dot, false);
        c.paddle(form, PaddleElement::Dash, true);
        runUntil(mode, start + dash + dot + dash / 2);
        c.paddle(form, PaddleElement::Dash, false);
        runUntil(mode, nowUs_ + 3'000'000);
        EXPECT_EQ(sidetone_->sounded, "-.-");
        EXPECT_EQ(monitorText(form), QStringLiteral("K ")) << "closed two spaces after the last element";
        program_.reset();
    }
}

// "T" pressed three times quickly gives three dashes; "P" a dot.
TEST_F(MonitoringModeTest, TAndPButtonsQueueElementsWithADualKey) {
    MainWindow& form = startShown();
    MonitoringMode& mode = enter(form, "RadioButtonKeyerMouse", "RadioButtonElKeyR");
    auto* t = named<QPushButton>(form, "ButtonT");
    auto* p = named<QPushButton>(form, "ButtonP");
    nowUs_ = 1'000'000;
    for (int i = 0; i < 3; ++i) QTest::mouseClick(t, Qt::LeftButton);
    runUntil(mode, nowUs_ + 3'000'000);
    QTest::mouseClick(p, Qt::LeftButton);
    runUntil(mode, nowUs_ + 3'000'000);
    EXPECT_EQ(sidetone_->sounded, "---.");
    EXPECT_EQ(monitorText(form), QStringLiteral("O E "));

    named<QRadioButton>(form, "RadioButtonSimpleKey")->click();
    QTest::mouseClick(t, Qt::LeftButton);
    runUntil(mode, nowUs_ + 1'000'000);
    EXPECT_EQ(sidetone_->sounded, "---.") << "T and P work with a dual key only";
}

// The real sidetone on the test output: leaving Monitoring for another mode
// while the straight key is held, or while a paddle element sounds, ends the
// tone with the 50-frame release from the frame the change is mixed: the
// last samples fall to zero under a straight ramp, no step larger than the
// tone's own.
class MonitoringSoundTest : public MonitoringModeTest {
public:
    void SetUp() override {
        MonitoringModeTest::SetUp();
        setKeyedSidetoneFactory({});
    }
};

TEST_F(MonitoringSoundTest, LeavingTheModeWhileAToneSoundsEndsItWithTheFiftyFrameRelease) {
    constexpr int kRamp = 50;
    const struct {
        const char* name;
        const char* source;
        Qt::MouseButton button;  // pressed on the key picture and held
    } cases[] = {{"straight key held", "RadioButtonSimpleKey", Qt::LeftButton},
                 {"paddle dash sounding", "RadioButtonElKeyN", Qt::LeftButton}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindow& form = startShown();
        enter(form, "RadioButtonKeyerMouse", c.source);
        ASSERT_TRUE(MessageDialog::takeShownTexts().isEmpty());
        output_.setRecordOutput(true);
        output_.advanceFrames(1000);
        QTest::mousePress(named<QWidget>(form, "ImageKey"), c.button);
        output_.advanceFrames(1500);  // well inside the dash at the default speed
        const std::size_t left = output_.output().size() / 2;
        form.modeCommand(Mode::Alphabet);
        output_.advanceFrames(3000);
        output_.deliverQueued();
        QTest::mouseRelease(named<QWidget>(form, "ImageKey"), c.button);
        const std::vector<std::int16_t>& out = output_.output();
        const std::size_t frames = out.size() / 2;
        ASSERT_GT(frames, left + 2 * kRamp);

        int amplitude = 0, toneStep = 0;
        for (std::size_t f = left - 400; f < left; ++f) {
            amplitude = std::max(amplitude, std::abs(int{out[2 * f]}));
            toneStep = std::max(toneStep, std::abs(out[2 * f] - out[2 * (f - 1)]));
        }
        ASSERT_GT(amplitude, 1000) << "the tone sounds when the mode is left";
        // The release: frame `left` + n is at most (49 - n) / 50 of the tone.
        for (int n = 0; n < kRamp; ++n) {
            const int bound = amplitude * (kRamp - 1 - n) / kRamp + 1;
            EXPECT_LE(std::abs(int{out[2 * (left + n)]}), bound) << "release frame " << n;
        }
        EXPECT_GT(std::abs(int{out[2 * (left + 5)]}) + std::abs(int{out[2 * (left + 10)]}), 0) << "not cut";
        int endStep = 0;
        for (std::size_t f = left; f < frames; ++f) {
            if (f >= left + kRamp) {
                ASSERT_EQ(out[2 * f], 0) << "frame " << f - left << " after the change";
            }
            endStep = std::max(endStep, std::abs(out[2 * f] - out[2 * (f - 1)]));
        }
        EXPECT_LE(endStep, toneStep);
        program_.reset();
    }
}

// Leaving the key picture lets go of held paddles: the keyer stops after
// the element that sounds.
TEST_F(MonitoringModeTest, LeavingTheKeyPictureClearsThePaddles) {
    MainWindow& form = startShown();
    MonitoringMode& mode = enter(form, "RadioButtonKeyerMouse", "RadioButtonElKeyN");
    auto* picture = named<QWidget>(form, "ImageKey");
    nowUs_ = 1'000'000;
    QTest::mousePress(picture, Qt::RightButton);  // dot paddle held
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(picture, &leave);
    runUntil(mode, nowUs_ + 2'000'000);
    EXPECT_EQ(sidetone_->sounded, ".");
    EXPECT_EQ(monitorText(form), QStringLiteral("E "));
}

// A source without its device falls back to the mouse with no choice made,
// and every refusal says why.
TEST_F(MonitoringModeTest, MissingDevicesFallBackToTheMouseWithTheirMessages) {
    struct Case {
        const char* name;
        std::string settings;
        bool joystick;
        std::vector<const char*> clicks;
        QString message;
    };
    const Case cases[] = {
        {"COM port without a port", "", true, {"RadioButtonKeyerCOM"}, QStringLiteral("No COM .....")},
        {"joystick without a pad", "", false, {"RadioButtonKeyerJoystick"}, QStringLiteral("No Joystick !")},
        {"single key on a COM port that closed", "COM=1\nCOMDEV=/dev/ttyS0\n", true,
         {"RadioButtonKeyerCOM", "RadioCOM0", "RadioButtonSimpleKey"}, QStringLiteral("No COM ..")},
        {"dual key reverse on a COM port that closed", "COM=1\nCOMDEV=/dev/ttyS0\n", true,
         {"RadioButtonKeyerCOM", "RadioCOM0", "RadioButtonElKeyR"}, QStringLiteral("No COM ....")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings(c.settings);
        joystickPlugged_ = c.joystick;
        MessageDialog::setNextAnswers({MessageDialog::Scripted::Ok});
        MainWindow& form = startShown();
        form.modeCommand(Mode::Monitoring);
        MonitoringMode& mode = monitoring(form);
        named<QRadioButton>(form, "RadioButtonSimpleKey")->click();
        for (const char* click : c.clicks)
            if (auto* button = form.findChild<QAbstractButton*>(QLatin1String(click)))
                button->click();
        EXPECT_EQ(MessageDialog::takeShownTexts(), QStringList{c.message});
        EXPECT_EQ(MessageDialog::scriptedAnswersLeft(), 0);
        EXPECT_FALSE(mode.source().has_value());
        for (const char* name : {"RadioButtonSimpleKey", "RadioButtonElKeyN", "RadioButtonElKeyR",
                                 "RadioButtonCtrlKey", "RadioButtonLeft", "RadioButtonRight"})
            EXPECT_FALSE(named<QRadioButton>(form, name)->isChecked()) << name;
        EXPECT_EQ(mode.keyerPort(), MonitoringMode::KeyerPort::Mouse);
        EXPECT_TRUE(named<QRadioButton>(form, "RadioButtonKeyerMouse")->isChecked());
        EXPECT_EQ(named<QGroupBox>(form, "GroupBoxKeySource")->title(), QStringLiteral("MOUSE / CTRL"));
        EXPECT_FALSE(named<QGroupBox>(form, "RadioGroupDot")->isEnabled());
        EXPECT_FALSE(named<QToolButton>(form, "SpeedButtonPTT")->isEnabled());
        program_.reset();
    }
}

// Mouse presses on the picture with a source that does not take them.
TEST_F(MonitoringModeTest, MousePressWithCtrlOrAnAudioChannelExplains) {
    MessageDialog::setNextAnswers({MessageDialog::Scripted::Ok, MessageDialog::Scripted::Ok});
    MainWindow& form = startShown();
    enter(form, "RadioButtonKeyerMouse", "RadioButtonCtrlKey");
    QTest::mousePress(named<QWidget>(form, "ImageKey"), Qt::LeftButton);
    QStringList shown = MessageDialog::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("CAUTION: CTRL is selected for keying!")));
    named<QRadioButton>(form, "RadioButtonLeft")->click();
    QTest::mousePress(named<QWidget>(form, "ImageKey"), Qt::LeftButton);
    shown = MessageDialog::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("When using the mouse buttons to send Morse code,")));
    EXPECT_TRUE(sidetone_->toneEdges.empty());
}

// A straight key holds the transmitter's CW line down while it is pressed,
// and lets it go on release; choosing a dual key while it is held lets go.
TEST_F(MonitoringModeTest, StraightKeyHoldsTheCwLineWhilePressed) {
    writeSettings("COM=1\nCOMDEV=/dev/ttyS0\nCW=2\n");
    MainWindow& form = startShown();
    enter(form, "RadioButtonKeyerMouse", "RadioButtonSimpleKey");
    auto* picture = named<QWidget>(form, "ImageKey");
    const auto rtsBecomes = [this](bool keyed) {
        // The lines move on the keying thread.
        for (int i = 0; i < 200 && lines_.isKeyed(OutputLine::Rts) != keyed; ++i) QTest::qWait(5);
        return lines_.isKeyed(OutputLine::Rts) == keyed;
    };
    QTest::mousePress(picture, Qt::LeftButton);
    EXPECT_TRUE(rtsBecomes(true));
    QTest::mouseRelease(picture, Qt::LeftButton);
    EXPECT_TRUE(rtsBecomes(false));

    QTest::mousePress(picture, Qt::LeftButton);
    EXPECT_TRUE(rtsBecomes(true));
    named<QRadioButton>(form, "RadioButtonElKeyN")->click();
    EXPECT_TRUE(rtsBecomes(false)) << "the transmitter is not left keyed";
    QTest::mouseRelease(picture, Qt::LeftButton);
    EXPECT_FALSE(lines_.isKeyed(OutputLine::Rts));
}

// The serial keyer: DOT and DASH never on one line, the line labels follow
// the contacts, power on the chosen lines with both buttons in step.
TEST_F(MonitoringModeTest, SerialKeyerLinesLabelsAndPower) {
    writeSettings("COM=1\nCOMDEV=/dev/ttyS0\nCW=1\n");
    MainWindow& form = startShown();
    MonitoringMode& mode = enter(form, "RadioButtonKeyerCOM", "RadioButtonElKeyN");
    EXPECT_EQ(named<QGroupBox>(form, "GroupBoxKeySource")->title(), QStringLiteral("COM / CTRL"));

    // DOT = CTS while DASH = CTS moves DASH to DSR; DASH = CD with DOT = CD moves DOT to DSR.
    named<QRadioButton>(form, "RadioButtonDotCTS")->click();
    EXPECT_TRUE(named<QRadioButton>(form, "RadioButtonDashDSR")->isChecked());
    named<QRadioButton>(form, "RadioButtonDotCD")->click();
    named<QRadioButton>(form, "RadioButtonDashCD")->click();
    EXPECT_TRUE(named<QRadioButton>(form, "RadioButtonDotDSR")->isChecked());

    // Labels: green on a press, red on a release, for any line.
    lineChange_(StatusLine::Cts, true, nowUs_);
    EXPECT_TRUE(named<QLabel>(form, "LabelCTS")->property("lineOn").toBool());
    lineChange_(StatusLine::Cts, false, nowUs_);
    EXPECT_FALSE(named<QLabel>(form, "LabelCTS")->property("lineOn").toBool());

    // Power with DTR+RTS: both raised, their PTT/CW boxes greyed; unticking
    // DTR leaves RTS raised and DTR low; "on" in the port panel mirrors "ptt".
    auto* ptt = named<QToolButton>(form, "SpeedButtonPTT");
    auto* on = named<QToolButton>(form, "SpeedButtonOn");
    const auto linesBecome = [this](bool dtr, bool rts) {
        // The keying thread writes the power lines, in order with its keying.
        const auto reached = [&] {
            return lines_.isKeyed(OutputLine::Dtr) == dtr && lines_.isKeyed(OutputLine::Rts) == rts;
        };
        for (int i = 0; i < 200 && !reached(); ++i) QTest::qWait(5);
        return reached();
    };
    ptt->click();
    EXPECT_TRUE(mode.keyerPowerOn());
    EXPECT_TRUE(on->isChecked());
    EXPECT_TRUE(linesBecome(true, true));
    EXPECT_FALSE(named<QCheckBox>(form, "CheckBoxCWDTR")->isEnabled());
    EXPECT_FALSE(named<QCheckBox>(form, "CheckBoxPTTRTS")->isEnabled());
    named<QCheckBox>(form, "CheckBoxPowerDTR")->click();
    EXPECT_TRUE(linesBecome(false, true));
    EXPECT_TRUE(named<QCheckBox>(form, "CheckBoxCWDTR")->isEnabled());
    named<QCheckBox>(form, "CheckBoxPowerRTS")->click();  // the last one cannot go
    EXPECT_TRUE(named<QCheckBox>(form, "CheckBoxPowerRTS")->isChecked() ||
                named<QCheckBox>(form, "CheckBoxPowerDTR")->isChecked());
    on->click();
    EXPECT_FALSE(mode.keyerPowerOn());
    EXPECT_FALSE(ptt->isChecked());
    EXPECT_TRUE(linesBecome(false, false));

    // Choosing the mouse switches the power off and disables its controls.
    ptt->click();
    EXPECT_TRUE(linesBecome(named<QCheckBox>(form, "CheckBoxPowerDTR")->isChecked(),
                            named<QCheckBox>(form, "CheckBoxPowerRTS")->isChecked()));
    named<QRadioButton>(form, "RadioButtonKeyerMouse")->click();
    EXPECT_FALSE(mode.keyerPowerOn());
    EXPECT_FALSE(ptt->isEnabled());
    EXPECT_TRUE(linesBecome(false, false));
    EXPECT_TRUE(MessageDialog::takeShownTexts().isEmpty());
}

TEST_F(MonitoringModeTest, PowerWithoutAComPortSaysSo) {
    MessageDialog::setNextAnswers({MessageDialog::Scripted::Ok});
    MainWindow& form = startShown();
    form.modeCommand(Mode::Monitoring);
    named<QToolButton>(form, "SpeedButtonPTT")->setEnabled(true);
    named<QToolButton>(form, "SpeedButtonPTT")->click();
    EXPECT_EQ(MessageDialog::takeShownTexts(), QStringList{QStringLiteral("No COM !")});
    EXPECT_FALSE(named<QToolButton>(form, "SpeedButtonPTT")->isChecked());
    EXPECT_FALSE(monitoring(form).keyerPowerOn());
}

// The display options change what the decoder writes: the error code, the
// special-character options that exclude each other, the case button.
TEST_F(MonitoringModeTest, DisplayOptionsAndCaseButton) {
    MainWindow& form = startShown();
    MonitoringMode& mode = enter(form, "RadioButtonKeyerMouse", "RadioButtonSimpleKey");
    auto* ansi = form.findChild<QAction*>(QStringLiteral("MenuMonSpecialAnsi"));
    auto* text = form.findChild<QAction*>(QStringLiteral("MenuMonSpecialText"));
    ASSERT_TRUE(ansi && text);
    ansi->trigger();
    text->trigger();
    EXPECT_FALSE(ansi->isChecked());
    EXPECT_TRUE(text->isChecked());
    auto* picture = named<QWidget>(form, "ImageKey");
    // .-.-. ([AR]) at 12 wpm.
    keyScript(mode, marksAndGaps({100, -100, 300, -100, 100, -100, 300, -100, 100}), [&](bool down) {
        if (down)
            QTest::mousePress(picture, Qt::LeftButton);
        else
            QTest::mouseRelease(picture, Qt::LeftButton);
    });
    EXPECT_EQ(monitorText(form), QStringLiteral("[end of message] "));
    named<QToolButton>(form, "SpeedButtonCase")->click();
    EXPECT_EQ(monitorText(form), QStringLiteral("[end of message] "));
    named<QToolButton>(form, "SpeedButtonClearMonitor")->click();
    EXPECT_TRUE(monitorText(form).isEmpty());
    EXPECT_TRUE(named<QLineEdit>(form, "EditEcho")->text().isEmpty());
}

// The children's display, seen through its pictures: which rabbit shows.
QString shownRabbit(const MainWindow& form) {
    for (const char* name : {"ImageRabbit", "ImageRabbitRun1", "ImageRabbitRun2", "ImageRabbitRun3"})
        if (form.findChild<QLabel*>(QLatin1String(name))->isVisible()) return QLatin1String(name);
    return {};
}

// One tick of a running timer, without waiting for it.
void fire(QTimer& timer) {
    ASSERT_TRUE(timer.isActive());
    QTimerEvent tick(timer.timerId());
    QCoreApplication::sendEvent(&timer, &tick);
}

// The window's outer size (as WINDIM and WINKID keep it), once the layouts
// have followed what was shown or hidden.
QSize windowSize(const MainWindow& form) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return form.frameGeometry().size();
}
void resizeOuter(MainWindow& form, QSize outer) { form.resize(outer - (form.frameGeometry().size() - form.size())); }

class KidsDisplayTest : public MonitoringModeTest {
public:
    // Monitoring with the mouse as a single key, then "for kids".
    MonitoringMode& enterKids(MainWindow& form) {
        MonitoringMode& mode = enter(form, "RadioButtonKeyerMouse", "RadioButtonSimpleKey");
        named<QToolButton>(form, "SpeedButtonKids")->click();
        return mode;
    }
    // `text` keyed on the key picture from now on, then 400 ms of silence
    // (the last character decoded, no word space yet).
    void keyWords(MainWindow& form, MonitoringMode& mode, std::string_view text) {
        auto* picture = named<QWidget>(form, "ImageKey");
        const KeyTimeUs start = nowUs_;
        for (const KeyEvent& e : keyText(text, 100, 0.05, 3)) {
            runUntil(mode, start + e.time);
            if (e.down)
                QTest::mousePress(picture, Qt::LeftButton);
            else
                QTest::mouseRelease(picture, Qt::LeftButton);
        }
        runUntil(mode, nowUs_ + 400'000);
    }
};

// "for kids" puts HELLO into the "Enter text" box and shows the display;
// keying HELLO makes the rabbit run through its three frames, 200 ms each,
// and plays the success sound; keying HELP next stops both. The key picture
// follows the straight key.
TEST_F(KidsDisplayTest, RabbitRunsOnTheKeyedWordAndRestsOnAnotherWithTheSound) {
    MainWindow& form = startShown();
    MonitoringMode& mode = enterKids(form);
    EXPECT_EQ(named<QPlainTextEdit>(form, "Editcaractere")->toPlainText(), QStringLiteral("HELLO"));
    EXPECT_TRUE(named<QLabel>(form, "LabelKidsHint")->isVisible());
    EXPECT_TRUE(form.findChild<QAction*>(QStringLiteral("MenuMonKids"))->isChecked());
    EXPECT_EQ(shownRabbit(form), QStringLiteral("ImageRabbit"));
    EXPECT_TRUE(named<QLabel>(form, "ImageAlphabet1")->isVisible());
    EXPECT_FALSE(named<QLabel>(form, "ImageAlphabet2")->isVisible());
    EXPECT_TRUE(named<QScrollBar>(form, "ScrollBarAlphabet")->isVisible());
    EXPECT_TRUE(named<QLabel>(form, "ImageKeyUp")->isVisible());
    EXPECT_FALSE(named<QLabel>(form, "ImageKeyDown")->isVisible());

    auto* picture = named<QWidget>(form, "ImageKey");
    QTest::mousePress(picture, Qt::LeftButton);
    EXPECT_TRUE(named<QLabel>(form, "ImageKeyDown")->isVisible());
    EXPECT_FALSE(named<QLabel>(form, "ImageKeyUp")->isVisible());
    nowUs_ += 10'000;
    QTest::mouseRelease(picture, Qt::LeftButton);  // a bounce: nothing decoded
    EXPECT_TRUE(named<QLabel>(form, "ImageKeyUp")->isVisible());
    EXPECT_FALSE(named<QLabel>(form, "ImageKeyDown")->isVisible());

    keyWords(form, mode, "HELLO");
    EXPECT_EQ(monitorText(form), QStringLiteral("HELLO"));
    KidsDisplay& kids = mode.kidsDisplay();
    EXPECT_EQ(shownRabbit(form), QStringLiteral("ImageRabbitRun1"));
    EXPECT_EQ(kids.animationTimer().interval(), 200);
    EXPECT_TRUE(output_.clipSounding()) << "the success sound plays";
    for (const char* next : {"ImageRabbitRun2", "ImageRabbitRun3", "ImageRabbitRun1", "ImageRabbitRun2"}) {
        fire(kids.animationTimer());
        EXPECT_EQ(shownRabbit(form), QLatin1String(next));
    }

    keyWords(form, mode, "HELP");
    EXPECT_TRUE(monitorText(form).endsWith(QStringLiteral("HELP"))) << monitorText(form).toStdString();
    EXPECT_EQ(shownRabbit(form), QStringLiteral("ImageRabbit"));
    EXPECT_FALSE(kids.animationTimer().isActive());
    EXPECT_FALSE(output_.clipSounding()) << "a reset stops the sound";
}

// Typing into the monitor (a change while it has the focus) resets the
// running rabbit; so does the clear button.
TEST_F(KidsDisplayTest, TypingIntoTheMonitorOrClearingItResets) {
    MainWindow& form = startShown();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    MonitoringMode& mode = enterKids(form);
    auto* monitor = named<QPlainTextEdit>(form, "MemoMonitor");
    const std::function<void()> resets[] = {
        [&] {
            monitor->setFocus();
            QTest::keyClick(monitor, Qt::Key_X);
        },
        [&] { named<QToolButton>(form, "SpeedButtonClearMonitor")->click(); },
    };
    for (const auto& reset : resets) {
        named<QToolButton>(form, "SpeedButtonClearMonitor")->click();
        keyWords(form, mode, "HELLO");
        ASSERT_EQ(shownRabbit(form), QStringLiteral("ImageRabbitRun1"));
        reset();
        EXPECT_EQ(shownRabbit(form), QStringLiteral("ImageRabbit"));
        EXPECT_FALSE(mode.kidsDisplay().animationTimer().isActive());
        EXPECT_FALSE(output_.clipSounding());
    }
}

// Before any kids size is kept the window grows by the rabbit's width + 30
// and the alphabet's height + 10; leaving gives the window its size back and
// keeps the kids size, at 100 % scale, for the next time and for WINKID.
// Choosing another mode leaves too, and unticks the option.
TEST_F(KidsDisplayTest, WindowSizeOnEnteringAndLeavingAndTheKidsSizeKept) {
    MainWindow& form = startShown();
    enter(form, "RadioButtonKeyerMouse", "RadioButtonSimpleKey");
    const QSize normal = windowSize(form);  // as monitoring shows it
    named<QToolButton>(form, "SpeedButtonKids")->click();
    const QSize firstKids = normal + QSize(170 + 30, 186 + 10);
    EXPECT_EQ(windowSize(form), firstKids);
    named<QToolButton>(form, "SpeedButtonKids")->click();  // the option off: the display is left
    EXPECT_EQ(windowSize(form), normal);
    EXPECT_FALSE(named<QLabel>(form, "ImageRabbit")->isVisible());
    EXPECT_FALSE(named<QLabel>(form, "ImageAlphabet1")->isVisible());

    named<QToolButton>(form, "SpeedButtonKids")->click();
    EXPECT_EQ(windowSize(form), firstKids) << "the kept size";
    resizeOuter(form, firstKids + QSize(40, 30));
    form.modeCommand(Mode::Alphabet);
    EXPECT_EQ(windowSize(form), normal);
    EXPECT_FALSE(form.findChild<QAction*>(QStringLiteral("MenuMonKids"))->isChecked());
    EXPECT_FALSE(named<QLabel>(form, "ImageRabbit")->isVisible());
    EXPECT_FALSE(named<QLabel>(form, "ImageKeyUp")->isVisible());
    form.quitSequence().quitWithoutConfirmation();

    const auto written = writtenSettings();
    const QSize kept = firstKids + QSize(40, 30);
    EXPECT_EQ(written.at("WINKID"), std::vector<std::string>{std::to_string(kept.height()) + "," +
                                                              std::to_string(kept.width())});
    EXPECT_EQ(written.at("MONTEXT"), std::vector<std::string>{"0"});
}

// WINKID is kept for 100 %: entering multiplies it by the scale (truncated),
// leaving divides the window's size by it.
TEST_F(KidsDisplayTest, KidsSizeFollowsTheDisplayScale) {
    struct Case {
        const char* enlarge;
        QSize shown;      // WINKID=901,1301 at this scale
        const char* kept;  // WINKID after the window was made 10 wider and 20 higher
    };
    const Case cases[] = {{"MenuEnlarge100", {1301, 901}, "921,1311"},
                          {"MenuEnlarge125", {1626, 1126}, "917,1309"},
                          {"MenuEnlarge200", {2602, 1802}, "911,1306"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enlarge);
        writeSettings("WINKID=901,1301\n");
        MainWindow& form = startShown();
        form.findChild<QAction*>(QLatin1String(c.enlarge))->setChecked(true);
        enterKids(form);
        EXPECT_EQ(windowSize(form), c.shown);
        resizeOuter(form, c.shown + QSize(10, 20));
        named<QToolButton>(form, "SpeedButtonKids")->click();
        form.quitSequence().quitWithoutConfirmation();
        EXPECT_EQ(writtenSettings().at("WINKID"), std::vector<std::string>{c.kept});
        program_.reset();
    }
}

// MONIALPHA chooses the alphabet picture shown; the scroll bar changes it and
// the choice is written back. Quitting from the display writes the window's
// own size and leaves the option on for the next start.
TEST_F(KidsDisplayTest, AlphabetPictureChoiceRoundTripAndQuittingFromTheDisplay) {
    writeSettings("MONIALPHA=1\nWINKID=900,1400\n");
    MainWindow& form = startShown();
    enter(form, "RadioButtonKeyerMouse", "RadioButtonSimpleKey");
    const QSize normal = windowSize(form);
    named<QToolButton>(form, "SpeedButtonKids")->click();
    EXPECT_EQ(windowSize(form), QSize(1400, 900));
    EXPECT_TRUE(named<QLabel>(form, "ImageAlphabet2")->isVisible());
    EXPECT_FALSE(named<QLabel>(form, "ImageAlphabet1")->isVisible());
    auto* choice = named<QScrollBar>(form, "ScrollBarAlphabet");
    EXPECT_EQ(choice->value(), 1);
    choice->setValue(0);
    EXPECT_TRUE(named<QLabel>(form, "ImageAlphabet1")->isVisible());
    EXPECT_FALSE(named<QLabel>(form, "ImageAlphabet2")->isVisible());
    form.quitSequence().quitWithoutConfirmation();

    const auto written = writtenSettings();
    EXPECT_EQ(written.at("MONIALPHA"), std::vector<std::string>{"0"});
    EXPECT_EQ(written.at("WINKID"), std::vector<std::string>{"900,1400"});
    EXPECT_EQ(written.at("MONTEXT"), std::vector<std::string>{"1"});
    EXPECT_EQ(written.at("WINDIM"),
              std::vector<std::string>{std::to_string(normal.height()) + "," + std::to_string(normal.width())});
}

// Every key of this mode is read at start and written back at quit.
TEST_F(MonitoringModeTest, SettingsRoundTrip) {
    writeSettings(
        "COM=1\nCOMDEV=/dev/ttyS0\nMONITOR_CASE=LOWER\nMONITOR_CHANNEL=RIGHT\nMONITOR_CHANNEL=ELKEYR\n"
        "KEYER=COM\nDOTKEYER=DCD\nDASHKEYER=DSR\nPOWERKEYER=RTS\nMONPTT=1\nSPEEDCALVALUE=4\n"
        "MONERROR=1\nMONDASH=0\nMONCARSPE=1\nMONCARLOC=1\nWINKID=500,700\nMONIALPHA=1\n");
    MainWindow& form = startShown();
    MonitoringMode& mode = monitoring(form);
    EXPECT_TRUE(named<QToolButton>(form, "SpeedButtonCase")->isChecked());
    EXPECT_TRUE(named<QRadioButton>(form, "RadioButtonElKeyR")->isChecked());
    EXPECT_EQ(mode.keyerPort(), MonitoringMode::KeyerPort::Com);
    EXPECT_TRUE(named<QRadioButton>(form, "RadioButtonDotCD")->isChecked());
    EXPECT_TRUE(named<QRadioButton>(form, "RadioButtonDashDSR")->isChecked());
    EXPECT_FALSE(named<QCheckBox>(form, "CheckBoxPowerDTR")->isChecked());
    EXPECT_TRUE(named<QCheckBox>(form, "CheckBoxPowerRTS")->isChecked());
    EXPECT_TRUE(mode.keyerPowerOn());
    EXPECT_TRUE(lines_.isKeyed(OutputLine::Rts));
    EXPECT_TRUE(form.findChild<QAction*>(QStringLiteral("MenuCalibration4"))->isChecked());
    EXPECT_EQ(form.state().timing.calibrationItem, 4);
    EXPECT_FALSE(mode.decoder().unlimitedDash());
    form.quitSequence().quitWithoutConfirmation();

    const auto written = writtenSettings();
    const std::map<std::string, std::vector<std::string>> expected{
        {"MONITOR_CASE", {"LOWER"}}, {"MONITOR_CHANNEL", {"RIGHT", "ELKEYR"}}, {"KEYER", {"COM"}},
        {"DOTKEYER", {"DCD"}},       {"DASHKEYER", {"DSR"}},                   {"POWERKEYER", {"RTS"}},
        {"MONPTT", {"1"}},           {"SPEEDCALVALUE", {"4"}},                 {"MONERROR", {"1"}},
        {"MONDASH", {"0"}},          {"MONCARSPE", {"1"}},                     {"MONCARSPEANSI", {"0"}},
        {"MONCARLOC", {"1"}},        {"WINKID", {"500,700"}},                  {"MONIALPHA", {"1"}},
        {"MONTEXT", {"0"}},
    };
    for (const auto& [key, values] : expected) {
        auto found = written.find(key);
        ASSERT_NE(found, written.end()) << key;
        EXPECT_EQ(found->second, values) << key;
    }
}

// With no settings: Left channel, the mouse, DSR dots and CTS dashes, both
// power lines, calibration item 1, unlimited dashes.
TEST_F(MonitoringModeTest, DefaultsWithoutSettings) {
    MainWindow& form = startShown();
    MonitoringMode& mode = monitoring(form);
    EXPECT_EQ(mode.source(), MonitoringMode::Source::LeftChannel);
    EXPECT_TRUE(named<QRadioButton>(form, "RadioButtonLeft")->isChecked());
    EXPECT_EQ(mode.keyerPort(), MonitoringMode::KeyerPort::Mouse);
    EXPECT_TRUE(named<QRadioButton>(form, "RadioButtonDotDSR")->isChecked());
    EXPECT_TRUE(named<QRadioButton>(form, "RadioButtonDashCTS")->isChecked());
    EXPECT_TRUE(named<QCheckBox>(form, "CheckBoxPowerDTR")->isChecked());
    EXPECT_TRUE(named<QCheckBox>(form, "CheckBoxPowerRTS")->isChecked());
    EXPECT_TRUE(form.findChild<QAction*>(QStringLiteral("MenuCalibration1"))->isChecked());
    EXPECT_TRUE(mode.decoder().unlimitedDash());
    EXPECT_FALSE(mode.keyerPowerOn());
}

// The real serial port, where it can be opened: the keyer's watcher reads
// its status lines without error (software cannot move them here).
TEST_F(MonitoringModeTest, RealSerialPortStatusLinesAreRead) {
    std::string error;
    auto port = SerialLineBackend::open("/dev/ttyS0", error);
    if (!port) GTEST_SKIP() << "/dev/ttyS0: " << error;
    for (StatusLine line : {StatusLine::Cts, StatusLine::Dsr, StatusLine::Cd}) {
        bool high = true;
        EXPECT_TRUE(port->readStatus(line, high));
    }
    int changes = 0;
    auto feed = MonitoringMode::InputAccess::system().statusLines(
        *port, [&changes](StatusLine, bool, KeyTimeUs) { ++changes; });
    ASSERT_NE(feed, nullptr);
    QTest::qWait(50);
    feed.reset();  // the watcher thread stops and joins
    EXPECT_EQ(changes, 0);
}

// The program's joystick without a pad: none is reported, and the thread
// waiting for SDL's events is woken and joined, also when asked twice.
TEST(SdlJoystick, WithoutAPadReportsNoneAndStopsPromptly) {
    SdlJoystick joystick;
    int changes = 0;
    joystick.setButtonHandler([&changes](int, bool, KeyTimeUs) { ++changes; });
    const bool found = joystick.rescan();
    if (found) GTEST_SKIP() << "a joystick is plugged in here";
    EXPECT_FALSE(joystick.present());
    EXPECT_FALSE(joystick.rescan()) << "a second look starts no second thread";
    joystick.release();  // a hang here is the fault this test looks for
    joystick.release();
    EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace velumi::test

namespace velumi::test {
namespace {

// 11025 Hz 8-bit stereo as the capture delivers it: "PARIS" keyed at 20 wpm
// as an 800 Hz tone on the left channel only, then two seconds of silence.
std::vector<std::uint8_t> parisOnTheLeft() {
    const int dot = static_cast<int>(11025 * 1.2 / 20);
    std::vector<std::uint8_t> frames;
    std::size_t phase = 0;
    auto add = [&](int units, bool on) {
        for (int i = 0; i < units * dot; ++i, ++phase) {
            const double s = on ? 100.0 * std::sin(2 * M_PI * 800.0 * static_cast<double>(phase) / 11025.0) : 0.0;
            frames.push_back(static_cast<std::uint8_t>(128 + std::lround(s)));
            frames.push_back(128);
        }
    };
    add(3, false);
    for (char c : std::string(".--. .- .-. .. ...")) {
        if (c == ' ')
            add(2, false);
        else
            add(c == '-' ? 3 : 1, true), add(1, false);
    }
    add(20, false);
    return frames;
}

// Monitoring a channel captures from the chosen input and decodes into the
// monitor; the other channel hears nothing of it.
TEST_F(MonitoringModeTest, ChosenChannelIsCapturedAndDecodedIntoTheMonitor) {
    struct Case {
        const char* channel;
        QString decoded;
    };
    for (const Case& c : {Case{"RadioButtonLeft", QStringLiteral("PARIS ")}, Case{"RadioButtonRight", QString()}}) {
        SCOPED_TRACE(c.channel);
        MainWindow& form = startShown();
        capture_->setDeviceNames({QStringLiteral("Mic"), QStringLiteral("USB In")});
        form.state().soundDevices.input = StoredDevice{1, "USB In"};
        MessageDialog::takeShownTexts();
        form.modeCommand(Mode::Monitoring);
        named<QRadioButton>(form, c.channel)->click();
        ASSERT_TRUE(capture_->isOpen());
        EXPECT_EQ(capture_->openedIndices().back(), 1) << "the chosen input, found by name";
        EXPECT_TRUE(form.sequencer().captureOpen) << "a playback takes the sound card back first";

        const std::vector<std::uint8_t> frames = parisOnTheLeft();
        for (std::size_t at = 0; at < frames.size(); at += 2 * SoundCapture::kBlockFrames)
            capture_->deliver(frames.data() + at, std::min<std::size_t>(SoundCapture::kBlockFrames, (frames.size() - at) / 2));
        EXPECT_EQ(monitorText(form), c.decoded);
        EXPECT_EQ(MessageDialog::takeShownTexts(), QStringList{});
        program_.reset();
    }
}

// Capture runs only while monitoring shows a channel and nothing plays.
TEST_F(MonitoringModeTest, CaptureFollowsTheSourceTheModeAndPlayback) {
    MainWindow& form = startShown();
    form.modeCommand(Mode::Monitoring);
    named<QRadioButton>(form, "RadioButtonLeft")->click();
    ASSERT_TRUE(capture_->isOpen());
    MonitoringMode& mode = monitoring(form);

    // The decoder learned the speed from a character; Single key forgets it
    // and closes capture.
    const std::vector<std::uint8_t> frames = parisOnTheLeft();
    capture_->deliver(frames);
    ASSERT_NE(mode.audioDecoding().decoder().estimates().dot, -1);
    named<QRadioButton>(form, "RadioButtonSimpleKey")->click();
    EXPECT_FALSE(capture_->isOpen());
    EXPECT_FALSE(form.sequencer().captureOpen);
    EXPECT_EQ(mode.audioDecoding().decoder().estimates().dot, -1);

    // A channel again opens it; leaving monitoring closes it, coming back
    // opens it.
    named<QRadioButton>(form, "RadioButtonRight")->click();
    EXPECT_TRUE(capture_->isOpen());
    form.modeCommand(Mode::Alphabet);
    EXPECT_FALSE(capture_->isOpen());
    form.modeCommand(Mode::Monitoring);
    EXPECT_TRUE(capture_->isOpen());

    // A playback takes the sound card; its end gives it back to capture.
    const std::size_t opensBefore = capture_->openedIndices().size();
    form.sequencer().playQueue.append("e");
    form.sequencer().startNext();
    EXPECT_FALSE(capture_->isOpen());
    playAll();
    EXPECT_TRUE(capture_->isOpen());
    EXPECT_EQ(capture_->openedIndices().size(), opensBefore + 1);

    // CTRL+arrows in the main window move the filter while it is on.
    AudioFilterWindow& filter = mode.audioFilterWindow();
    filter.setFilterActive(true);
    const int center = filter.centerHz();
    QTest::keyClick(named<QWidget>(form, "Editcaractere"), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(filter.centerHz(), center + 10);
}

// A capture that cannot open says so in the message dialog and shows the
// error panel; a lost input that goes on from the default says so in the
// status bar.
TEST_F(MonitoringModeTest, CaptureFailuresReachTheMessageDialogAndLossesTheStatusBar) {
    MainWindow& form = startShown();
    MessageDialog::takeShownTexts();
    MessageDialog::setNextAnswers({MessageDialog::Scripted::Ok});
    capture_->failNextOpen(kSoundError);
    form.modeCommand(Mode::Monitoring);
    EXPECT_EQ(MessageDialog::takeShownTexts(), QStringList{QStringLiteral("Err 1 : Can't open the sound card !")});
    EXPECT_TRUE(named<QLabel>(form, "PanelAudioError")->isVisible());
    EXPECT_FALSE(form.sequencer().captureOpen);

    // Choosing the channel again starts it; this time it opens.
    named<QRadioButton>(form, "RadioButtonLeft")->click();
    ASSERT_TRUE(capture_->isOpen());
    EXPECT_FALSE(named<QLabel>(form, "PanelAudioError")->isVisible());
    capture_->loseDevice(QStringLiteral("sound device lost"), true);
    EXPECT_TRUE(form.statusBar()->currentMessage().contains(QStringLiteral("sound device lost")))
        << form.statusBar()->currentMessage().toStdString();
    EXPECT_EQ(MessageDialog::takeShownTexts(), QStringList{});
}

}  // namespace
}  // namespace velumi::test
