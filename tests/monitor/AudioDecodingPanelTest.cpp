// Audio decoding as the monitoring mode drives it, offscreen: a test capture
// feeds keyed tones through AudioDecoding into the monitor text; failures
// and lost devices reach the error panel and the messages; the panel's
// filter button, caption, hint, sliders and CTRL+arrow keys; the filter
// window and its settings; the sound-card panel.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <vector>

#include "audio/device/TestSoundCapture.h"
#include "audio/ui/SoundCardWindow.h"
#include "common/ui/Beep.h"
#include "common/ui/UpDown.h"
#include "monitor/CharacterOutput.h"
#include "monitor/MonitorText.h"
#include "monitor/ui/AudioDecoding.h"
#include "monitor/ui/AudioDecodingPanel.h"
#include "monitor/ui/AudioFilterWindow.h"
#include "morse/MorseTables.h"
#include "settings/SettingsStore.h"
#include "support/WidgetActions.h"

namespace velumi {
namespace {

// 11025 Hz 8-bit stereo: an 800 Hz tone of amplitude 100 on the left
// channel keyed by `code` ('.', '-', ' ' between characters), at `wpm`,
// then two seconds of silence. The right channel stays silent.
std::vector<std::uint8_t> keyedFrames(const std::string& code, int wpm) {
    // One dot unit is 1.2 s divided by the speed, in frames at 11025 Hz. At 20 wpm that is 11025 ×
    // 1.2 / 20 = 661.5, truncated to 661 frames, so a dash is 1983 frames.
    const int dot = static_cast<int>(11025 * 1.2 / wpm);
    std::vector<std::uint8_t> frames;
    // The phase counts every frame, silent ones included, so each tone picks up the 800 Hz sine
    // where it would be rather than restarting at zero.
    std::size_t phase = 0;
    auto add = [&](int units, bool on) {
        for (int i = 0; i < units * dot; ++i, ++phase) {
            const double s = on ? 100.0 * std::sin(2 * M_PI * 800.0 * static_cast<double>(phase) / 11025.0) : 0.0;
            // Samples are unsigned 8-bit centred on 128. The sine spans −100..100, so bytes stay
            // within 28..228 and never wrap.
            frames.push_back(static_cast<std::uint8_t>(128 + std::lround(s)));
            frames.push_back(128);
        }
    };
    // Three units of silence lead in before the first element.
    add(3, false);
    for (char c : code) {
        // Every element already ends with one silent unit, so a space adds two more. The gap
        // between characters is then three units: in "-.-. --.-", the last dot of C plus the space
        // make three.
        if (c == ' ') add(2, false);
        else add(c == '-' ? 3 : 1, true), add(1, false);
    }
    add(0, false);
    // Two seconds of silence, one pair of 128s per frame. This lets the decoder time out the word
    // space after the last character, which is why "CQ " ends in a space.
    for (int i = 0; i < 2 * 11025; ++i) frames.push_back(128), frames.push_back(128);
    return frames;
}

// Members are built in declaration order, so capture, table and monitor exist before output and
// decoding take them, and mainWindow exists before the filter window and panel that it parents.
class AudioDecodingPanelTest : public ::testing::Test {
protected:
    TestSoundCapture capture;
    MorseTable table;
    MonitorTextBuffer monitor;
    CharacterOutput output{table, nullptr, monitor};
    AudioDecoding decoding{capture, output, monitor};
    QWidget mainWindow;
    AudioFilterWindow filterWindow{&mainWindow};
    AudioDecodingPanel panel{decoding, filterWindow, &mainWindow};

    QString caption() const { return panel.title(); }
};

TEST_F(AudioDecodingPanelTest, DeliveredSoundIsDecodedIntoTheMonitorWithItsLevels) {
    int outputsClosed = 0;
    // Counts calls to the close-output callback; a start should make exactly one.
    decoding.setCloseOutput([&] { ++outputsClosed; });
    panel.chooseChannel(AudioChannel::Left);
    ASSERT_TRUE(decoding.start());
    // No input device is stored, so the default, -1, is opened.
    EXPECT_EQ(capture.openedIndices(), std::vector<int>{-1});
    EXPECT_EQ(outputsClosed, 1) << "playback is closed while capturing";
    QSignalSpy levels(&decoding, &AudioDecoding::levelsChanged);
    // "CQ", delivered in pieces that are not whole blocks.
    const std::vector<std::uint8_t> frames = keyedFrames("-.-. --.-", 20);
    // Each piece is 700 stereo frames (1400 bytes); the last is whatever remains. The pieces are
    // not whole blocks, so the decoding has to carry partial blocks across deliveries.
    for (std::size_t at = 0; at < frames.size(); at += 2 * 700)
        capture.deliver(frames.data() + at, std::min<std::size_t>(700, (frames.size() - at) / 2));
    EXPECT_EQ(monitor.text(), "CQ ");
    // Only whole blocks are decoded: the stereo frame count divided by kBlockFrames, truncated. A
    // trailing partial block is not counted.
    EXPECT_EQ(decoding.blocksDecoded(), static_cast<std::int64_t>(frames.size() / 2 / SoundCapture::kBlockFrames));
    ASSERT_FALSE(levels.isEmpty());
    // The tone's peak (100 of 128) showed on the left meter while it sounded.
    int leftPeak = 0;
    // Keeps the largest left-channel value (argument 0) over every levelsChanged emission.
    for (const QList<QVariant>& shown : levels) leftPeak = std::max(leftPeak, shown.at(0).toInt());
    EXPECT_EQ(leftPeak, 78);
    // The meters end at zero because the final delivery was the trailing silence.
    EXPECT_EQ(panel.levelMeter(AudioChannel::Left).value(), 0) << "silence at the end";
    EXPECT_EQ(panel.levelMeter(AudioChannel::Right).value(), 0);

    // The right channel's threshold does not change the left's decoding.
    panel.thresholdSlider(AudioChannel::Right).setValue(10);
    // Only the left channel was chosen, so moving the right slider leaves the active threshold
    // alone, while the left slider sets it.
    EXPECT_EQ(decoding.decoder().activeThreshold(), AudioDecoder::kDefaultThreshold);
    panel.thresholdSlider(AudioChannel::Left).setValue(120);
    EXPECT_EQ(decoding.decoder().activeThreshold(), 120);

    decoding.stop();
    EXPECT_FALSE(capture.isOpen());
    EXPECT_FALSE(decoding.running());
}

// The chosen input is found by name; an absent one gives the default and
// one notice, however often decoding restarts.
TEST_F(AudioDecodingPanelTest, TheChosenInputIsFoundByNameOrTheDefaultServesWithOneNotice) {
    capture.setDeviceNames({QStringLiteral("Mic"), QStringLiteral("USB In")});
    QSignalSpy notices(&decoding, &AudioDecoding::notice);
    // Each case gives the stored device, the index expected to open, and the notices expected from
    // that case alone; takeFirst empties the spy between cases.
    struct Case {
        StoredDevice stored;
        int opened;
        int notices;
    };
    // An empty store opens -1 without a notice. {0, "USB In"} opens index 1, because the name is
    // matched, not the stored index. {1, "Headset"} names no present device, so -1 opens with one
    // notice.
    const Case cases[] = {{{}, -1, 0}, {{0, "USB In"}, 1, 0}, {{1, "Headset"}, -1, 1}, {{1, ""}, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.name);
        decoding.setInputDevice(c.stored);
        ASSERT_TRUE(decoding.start());
        // A second start in a row must neither repeat the notice nor change the device opened.
        ASSERT_TRUE(decoding.start()) << "after a playback";
        EXPECT_EQ(capture.openedIndices().back(), c.opened);
        EXPECT_EQ(decoding.inputDevice(), c.opened);
        ASSERT_EQ(notices.size(), c.notices);
        if (c.notices) {
            EXPECT_EQ(notices.takeFirst().at(0).toString(),
                      QStringLiteral("The recording device \"Headset\" is not present: the system's default is used."));
        }
    }
}

TEST_F(AudioDecodingPanelTest, FailuresAndLostDevicesReachTheErrorPanelAndTheMessages) {
    QSignalSpy warnings(&decoding, &AudioDecoding::warning);
    QSignalSpy notices(&decoding, &AudioDecoding::notice);
    panel.chooseChannel(AudioChannel::Left);
    // The error panel sits inside the main window, and QWidget::isVisible is true only when its
    // ancestors are shown too.
    mainWindow.show();

    // Only the next open fails, so the start a few lines on succeeds.
    capture.failNextOpen(kSoundAllocated);
    EXPECT_FALSE(decoding.start());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings.takeFirst().at(0).toString(), QStringLiteral("Err 4 : Can't open the sound card !"));
    EXPECT_TRUE(panel.errorPanel().isVisible());
    EXPECT_EQ(panel.errorPanel().text(),
              QStringLiteral("Sound card error. Audio decoding unavailable. Check connections or other users then "
                             "restart Velumi"));
    // The threshold slider stays disabled while the error panel shows.
    EXPECT_FALSE(panel.thresholdSlider(AudioChannel::Left).isEnabled());

    // A later start that succeeds hides it.
    ASSERT_TRUE(decoding.start());
    EXPECT_FALSE(panel.errorPanel().isVisible());

    struct Case {
        bool defaultOpens;
        bool panelShown;
        int warnings;
    };
    // If the default reopens after the loss, the panel stays hidden and no warning comes; if
    // nothing reopens, the panel shows with one warning. Each case restarts first and clears
    // warnings at the end, so counts are per case.
    for (const Case c : {Case{true, false, 0}, Case{false, true, 1}}) {
        SCOPED_TRACE(c.defaultOpens ? "reopened on the default" : "nothing to reopen");
        ASSERT_TRUE(decoding.start());
        capture.loseDevice(QStringLiteral("sound device lost"), c.defaultOpens);
        EXPECT_EQ(panel.errorPanel().isVisible(), c.panelShown);
        EXPECT_EQ(warnings.size(), c.warnings);
        ASSERT_EQ(notices.size(), 1);
        // Only the prefix is checked; the reason given to loseDevice appears in parentheses.
        EXPECT_TRUE(notices.takeFirst().at(0).toString().startsWith(QStringLiteral("Sound input lost (sound device lost)")));
        // Decoding goes on exactly when the default opened.
        monitor.clear();
        capture.deliver(keyedFrames(".-", 20));
        EXPECT_EQ(monitor.text(), c.defaultOpens ? "A " : "");
        warnings.clear();
    }
}

TEST_F(AudioDecodingPanelTest, FilterButtonMirrorsTheCheckBoxWithCaptionAndHint) {
    QToolButton& button = panel.filterButton();
    QCheckBox& box = filterWindow.activeBox();
    EXPECT_EQ(caption(), QStringLiteral("Audio decoding"));
    // The tooltip's lines are separated by "\r\n".
    EXPECT_EQ(button.toolTip(), QStringLiteral("Audio Filter\r\nClick right for settings"));

    // One click checks the window's box, turns the decoder's filter on and adds the 800 Hz centre
    // and 100 Hz bandwidth to the caption.
    button.click();
    EXPECT_TRUE(box.isChecked());
    EXPECT_TRUE(decoding.decoder().filterActive());
    EXPECT_EQ(caption(), QStringLiteral("Audio decoding / fc=800Hz / bw=100Hz"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Audio Filter\r\nCtrl+Up to increase fc\r\nCtrl+Down to decrease fc\r\n"
                                               "Ctrl+Right to increase bw\r\nCtrl+Left to decrease bw"));
    // One step of the centre's up-down adds 10 Hz, 800 → 810, and the caption and decoder follow.
    filterWindow.centerUpDown().stepUp();
    EXPECT_EQ(caption(), QStringLiteral("Audio decoding / fc=810Hz / bw=100Hz"));
    EXPECT_EQ(decoding.decoder().filterCenterHz(), 810);

    // Button and box mirror each other both ways; unchecking removes the filter part of the
    // caption.
    box.click();
    EXPECT_FALSE(button.isChecked());
    EXPECT_FALSE(decoding.decoder().filterActive());
    EXPECT_EQ(caption(), QStringLiteral("Audio decoding"));
    box.click();
    EXPECT_TRUE(button.isChecked()) << "checking the box presses the button";

    // A right click on the button opens the filter window.
    mainWindow.show();
    QTest::mouseClick(&button, Qt::RightButton);
    EXPECT_TRUE(filterWindow.isVisible());
    EXPECT_EQ(filterWindow.windowTitle(), QStringLiteral("AUDIO FILTER SETTING"));
}

TEST_F(AudioDecodingPanelTest, CtrlArrowsStepTheFilterOnlyWhenTheyMay) {
    using L = AudioFilterLimits;
    // Each case gives the filter state, whether a channel is chosen, the key event, the starting
    // values, whether filterKey takes the key, and the values expected afterwards.
    struct Case {
        const char* why;
        bool filterOn;
        bool channel;
        Qt::KeyboardModifiers modifiers;
        int key;
        int startCenter, startBandwidth;
        bool taken;
        int center, bandwidth;
    };
    // Centre steps are 10 Hz and bandwidth steps 50 Hz. At a limit the key is still taken but the
    // value stays put: Up at kMaxCenterHz leaves 1500. With the filter off, no channel, Shift
    // added, no CTRL or another key, nothing is taken or changed.
    const Case cases[] = {
        {"Up raises fc", true, true, Qt::ControlModifier, Qt::Key_Up, 800, 100, true, 810, 100},
        {"Down lowers fc", true, true, Qt::ControlModifier, Qt::Key_Down, 800, 100, true, 790, 100},
        {"Right raises bw", true, true, Qt::ControlModifier, Qt::Key_Right, 800, 100, true, 800, 150},
        {"Left lowers bw", true, true, Qt::ControlModifier, Qt::Key_Left, 800, 100, true, 800, 50},
        {"fc stays at its top", true, true, Qt::ControlModifier, Qt::Key_Up, L::kMaxCenterHz, 100, true, 1500, 100},
        {"bw stays at its bottom", true, true, Qt::ControlModifier, Qt::Key_Left, 800, L::kMinBandwidthHz, true, 800,
         50},
        {"filter button up", false, true, Qt::ControlModifier, Qt::Key_Up, 800, 100, false, 800, 100},
        {"a key source, no channel", true, false, Qt::ControlModifier, Qt::Key_Up, 800, 100, false, 800, 100},
        {"CTRL+Shift", true, true, Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Up, 800, 100, false, 800, 100},
        {"no CTRL", true, true, Qt::NoModifier, Qt::Key_Up, 800, 100, false, 800, 100},
        {"another key", true, true, Qt::ControlModifier, Qt::Key_A, 800, 100, false, 800, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Start values are set again for each case because earlier cases moved them.
        filterWindow.setCenterHz(c.startCenter);
        filterWindow.setBandwidthHz(c.startBandwidth);
        panel.filterButton().setChecked(c.filterOn);
        // std::nullopt stands for a key source with no channel chosen.
        panel.chooseChannel(c.channel ? std::optional(AudioChannel::Right) : std::nullopt);
        // The event goes straight to filterKey rather than through the event loop, so its return
        // value can be checked.
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(panel.filterKey(event), c.taken);
        EXPECT_EQ(filterWindow.centerHz(), c.center);
        EXPECT_EQ(filterWindow.bandwidthHz(), c.bandwidth);
        // The decoder and the boxes follow, as with a click of the up-down.
        EXPECT_EQ(decoding.decoder().filterCenterHz(), c.center);
        EXPECT_EQ(decoding.decoder().filterBandwidthHz(), c.bandwidth);
        // The edit boxes are found by object name.
        EXPECT_EQ(testing::control<QLineEdit>(filterWindow, "EditCenter")->text(), QString::number(c.center));
        EXPECT_EQ(testing::control<QLineEdit>(filterWindow, "EditBandwidth")->text(), QString::number(c.bandwidth));
    }
}

TEST_F(AudioDecodingPanelTest, SettingsKeysReachTheControlsAndComeBack) {
    SettingsStore store;
    // Both register with the same store before load, so each loaded key reaches its control.
    panel.ownSettings(store);
    filterWindow.ownSettings(store);
    store.load(settingsContentFromBytes("LEFT_THRESHOLD=30\r\nRIGHT_THRESHOLD=90\r\nAFCENTER=750\r\nAFBW=200\r\n"
                                        "AFACTIVE=1\r\nMONITOR_FILTER=1\r\nFILTERPOS=120,300\r\n"));
    EXPECT_EQ(panel.thresholdSlider(AudioChannel::Left).value(), 30);
    EXPECT_EQ(panel.thresholdSlider(AudioChannel::Right).value(), 90);
    EXPECT_EQ(decoding.decoder().threshold(AudioChannel::Left), 30);
    EXPECT_EQ(filterWindow.centerHz(), 750);
    EXPECT_EQ(filterWindow.bandwidthHz(), 200);
    EXPECT_TRUE(panel.filterButton().isChecked());
    EXPECT_TRUE(decoding.decoder().filterActive());
    // FILTERPOS=120,300 gives QPoint(300, 120): the first number is the vertical position, the
    // second the horizontal one.
    EXPECT_EQ(filterWindow.pos(), QPoint(300, 120));

    // Right threshold to 127, bandwidth 200 → 250 by one 50 Hz step, and the filter clicked off,
    // so AFACTIVE and MONITOR_FILTER are written as 0.
    panel.thresholdSlider(AudioChannel::Right).setValue(127);
    filterWindow.stepBandwidth(1);
    panel.filterButton().click();
    std::vector<SettingsLine> written;
    for (const SettingsLine& line : store.linesToWrite())
        if (line.key != "FILTERPOS") written.push_back(line);
    const std::vector<SettingsLine> expected{{"MONITOR_FILTER", "0"}, {"LEFT_THRESHOLD", "30"},
                                             {"RIGHT_THRESHOLD", "127"}, {"AFCENTER", "750"},
                                             {"AFBW", "250"},         {"AFACTIVE", "0"}};
    EXPECT_EQ(written, expected);
}

// The sound-card panel.
class SoundCardWindowTest : public ::testing::Test {
protected:
    QWidget mainWindow;
    SoundCardWindow window{&mainWindow};
    // Made with the window, so the spy catches every chosen emission in a test.
    QSignalSpy chosen{&window, &SoundCardWindow::chosen};
    const QStringList inputs{QStringLiteral("Mic"), QStringLiteral("USB In")};
    const QStringList outputs{QStringLiteral("Speakers"), QStringLiteral("USB Out"), QStringLiteral("HDMI")};
};

TEST_F(SoundCardWindowTest, ListsShowTheDevicesAndTheCurrentChoice) {
    // An empty selection means the system chooses: that button is checked and neither list has a
    // current item.
    window.showChoice(inputs, outputs, {});
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.systemChoosesButton().isChecked());
    EXPECT_EQ(window.inputList().count(), 2);
    EXPECT_EQ(window.outputList().itemText(2), QStringLiteral("HDMI"));
    EXPECT_EQ(window.inputList().currentIndex(), -1) << "the system chooses: the lists show nothing";

    // The chosen output moved to another index: shown by its name.
    window.showChoice(inputs, outputs, {{1, "USB In"}, {0, "USB Out"}});
    EXPECT_TRUE(window.userChoosesButton().isChecked());
    EXPECT_EQ(window.inputList().currentText(), QStringLiteral("USB In"));
    EXPECT_EQ(window.outputList().currentText(), QStringLiteral("USB Out"));
    testing::control<QPushButton>(window, "BitBtnOKCarteSon")->click();
    // OK with the same devices emits nothing but still closes the window.
    EXPECT_TRUE(chosen.isEmpty()) << "the same devices again reopen nothing";
    EXPECT_FALSE(window.isVisible());
}

TEST_F(SoundCardWindowTest, OkAppliesOnlyAChangedCompleteChoice) {
    // I choose, but a list is empty (no input device): a beep, the panel stays.
    window.showChoice({}, outputs, {});
    window.userChoosesButton().setChecked(true);
    window.outputList().setCurrentIndex(1);
    const int beeps = beepCount();
    setBeepEnabled(true);
    testing::control<QPushButton>(window, "ButtonCloseCarteSon")->click();
    EXPECT_EQ(beepCount(), beeps + 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(chosen.isEmpty());

    window.showChoice(inputs, outputs, {});
    window.userChoosesButton().setChecked(true);
    window.inputList().setCurrentIndex(1);
    window.outputList().setCurrentIndex(2);
    window.accept();
    ASSERT_EQ(chosen.size(), 1);
    const auto picked = chosen.takeFirst().at(0).value<SoundDeviceSelection>();
    // The emitted selection pairs each list's index with its name.
    EXPECT_EQ(picked, (SoundDeviceSelection{{1, "USB In"}, {2, "HDMI"}}));

    // Back to the system's choice once, then again: the second does nothing.
    window.showChoice(inputs, outputs, picked);
    window.systemChoosesButton().setChecked(true);
    window.accept();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_TRUE(chosen.takeFirst().at(0).value<SoundDeviceSelection>().systemChooses());
    // The system already chooses here, so accepting without a change emits nothing.
    window.showChoice(inputs, outputs, {});
    window.accept();
    EXPECT_TRUE(chosen.isEmpty());
}

}  // namespace
}  // namespace velumi
