/*
 * Turns the user's keying into decoded text for the Monitoring mode: a straight key or paddles
 * from mouse clicks on the key picture, the on-screen dot and dash buttons, a joystick, COM status
 * lines or the CTRL key, or else an audio channel's capture. Straight-key edges go to the decoder
 * directly; paddle presses go to the keyed sidetone, which reports queued elements back through
 * SidetoneEvents to the paddle link and decoder. The decoder writes through PanelView, and a
 * single-shot gap timer polls it at each deadline. Source, keyer port, lines, power and options
 * live in members, restored from settings and rechecked on entry.
 */
#include "monitor/ui/MonitoringMode.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QToolButton>

#include <algorithm>

#include "audio/device/SoundCapture.h"
#include "audio/playback/Sequencer.h"
#include "common/ui/Beep.h"
#include "common/ui/MessageDialog.h"
#include "modes/ProgramState.h"
#include "modes/ui/MainMenu.h"
#include "monitor/MonitorText.h"
#include "monitor/device/SdlJoystick.h"
#include "monitor/ui/AudioDecoding.h"
#include "monitor/ui/AudioDecodingPanel.h"
#include "monitor/ui/AudioFilterWindow.h"
#include "monitor/ui/KidsDisplay.h"
#include "monitor/ui/MonitorInfoWindow.h"
#include "monitor/ui/MonitoringPanel.h"
#include "settings/SettingsOwners.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"
#include "transmit/LineBackend.h"
#include "transmit/MonotonicClock.h"
#include "transmit/SerialLineBackend.h"
#include "transmit/StatusLineWatcher.h"
#include "transmit/ui/PortPanel.h"
#include "transmit/ui/TransmitMode.h"

namespace velumi {

namespace {

// One access set for the whole process, read by each MonitoringMode when it is built;
// setInputAccess fills it, and members left empty are completed from InputAccess::system() in the
// constructor.
MonitoringMode::InputAccess& configuredAccess() {
    static MonitoringMode::InputAccess access;
    return access;
}

// Setting words indexed by Source: their order must match the enum, since index() and
// static_cast<Source>(i) convert both ways; the first four are key sources, the last two the audio
// channels.
const char* const kSourceSettings[] = {"SIMPLEKEY", "ELKEYN", "ELKEYR", "CTRLKEY", "LEFT", "RIGHT"};
// Indexed by KeyerPort, as are the frame captions on the next line.
const char* const kKeyerPortSettings[] = {"GAME", "MOUSE", "COM"};
const char* const kKeyerCaptions[] = {"JOYSTICK / CTRL", "MOUSE / CTRL", "COM / CTRL"};
// Indexed by ComStatusLine for the DOTKEYER and DASHKEYER settings.
const char* const kLineSettings[] = {"DSR", "CTS", "DCD"};

const QString kNoJoystick = QStringLiteral("No Joystick !");
const QString kNoComForPort = QStringLiteral("No COM .....");
const QString kNoComForPower = QStringLiteral("No COM !");
const QString kCtrlChosen = QStringLiteral(
    "CAUTION: CTRL is selected for keying!\nIf you want to use the mouse as a Morse-Keyer,\n"
    "please select \"Single key\" or \"Dual key\"");
const QString kChooseMouseUse = QStringLiteral(
    "When using the mouse buttons to send Morse code,\nfirst choose how to use the mouse\n"
    "(single key or dual key)\nthen place the mouse cursor on\n the MORSE KEY image\n"
    "and click the mouse left/right buttons\nas you do with a keyer");

// Source as an array index; it relies on the enum values starting at 0 and following the
// kSourceSettings order.
std::size_t index(MonitoringMode::Source s) { return static_cast<std::size_t>(s); }

// Only the two channel sources map to a capture channel; a key source or no source at all gives
// nullopt, which the panel and channelChosen() treat as no channel.
std::optional<AudioChannel> audioChannelOf(std::optional<MonitoringMode::Source> s) {
    if (s == MonitoringMode::Source::LeftChannel) return AudioChannel::Left;
    if (s == MonitoringMode::Source::RightChannel) return AudioChannel::Right;
    return std::nullopt;
}

// The main window's filter window, made here when the window has none yet
// (the shell's window list takes this one).
AudioFilterWindow& filterWindowOf(QWidget& mainWindow) {
    for (QObject* child : mainWindow.children())
        if (auto* made = dynamic_cast<AudioFilterWindow*>(child)) return *made;
    // The new window is parented to the main window, so a later call finds it through this same
    // search instead of making a second one.
    return *new AudioFilterWindow(&mainWindow);
}

ComStatusLine comLine(StatusLine line) {
    switch (line) {
        case StatusLine::Dsr: return ComStatusLine::Dsr;
        case StatusLine::Cts: return ComStatusLine::Cts;
        case StatusLine::Cd: return ComStatusLine::Cd;
    }
    // A value outside the three enumerators falls to Dsr.
    return ComStatusLine::Dsr;
}

// Key presses of the whole application, before their widgets see them.
class KeyWatcher final : public QObject {
public:
    KeyWatcher(QObject* parent, std::function<bool(QObject*, QEvent*)> take) : QObject(parent), take_(std::move(take)) {}
    // Returning true from take_ swallows the event before the target widget sees it.
    bool eventFilter(QObject* watched, QEvent* event) override { return take_(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> take_;
};

// The program's serial keyer: the status-line watcher's thread posts one
// queued call per change burst; the call drains the watcher's ring here, on
// the GUI thread.
class WatchedStatusLines final : public QObject, public StatusLineFeed {
public:
    WatchedStatusLines(int fd, MonitoringMode::InputAccess::LineChange change) : change_(std::move(change)) {
        // A queued call with this object as its context is dropped if the
        // object is gone by then; the watcher is joined before that anyway.
        watcher_ = std::make_unique<StatusLineWatcher>(fd, [this] {
            // Coalesces bursts: only the first change after a drain posts a call; later ones find
            // the flag already set and are read by the pending drain.
            if (posted_.exchange(true, std::memory_order_acq_rel)) return;
            QMetaObject::invokeMethod(this, [this] { drain(); }, Qt::QueuedConnection);
        });
    }
    // Resetting in the body stops the watcher before any member is destroyed; by declaration order
    // posted_ would otherwise go first while the watcher's callback could still touch it.
    ~WatchedStatusLines() override { watcher_.reset(); }

private:
    void drain() {
        // The flag is cleared before draining, so a change pushed while the loop runs posts a
        // fresh call rather than being left in the ring.
        posted_.store(false, std::memory_order_release);
        // Change times arrive in nanoseconds and are divided by 1000 into microsecond key times,
        // e.g. 2 500 000 ns becomes 2500 µs.
        StatusChange c;
        while (watcher_ && watcher_->nextChange(c)) change_(c.line, c.high, c.atNs / 1000);
    }
    MonitoringMode::InputAccess::LineChange change_;
    std::unique_ptr<StatusLineWatcher> watcher_;
    std::atomic<bool> posted_{false};
};

}  // namespace

// Real devices: a monotonic clock in microseconds, an SDL joystick and, for a serial backend only,
// a status-line watcher on its descriptor; any other LineBackend gives no feed (nullptr).
MonitoringMode::InputAccess MonitoringMode::InputAccess::system() {
    InputAccess access;
    access.clock = [] { return monotonicNowNs() / 1000; };
    access.joystick = [] { return std::make_unique<SdlJoystick>(); };
    access.statusLines = [](LineBackend& port, LineChange change) -> std::unique_ptr<StatusLineFeed> {
        auto* serial = dynamic_cast<SerialLineBackend*>(&port);
        if (!serial) return nullptr;
        return std::make_unique<WatchedStatusLines>(serial->descriptor(), std::move(change));
    };
    return access;
}

// Replaces the process-wide access set that the constructor reads.
void MonitoringMode::setInputAccess(InputAccess access) { configuredAccess() = std::move(access); }

// --- the monitor's widgets as the decoder sees them ------------------------

class MonitoringMode::PanelView final : public MonitorView {
public:
    PanelView(MonitoringPanel& panel, KidsDisplay& kids) : panel_(panel), kids_(kids) {}

    // Appends at the end wherever the user's cursor was, then leaves the cursor there and scrolls
    // to it.
    void insertText(const std::string& text) override {
        QTextCursor cursor = panel_.monitor->textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QString::fromStdString(text));
        panel_.monitor->setTextCursor(cursor);
        panel_.monitor->ensureCursorVisible();
    }
    std::string text() const override { return panel_.monitor->toPlainText().toStdString(); }
    void eraseLastDecoded() override {
        // Rebuilds the whole text through withoutLastDecoded and puts the cursor back at the end
        // so later inserts follow it.
        panel_.monitor->setPlainText(QString::fromStdString(withoutLastDecoded(text())));
        panel_.monitor->moveCursor(QTextCursor::End);
    }
    void appendEcho(const std::string& signs) override {
        std::string line = panel_.echoLine->text().toStdString();
        appendToEchoLine(line, signs);
        // end(false) moves the cursor to the end without selecting; the first echo also hides the
        // children's hint.
        panel_.echoLine->setText(QString::fromStdString(line));
        panel_.echoLine->end(false);
        panel_.kidsHint->hide();
    }
    void replaceEchoTail(std::size_t count, const std::string& signs) override {
        std::string line = panel_.echoLine->text().toStdString();
        // Lets the decoder rewrite the last count signs of the echo line through
        // replaceEchoLineTail.
        replaceEchoLineTail(line, count, signs);
        panel_.echoLine->setText(QString::fromStdString(line));
    }
    void showDebugLine(const std::string& line) override { panel_.debugLine->setText(QString::fromStdString(line)); }
    void warningBeep() override { beep(); }
    void kidsSuccess() override { kids_.success(); }
    void kidsReset() override { kids_.reset(); }

private:
    MonitoringPanel& panel_;
    KidsDisplay& kids_;
};

// What the sidetone and its keyer report, on the GUI thread.
class MonitoringMode::SidetoneEvents final : public KeyedSidetoneListener {
public:
    explicit SidetoneEvents(MonitoringMode& mode) : mode_(mode) {}
    // Paddle elements reach the decoder through the link as the keyer queues them, not when the
    // paddle is pressed.
    void elementQueued(PaddleElement element) override { mode_.link_.elementQueued(element); }
    void keyerIdle(KeyTimeUs heardUs) override {
        // When the keyer runs dry the link learns when the last element was heard, and the gap
        // timer is re-armed from the decoder's new deadline.
        mode_.link_.queueEmpty(heardUs);
        mode_.armGapTimer();
    }
    // Only the key picture follows the heard tone; the time is unused.
    void toneHeard(bool on, KeyTimeUs) override { mode_.panel_->keyPicture->showKeyDown(on); }
    void sidetoneFailed(const char* why) override { MessageDialog::warn(QString::fromUtf8(why)); }

private:
    MonitoringMode& mode_;
};

// --- construction -----------------------------------------------------------

MonitoringMode::MonitoringMode(ModeServices& services, QPlainTextEdit& enterText, TransmitMode& transmit,
                               std::unique_ptr<KeyedSidetone> sidetone, AudioInput audio)
    : services_(services),
      enterText_(enterText),
      transmit_(transmit),
      sidetoneOwned_(std::move(sidetone)),
      sidetone_(*sidetoneOwned_),
      access_(configuredAccess()),
      panel_(new MonitoringPanel(&services.workAreaParent)),
      kids_(new KidsDisplay(*panel_, services.sequencer.oneShots, [this] { return scalePercent(); })),
      view_(std::make_unique<PanelView>(*panel_, *kids_)),
      output_(services.state.table, &services.state.locals, *view_),
      decoder_(output_, *view_),
      link_(decoder_, PaddleTiming::from(services.state.timing)),
      sidetoneEvents_(std::make_unique<SidetoneEvents>(*this)),
      showNotice_(std::move(audio.showNotice)),
      audio_(std::make_unique<AudioDecoding>(audio.capture, output_, *view_)),
      filterWindow_(&filterWindowOf(*services.workAreaParent.window())),
      audioPanel_(new AudioDecodingPanel(*audio_, *filterWindow_, panel_)) {
    // The initialisers depend on each other in order (panel, kids display, view, output, decoder,
    // link), so the members must stay declared in that order; empty access members then fall back
    // to the real devices, so a caller may replace only some of them.
    const InputAccess system = InputAccess::system();
    if (!access_.clock) access_.clock = system.clock;
    if (!access_.joystick) access_.joystick = system.joystick;
    if (!access_.statusLines) access_.statusLines = system.statusLines;
    // Hidden until the shell shows it as the work area; monitoringShown() reads this visibility.
    panel_->hide();
    // The listener is a raw pointer; the destructor clears it before sidetoneEvents_ is destroyed.
    sidetone_.setListener(sidetoneEvents_.get());

    // Audio decoding. Playback stops while capturing (whatever still sounds
    // would be decoded); the device stays open so that a key source's
    // sidetone sounds at once when capture ends.
    panel_->placeAudioControls(audioPanel_);
    audio_->setCloseOutput([this] { services_.sequencer.output().reset(); });
    // Warnings become message boxes; notices go to the callback given with AudioInput and are
    // dropped if none was given.
    connect(audio_.get(), &AudioDecoding::warning, this, [](const QString& text) { MessageDialog::warn(text); });
    connect(audio_.get(), &AudioDecoding::notice, this, [this](const QString& text) {
        if (showNotice_) showNotice_(text);
    });
    // CTRL+arrows anywhere in the main window move the filter while monitoring.
    auto* keys = new KeyWatcher(this, [this](QObject* watched, QEvent* event) {
        // Only key presses on widgets of the panel's own window, while monitoring is shown, reach
        // filterKey; its result decides whether the event is consumed, so other windows and modes
        // keep their arrow keys.
        return event->type() == QEvent::KeyPress && watched->isWidgetType() && monitoringShown() &&
               static_cast<QWidget*>(watched)->window() == panel_->window() &&
               audioPanel_->filterKey(*static_cast<QKeyEvent*>(event));
    });
    // Installed on the application, so it sees events for every widget before they do; being
    // parented to this mode, it goes with it.
    qApp->installEventFilter(keys);

    gapTimer_.setSingleShot(true);
    // Precise timing, because the gap deadline decides when a character ends and a coarse timer
    // could fire late.
    gapTimer_.setTimerType(Qt::PreciseTimer);
    connect(&gapTimer_, &QTimer::timeout, this, [this] { characterGapDue(); });

    // Radio button i stands for Source i, so the panel's button order must match the enum.
    for (std::size_t i = 0; i < panel_->sources.size(); ++i)
        connect(panel_->sources[i], &QRadioButton::clicked, this,
                [this, i] { chooseSource(static_cast<Source>(i)); });
    // Button ids in these groups are the KeyerPort and ComStatusLine values.
    connect(panel_->keyerPortChoice, &QButtonGroup::idClicked, this,
            [this](int id) { chooseKeyerPort(static_cast<KeyerPort>(id)); });
    connect(panel_->dotChoice, &QButtonGroup::idClicked, this,
            [this](int id) { chooseDotLine(static_cast<ComStatusLine>(id)); });
    connect(panel_->dashChoice, &QButtonGroup::idClicked, this,
            [this](int id) { chooseDashLine(static_cast<ComStatusLine>(id)); });
    connect(panel_->powerDtr, &QCheckBox::clicked, this, [this](bool checked) { powerBoxClicked(true, checked); });
    connect(panel_->powerRts, &QCheckBox::clicked, this, [this](bool checked) { powerBoxClicked(false, checked); });
    connect(panel_->pttButton, &QToolButton::clicked, this, [this](bool down) { powerButtonClicked(down); });
    // The transmit panel's keyer power button calls the same handler as the ptt button, and
    // setPowerButtons keeps both checked alike.
    connect(transmit_.panel().keyerPowerButton, &QToolButton::clicked, this,
            [this](bool down) { powerButtonClicked(down); });
    // pressed and released rather than clicked, so the on-screen dot and dash buttons act as held
    // paddles.
    connect(panel_->dashButton, &QPushButton::pressed, this, [this] { tpButton(PaddleElement::Dash, true); });
    connect(panel_->dashButton, &QPushButton::released, this, [this] { tpButton(PaddleElement::Dash, false); });
    connect(panel_->dotButton, &QPushButton::pressed, this, [this] { tpButton(PaddleElement::Dot, true); });
    connect(panel_->dotButton, &QPushButton::released, this, [this] { tpButton(PaddleElement::Dot, false); });
    panel_->keyPicture->buttonChanged = [this](Qt::MouseButton button, bool pressed) {
        keyPictureButton(button, pressed);
    };
    // Leaving the key picture releases all paddles, so none stays held after the cursor moves
    // away.
    panel_->keyPicture->left = [this] { clearPaddles(); };
    connect(panel_->caseButton, &QToolButton::toggled, this, [this](bool lower) { setCase(lower); });
    connect(panel_->clearButton, &QToolButton::clicked, this, [this] { clearMonitor(); });
    // The kids button only triggers the menu action, so menu, button and display change together
    // through setKids.
    connect(panel_->kidsButton, &QToolButton::clicked, this, [this] {
        if (QAction* kids = menuAction("MenuMonKids")) kids->trigger();
    });
    connect(panel_->helpButton, &QToolButton::clicked, this, [this] {
        // The info window is looked up by object name among the main window's children; if none
        // exists the button does nothing, and moreHelp is set again on each click.
        auto* info = panel_->window()->findChild<MonitorInfoWindow*>(QStringLiteral("TFormMonitorInfo"));
        if (!info) return;
        info->moreHelp = [this] { services_.menus.command(Command::Help).trigger(); };
        info->setVisible(!info->isVisible());
    });
    // Typing into the monitor resets the children's game.
    connect(panel_->monitor, &QPlainTextEdit::textChanged, this, [this] {
        // Only typing by the user (focus in the monitor) resets the game; text inserted by the
        // decoder while the focus is elsewhere does not.
        if (panel_->monitor->hasFocus()) view_->kidsReset();
    });

    // The "Enter text" box: the CTRL key, and the children's target word.
    enterText_.installEventFilter(this);
    // The target word follows every edit of the box, including the HELLO that setKids puts there.
    connect(&enterText_, &QPlainTextEdit::textChanged, this,
            [this] { output_.options.kidsTarget = kidsTarget(enterText_.toPlainText().toStdString()); });

    // Menu options.
    struct Option {
        const char* name;
        std::function<void(bool)> apply;
    };
    // Each menu option's toggled signal drives one output or decoder option; an action absent from
    // the menu is skipped.
    const Option options[] = {
        {"MenuMonSpecialAnsi", [this](bool on) { setSpecialOption(true, on); }},
        {"MenuMonSpecialText", [this](bool on) { setSpecialOption(false, on); }},
        {"MenuMonLocalText", [this](bool on) { output_.options.localAsText = on; }},
        {"MenuMonError", [this](bool on) { output_.options.errorCodeActive = on; }},
        {"MenuMonDash", [this](bool on) { decoder_.setUnlimitedDash(on); }},
        {"MenuMonKids", [this](bool on) { setKids(on); }},
    };
    for (const Option& option : options)
        if (QAction* action = menuAction(option.name)) connect(action, &QAction::toggled, this, option.apply);
    // The dash option is read once now, since toggled fires only on later changes.
    if (QAction* dash = menuAction("MenuMonDash")) decoder_.setUnlimitedDash(dash->isChecked());
    // Calibration items 0 to 5, one menu command each.
    for (int item = 0; item <= 5; ++item)
        if (QAction* action = menuAction(QStringLiteral("MenuCalibration%1").arg(item).toLatin1().constData()))
            connect(action, &QAction::triggered, this, [this, item] { chooseCalibration(item); });
    // Clearing from the menu leaves the kids game and the learned speed alone, unlike
    // clearMonitor.
    if (QAction* clear = menuAction("MenuClearMonitoring"))
        connect(clear, &QAction::triggered, this, [this] {
            panel_->monitor->clear();
            panel_->echoLine->clear();
            panel_->kidsHint->hide();
        });
    // The hidden debug line.
    debugCommand_ = new QAction(QStringLiteral("Monitoring debug line"), this);
    debugCommand_->setObjectName(QStringLiteral("MenuMonitorDebug"));
    debugCommand_->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+M")));
    debugCommand_->setShortcutContext(Qt::ApplicationShortcut);
    connect(debugCommand_, &QAction::triggered, this, [this] { panel_->debugLine->show(); });
    // Added to the work-area parent so that the application-wide Ctrl+Alt+M works, although no
    // menu shows the command.
    services_.workAreaParent.addAction(debugCommand_);

    // The transmit mode reports the serial port opening and closing here; the destructor clears
    // this callback first.
    transmit_.serialPortChanging = [this](bool opened) { serialPortChanging(opened); };

    // Starting state: left channel, mouse keyer, both power lines ticked; members are set along
    // with the widgets because setChecked emits no clicked signal.
    selectSourceButton(Source::LeftChannel);
    source_ = Source::LeftChannel;
    showChannel();
    panel_->keyerPortChoice->button(static_cast<int>(KeyerPort::Mouse))->setChecked(true);
    panel_->dotChoice->button(static_cast<int>(dotLine_))->setChecked(true);
    panel_->dashChoice->button(static_cast<int>(dashLine_))->setChecked(true);
    panel_->powerDtr->setChecked(true);
    panel_->powerRts->setChecked(true);
    showKeyerPort();
    view_->kidsReset();
    // Thresholds are computed once now; followSettings later recomputes only when speed, weight or
    // calibration differ from what it last saw.
    decoder_.recomputeThresholds(services_.state.timing.wpm, services_.state.timing.weight);
}

// Callbacks into this object are cut first, then the status feed and joystick are destroyed, then
// the sidetone's listener is cleared, all before the members they refer to are destroyed.
MonitoringMode::~MonitoringMode() {
    transmit_.serialPortChanging = nullptr;
    statusFeed_.reset();
    joystick_.reset();
    sidetone_.setListener(nullptr);
}

QWidget* MonitoringMode::workArea(Mode) const { return panel_; }

QAction* MonitoringMode::menuAction(const char* name) const { return services_.menus.action(QLatin1String(name)); }

// isVisibleTo the parent: counts as shown while it is the visible work area, even when the main
// window itself is hidden.
bool MonitoringMode::monitoringShown() const { return panel_->isVisibleTo(panel_->parentWidget()); }

bool MonitoringMode::dualKey() const {
    return source_ == Source::DualKeyNormal || source_ == Source::DualKeyReverse;
}

// --- entering and leaving ---------------------------------------------------

void MonitoringMode::modeChosen(Mode) {
    if (!services_.sequencer.playQueue.empty()) {
        beep();  // a text still plays: monitoring waits for it
        return;
    }
    // Other modes rest; if this mode is called too, its putToRest returns at once for Monitoring.
    services_.restOtherModes(Mode::Monitoring, *this);
    if (output_.options.kidsTextControl) kids_->enter();
    services_.sequencer.leadingSilencePlayed = false;
    // Zeroing wpmSeen_ makes followSettings recompute unless the speed itself is 0.
    wpmSeen_ = 0;
    followSettings();
    if (powerOn_) applyPowerLines();
    // The joystick is looked for on entry and when chosen; missing hardware falls back to the
    // mouse with a warning.
    if (keyerPort_ == KeyerPort::Joystick) {
        updateKeyDevices();
        if (!joystick_ || !joystick_->present()) fallBackToMouse(kNoJoystick);
    }
    panel_->keyPicture->setOpaque(keyerPort_ == KeyerPort::Mouse);
    // A channel source captures instead of keying: the sidetone stops and capture starts, skipping
    // the key-device setup below.
    if (channelChosen()) {
        if (sidetoneRunning_) sidetone_.stop();
        sidetoneRunning_ = false;
        startAudio();
        return;
    }
    // Key sources: sidetone running, elements left from before discarded, devices for the current
    // port opened, and focus put in the Enter text box where CTRL keys.
    startSidetone();
    decoder_.clearElements();
    updateKeyDevices();
    enterText_.setFocus();
}

void MonitoringMode::putToRest(Mode chosen) {
    if (chosen == Mode::Monitoring) return;
    // Leaving for another mode frees capture, held paddles, sidetone and joystick; the status feed
    // stays, and its changes are ignored while monitoring is hidden.
    stopAudio();
    clearPaddles();
    if (sidetoneRunning_) sidetone_.stop();
    sidetoneRunning_ = false;
    joystick_.reset();
    // Another mode: the children's display goes, and its option with it.
    if (kids_->shown()) setKids(false);
    panel_->kidsHint->hide();
}

bool MonitoringMode::channelChosen() const { return audioChannelOf(source_).has_value(); }

// Capture on the chosen input; a failure shows the error panel and its
// message (AudioDecoding says so).
void MonitoringMode::startAudio() {
    audio_->setInputDevice(services_.state.soundDevices.input);
    // captureOpen records whether the start succeeded, for the sequencer to see.
    services_.sequencer.captureOpen = audio_->start();
    enterText_.setFocus();
}

void MonitoringMode::stopAudio() {
    // Stops when either the capture device or its decoder still counts as open; the sequencer's
    // flag is cleared in any case.
    if (audio_->capture().isOpen() || audio_->decoder().captureOpen()) audio_->stop();
    services_.sequencer.captureOpen = false;
}

// The panel follows the source: a channel (its slider counts), or none.
void MonitoringMode::showChannel() { audioPanel_->chooseChannel(audioChannelOf(source_)); }

// A playback is about to sound: it takes the sound card.
void MonitoringMode::closeCapture() { stopAudio(); }

// A playback ended: monitoring a channel listens again.
void MonitoringMode::finishPlayback() {
    // Restarts only when monitoring is shown, a channel is chosen, capture is not already running
    // and nothing is queued to play.
    if (monitoringShown() && channelChosen() && !audio_->running() && services_.sequencer.playQueue.empty())
        startAudio();
}

void MonitoringMode::startSidetone() {
    if (sidetoneRunning_) return;
    // start() reports success; a failed start leaves sidetoneRunning_ false, so the next key press
    // tries again.
    sidetoneRunning_ = sidetone_.start(PaddleTiming::from(services_.state.timing),
                                       static_cast<int>(services_.sequencer.synth.baseFrequency));
}

void MonitoringMode::prepareQuit() {
    // The timer stops first, so no pending character is decoded during shutdown.
    gapTimer_.stop();
    clearPaddles();
}

void MonitoringMode::releaseForQuit() {
    // The window's own size is written, the kids size kept; the option stays
    // as it is, so that the next start shows the children's display again.
    panel_->kidsHint->hide();
    kids_->leave();
    stopAudio();
    if (sidetoneRunning_) sidetone_.stop();
    sidetoneRunning_ = false;
    statusFeed_.reset();
    joystick_.reset();
}

// The keyer port's devices: the joystick's thread runs while the joystick
// is the keyer port, the status-line watcher while COM is.
void MonitoringMode::updateKeyDevices() {
    if (keyerPort_ == KeyerPort::Joystick) {
        if (!joystick_) {
            // The joystick is made once and kept while the port is Joystick; rescan runs on every
            // call.
            joystick_ = access_.joystick();
            joystick_->setButtonHandler(
                [this](int button, bool pressed, KeyTimeUs at) { joystickButton(button, pressed, at); });
        }
        joystick_->rescan();
    } else {
        joystick_.reset();
    }
    // The feed needs both the COM port chosen and an open serial port; it is made once and dropped
    // as soon as either condition fails.
    if (keyerPort_ == KeyerPort::Com && transmit_.serialLines()) {
        if (!statusFeed_)
            statusFeed_ = access_.statusLines(*transmit_.serialLines(), [this](StatusLine line, bool on, KeyTimeUs at) {
                statusLineChanged(line, on, at);
            });
    } else {
        statusFeed_.reset();
    }
}

void MonitoringMode::serialPortChanging(bool opened) {
    // The power switch stays as the user left it: a port that opens gets
    // the power lines, one that closes lowers its lines itself.
    if (!opened) {
        // A closing port only drops the feed; keyerPort_ stays Com, and updateKeyDevices builds a
        // new feed when a port opens again.
        statusFeed_.reset();
        return;
    }
    if (powerOn_) applyPowerLines();
    updateKeyDevices();
}

// --- the choices ------------------------------------------------------------

void MonitoringMode::selectSourceButton(std::optional<Source> source) {
    for (std::size_t i = 0; i < panel_->sources.size(); ++i)
        panel_->sources[i]->setChecked(source && index(*source) == i);
}

void MonitoringMode::chooseSource(Source source) {
    selectSourceButton(source);
    source_ = source;
    // audioChannel_ keeps the last channel even while a key is chosen, for the MONITOR_CHANNEL
    // setting.
    if (source == Source::LeftChannel || source == Source::RightChannel) audioChannel_ = source;
    clearPaddles();
    if (source == Source::DualKeyNormal || source == Source::DualKeyReverse) transmit_.dualKeyChosen();
    // A channel: its threshold counts and the decoder learns the speed
    // anew. A key: capture ends (Single key forgets the learned speed too).
    if (!channelChosen()) stopAudio();
    if (source == Source::SingleKey) audio_->decoder().forgetEstimates();
    showChannel();
    // Keyed here means SingleKey and the two dual-key sources; CTRL needs no device and channels
    // none, so only these check the port.
    const bool keyed = source <= Source::DualKeyReverse;
    if (keyed && monitoringShown()) {
        if (keyerPort_ == KeyerPort::Joystick && !(joystick_ && joystick_->rescan())) {
            fallBackToMouse(kNoJoystick);
            return;
        }
        if (keyerPort_ == KeyerPort::Com && !transmit_.serialLines()) {
            // The dots grow with the source index: SingleKey gives two, DualKeyNormal three,
            // DualKeyReverse four; only these three sources reach here, so the index stays 0 to 2.
            const char* dots[] = {"No COM ..", "No COM ...", "No COM ...."};
            fallBackToMouse(QLatin1String(dots[index(source)]));
            return;
        }
    }
    // Single key and CTRL start from fresh key times and re-read the speed from the settings.
    if (source == Source::SingleKey || source == Source::CtrlKey) {
        decoder_.resetKeyTimes();
        wpmSeen_ = 0;
        followSettings();
    }
    if (monitoringShown()) {
        if (source == Source::LeftChannel || source == Source::RightChannel) {
            if (sidetoneRunning_) sidetone_.stop();
            sidetoneRunning_ = false;
            if (!audio_->running()) startAudio();
        } else {
            startSidetone();
        }
    }
    enterText_.setFocus();
}

void MonitoringMode::chooseKeyerPort(KeyerPort port) {
    if (port == KeyerPort::Joystick) {
        // Joystick is set before probing because updateKeyDevices opens the device only for that
        // port; on failure fallBackToMouse sets the port back to Mouse.
        keyerPort_ = port;
        updateKeyDevices();
        if (!joystick_ || !joystick_->present()) {
            fallBackToMouse(kNoJoystick);
            return;
        }
    } else if (port == KeyerPort::Com && !transmit_.serialLines()) {
        // COM without an open serial port is refused before keyerPort_ changes.
        fallBackToMouse(kNoComForPort);
        return;
    }
    keyerPort_ = port;
    // Power is only used on COM, so any other port switches it off.
    if (port != KeyerPort::Com) switchPowerOff();
    showKeyerPort();
    updateKeyDevices();
}

// No device for the chosen source: the user is left on the mouse with no
// monitoring choice selected.
void MonitoringMode::fallBackToMouse(const QString& message) {
    // The warning comes first; then source, paddles and power are cleared before the port becomes
    // Mouse, and the rebuilt devices close the joystick and status feed.
    MessageDialog::warn(message);
    selectSourceButton(std::nullopt);
    source_.reset();
    showChannel();
    clearPaddles();
    switchPowerOff();
    keyerPort_ = KeyerPort::Mouse;
    panel_->keyerPortChoice->button(static_cast<int>(KeyerPort::Mouse))->setChecked(true);
    showKeyerPort();
    updateKeyDevices();
    enterText_.setFocus();
}

void MonitoringMode::showKeyerPort() {
    const bool com = keyerPort_ == KeyerPort::Com;
    // Caption by port index; the dot, dash and power controls are usable only for COM.
    panel_->keySourceFrame->setTitle(QLatin1String(kKeyerCaptions[static_cast<int>(keyerPort_)]));
    panel_->dotGroup->setEnabled(com);
    panel_->dashGroup->setEnabled(com);
    panel_->powerDtr->setEnabled(com);
    panel_->powerRts->setEnabled(com);
    panel_->pttButton->setEnabled(com);
    transmit_.panel().keyerPowerButton->setEnabled(com);
    panel_->keyPicture->setOpaque(keyerPort_ == KeyerPort::Mouse);
}

void MonitoringMode::chooseDotLine(ComStatusLine line) {
    dotLine_ = line;
    // dashLineAfterDotChosen decides the dash line that goes with the new dot line; both groups
    // are re-checked since either may differ from what the user clicked.
    dashLine_ = dashLineAfterDotChosen(dotLine_, dashLine_);
    panel_->dotChoice->button(static_cast<int>(dotLine_))->setChecked(true);
    panel_->dashChoice->button(static_cast<int>(dashLine_))->setChecked(true);
}

void MonitoringMode::chooseDashLine(ComStatusLine line) {
    dashLine_ = line;
    dotLine_ = dotLineAfterDashChosen(dashLine_, dotLine_);
    panel_->dashChoice->button(static_cast<int>(dashLine_))->setChecked(true);
    panel_->dotChoice->button(static_cast<int>(dotLine_))->setChecked(true);
}

void MonitoringMode::chooseCalibration(int item) {
    // The stored item is clamped to 0..5; followSettings then picks up the change.
    services_.state.timing.calibrationItem = std::clamp(item, 0, 5);
    if (QAction* action = menuAction(QStringLiteral("MenuCalibration%1").arg(item).toLatin1().constData()))
        action->setChecked(true);
    followSettings();
}

// --- keyer power ----------------------------------------------------------

void MonitoringMode::setPowerButtons(bool down) {
    panel_->pttButton->setChecked(down);
    transmit_.panel().keyerPowerButton->setChecked(down);
}

void MonitoringMode::powerButtonClicked(bool down) {
    if (down)
        switchPowerOn();
    else
        switchPowerOff();
}

void MonitoringMode::switchPowerOn() {
    storedPower_ = false;  // the switch says it from now on
    setPowerButtons(true);
    // Power needs an open port and at least one line ticked; otherwise the buttons go back up and
    // the transmit mode's lines are lowered.
    if (transmit_.serialLines() && powerMask_ != 0) {
        powerOn_ = true;
        applyPowerLines();
        return;
    }
    MessageDialog::warn(kNoComForPower);
    setPowerButtons(false);
    powerOn_ = false;
    transmit_.setKeyerPower(0);
}

void MonitoringMode::switchPowerOff() {
    storedPower_ = false;
    const bool wasOn = powerOn_;
    powerOn_ = false;
    setPowerButtons(false);
    // Lines are lowered when this mode had them up or the transmit mode still reports some set.
    if (wasOn || transmit_.keyerPowerMask() != 0) transmit_.setKeyerPower(0);
}

// One line at least stays ticked: unticking one ticks the other.
void MonitoringMode::powerBoxClicked(bool dtr, bool checked) {
    QCheckBox* other = dtr ? panel_->powerRts : panel_->powerDtr;
    if (!checked) other->setChecked(true);
    // Mask bits: 1 for DTR, 2 for RTS; unticking DTR ticks RTS, giving mask 2.
    powerMask_ = (panel_->powerDtr->isChecked() ? 1 : 0) | (panel_->powerRts->isChecked() ? 2 : 0);
    if (powerOn_) applyPowerLines();
}

void MonitoringMode::applyPowerLines() {
    if (transmit_.serialLines()) transmit_.setKeyerPower(powerMask_);
}

// --- key events -------------------------------------------------------------

void MonitoringMode::followSettings() {
    const TimingSettings& t = services_.state.timing;
    // Recomputes only when speed, weight or calibration changed since last seen; calibration
    // reaches the timing through PaddleTiming::from, which takes the whole settings.
    if (t.wpm == wpmSeen_ && t.weight == weightSeen_ && t.calibrationItem == calibrationSeen_) return;
    wpmSeen_ = t.wpm;
    weightSeen_ = t.weight;
    calibrationSeen_ = t.calibrationItem;
    decoder_.recomputeThresholds(t.wpm, t.weight);
    const PaddleTiming timing = PaddleTiming::from(t);
    // Link and sidetone get the same timing, so the paddle keyer and the decoder agree on element
    // lengths.
    link_.setTiming(timing);
    sidetone_.setTiming(timing);
}

void MonitoringMode::keyPictureButton(Qt::MouseButton button, bool pressed) {
    // The time is taken before any check, as close to the click as possible.
    const KeyTimeUs at = now();
    if (button != Qt::LeftButton && button != Qt::RightButton) return;
    if (keyerPort_ != KeyerPort::Mouse || !monitoringShown()) return;
    if (!source_) return;
    // Presses with CTRL or a channel chosen only warn; the matching releases are ignored quietly,
    // so no box is shown twice.
    if (pressed && source_ == Source::CtrlKey) {
        MessageDialog::warn(kCtrlChosen);
        return;
    }
    if (pressed && (source_ == Source::LeftChannel || source_ == Source::RightChannel)) {
        MessageDialog::warn(kChooseMouseUse);
        return;
    }
    const bool left = button == Qt::LeftButton;
    if (source_ == Source::SingleKey) {
        if (!left) return;
        // mouseKeyDown_ pairs each press with one release, so a repeated press or a stray release
        // is dropped.
        if (pressed && !mouseKeyDown_) {
            mouseKeyDown_ = true;
            straightKeyPress(at);
        } else if (!pressed && mouseKeyDown_) {
            mouseKeyDown_ = false;
            straightKeyRelease(at);
        }
        return;
    }
    if (!dualKey()) return;
    // mousePaddle maps left and right to the paddles, swapped for the reversed dual key.
    const PaddleElement paddle = mousePaddle(left, source_ == Source::DualKeyReverse);
    if (pressed)
        paddlePress(paddle, PaddleInput::Mouse, at);
    else
        paddleRelease(paddle, PaddleInput::Mouse);
}

void MonitoringMode::straightKeyPress(KeyTimeUs at) {
    // Settings and sidetone are checked on each press, so a speed change applies at the next
    // key-down.
    followSettings();
    startSidetone();
    decoder_.keyDown(at);
    sidetone_.keyDown(at);
    transmit_.keyStraightKey(true);
    panel_->keyPicture->showKeyDown(true);
    kids_->showKey(true);
    // The decoder's deadline moves with each edge, so the gap timer is re-armed.
    armGapTimer();
}

void MonitoringMode::straightKeyRelease(KeyTimeUs at) {
    transmit_.keyStraightKey(false);
    decoder_.keyUp(at);
    sidetone_.keyUp(at);
    panel_->keyPicture->showKeyDown(false);
    kids_->showKey(false);
    armGapTimer();
}

void MonitoringMode::paddlePress(PaddleElement paddle, PaddleInput input, KeyTimeUs at) {
    followSettings();
    startSidetone();
    // The link gets only the press time; the element itself arrives later through elementQueued.
    link_.paddlePressed(at);
    sidetone_.paddlePressed(paddle, input, at);
    armGapTimer();
}

void MonitoringMode::paddleRelease(PaddleElement paddle, PaddleInput input) {
    // Releases go only to the sidetone's keyer; keyerIdle re-arms the timer once the keyer runs
    // dry.
    sidetone_.paddleReleased(paddle, input);
}

void MonitoringMode::tpButton(PaddleElement element, bool pressed) {
    // The on-screen buttons key only with a dual key and use the current clock, not an event time.
    if (!dualKey() || !monitoringShown()) return;
    if (pressed) {
        followSettings();
        startSidetone();
        sidetone_.buttonPressed(element, now());
    } else {
        sidetone_.buttonReleased(element);
    }
    armGapTimer();
}

void MonitoringMode::joystickButton(int button, bool pressed, KeyTimeUs at) {
    if (keyerPort_ != KeyerPort::Joystick || !monitoringShown() || !source_) return;
    if (source_ == Source::SingleKey) {
        // In single-key mode only joystick button 1 keys.
        if (button != 1) return;
        if (pressed)
            straightKeyPress(at);
        else
            straightKeyRelease(at);
        return;
    }
    if (!dualKey()) return;
    const PaddleElement paddle = joystickPaddle(button, source_ == Source::DualKeyReverse);
    if (pressed)
        paddlePress(paddle, PaddleInput::Joystick, at);
    else
        paddleRelease(paddle, PaddleInput::Joystick);
}

void MonitoringMode::statusLineChanged(StatusLine line, bool on, KeyTimeUs at) {
    const ComStatusLine which = comLine(line);
    const std::size_t slot = static_cast<std::size_t>(which);
    if (lineHandlerBusy_[slot]) return;  // its handler still runs (a message box): dropped
    if (keyerPort_ != KeyerPort::Com || !monitoringShown()) return;
    // The busy flag is set before any call that may open a modal box, whose event loop could
    // deliver the next change on the same line.
    lineHandlerBusy_[slot] = true;
    // The line label follows the real level even when the line has no role.
    MonitoringPanel::setLineLabel(*panel_->lineLabels[slot], on);
    std::optional<ComLineRole> role;
    // Roles exist only for the three keyed sources; KeySourceChoice takes the same index as
    // Source.
    if (source_ && source_ <= Source::DualKeyReverse)
        role = comLineRole(which, dotLine_, dashLine_, static_cast<KeySourceChoice>(index(*source_)));
    if (role && role->kind == ComLineRole::Kind::StraightKey) {
        if (on)
            straightKeyPress(at);
        else
            straightKeyRelease(at);
    } else if (role) {
        if (on)
            paddlePress(role->paddle, PaddleInput::Com, at);
        else
            paddleRelease(role->paddle, PaddleInput::Com);
    }
    lineHandlerBusy_[slot] = false;
}

void MonitoringMode::clearPaddles() { sidetone_.clearPaddles(); }

// The CTRL key in the "Enter text" box. X11 and Wayland repeat a held key
// (as release/press pairs marked auto-repeat, or as presses): only the
// first real press and the real release count.
bool MonitoringMode::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &enterText_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Control && source_ == Source::CtrlKey && monitoringShown() &&
            !key->isAutoRepeat()) {
            const KeyTimeUs at = now();
            if (event->type() == QEvent::KeyPress) {
                // A press while text still plays is ignored, and ctrlDown_ keeps a second press
                // from keying twice.
                if (!ctrlDown_ && services_.sequencer.playQueue.empty()) {
                    ctrlDown_ = true;
                    straightKeyPress(at);
                }
            } else if (ctrlDown_) {
                ctrlDown_ = false;
                straightKeyRelease(at);
            }
        }
    }
    // Always passes the event on, so CTRL still reaches the box.
    return QObject::eventFilter(watched, event);
}

// --- the character gap ------------------------------------------------------

void MonitoringMode::armGapTimer() {
    const std::optional<KeyTimeUs> due = decoder_.nextDeadline();
    // No pending deadline means nothing to wait for, so the timer stops.
    if (!due) {
        gapTimer_.stop();
        return;
    }
    // Rounded up to whole milliseconds so it never fires early: with kMicrosecondsPerMs at 1000,
    // 2500 µs left gives (2500 + 999) / 1000 = 3 ms; an overdue deadline gives 0.
    const KeyTimeUs left = std::max<KeyTimeUs>(0, *due - now());
    gapTimer_.start(static_cast<int>((left + kMicrosecondsPerMs - 1) / kMicrosecondsPerMs));
}

void MonitoringMode::characterGapDue() {
    // poll may end a character and set a later deadline, so the timer is armed again.
    decoder_.poll(now());
    armGapTimer();
}

// --- display ----------------------------------------------------------------

void MonitoringMode::clearMonitor() {
    // Clears the display and the kids game and forces the speed to be reloaded from the settings.
    panel_->monitor->clear();
    panel_->echoLine->clear();
    view_->kidsReset();
    wpmSeen_ = 0;
    followSettings();
}

void MonitoringMode::setCase(bool lower) {
    output_.options.lowerCase = lower;
    QPlainTextEdit& monitor = *panel_->monitor;
    // The cursor position is kept across the rewrite, clamped to the new length; signals are
    // blocked so the textChanged handler does not run.
    const int position = monitor.textCursor().position();
    const QString text = monitor.toPlainText();
    const QSignalBlocker quiet(monitor);
    monitor.setPlainText(lower ? text.toLower() : text.toUpper());
    QTextCursor cursor = monitor.textCursor();
    cursor.setPosition(std::min(position, static_cast<int>(monitor.toPlainText().size())));
    monitor.setTextCursor(cursor);
}

// The two special-character options exclude each other.
void MonitoringMode::setSpecialOption(bool ansi, bool checked) {
    (ansi ? output_.options.prosignsAsAnsi : output_.options.prosignsAsText) = checked;
    // Unchecking leaves the other option alone; checking one unchecks the other, whose toggled
    // handler then clears its flag.
    if (!checked) return;
    if (QAction* other = menuAction(ansi ? "MenuMonSpecialText" : "MenuMonSpecialAnsi"))
        if (other->isChecked()) other->setChecked(false);
}

void MonitoringMode::setKids(bool on) {
    output_.options.kidsTextControl = on;
    // The menu is set only when it differs, which stops toggled from calling setKids again.
    if (QAction* kids = menuAction("MenuMonKids"); kids && kids->isChecked() != on) kids->setChecked(on);
    panel_->kidsButton->setChecked(on);
    // Turning on while the display already shows, or while monitoring is hidden, only sets the
    // option; modeChosen enters the display later.
    if (on && monitoringShown() && !kids_->shown()) {
        kids_->enter();
        // HELLO becomes the kids target through the box's textChanged handler.
        enterText_.setPlainText(QStringLiteral("HELLO"));
        panel_->kidsHint->show();
    } else if (!on) {
        panel_->kidsHint->hide();
        kids_->leave();
    }
}

// The display scale: the checked Enlarge command (100 % without one).
int MonitoringMode::scalePercent() const {
    // The first checked of 125, 150, 175 and 200 wins.
    for (int percent : {125, 150, 175, 200})
        if (QAction* enlarge = menuAction(QStringLiteral("MenuEnlarge%1").arg(percent).toLatin1().constData());
            enlarge && enlarge->isChecked())
            return percent;
    return 100;
}

// --- settings ---------------------------------------------------------------

void MonitoringMode::ownSettings(SettingsStore& store) {
    audioPanel_->ownSettings(store);
    filterWindow_->ownSettings(store);
    ownText(
        store, "MONITOR_CASE", [this](std::string_view v) { panel_->caseButton->setChecked(v == "LOWER"); },
        [this] { return std::optional<std::string>(panel_->caseButton->isChecked() ? "LOWER" : "UPPER"); });
    store.own(
        "MONITOR_CHANNEL",
        [this](std::string_view value, std::size_t) {
            // Each stored line naming a source applies it, a channel also becoming audioChannel_;
            // with several lines the last recognised one is the source.
            for (std::size_t i = 0; i < std::size(kSourceSettings); ++i)
                if (value == kSourceSettings[i]) {
                    const Source s = static_cast<Source>(i);
                    if (s == Source::LeftChannel || s == Source::RightChannel) audioChannel_ = s;
                    source_ = s;
                    selectSourceButton(s);
                    showChannel();
                }
        },
        [this] {
            // Writes the last channel first, then the key source if one is chosen, so reading back
            // ends on the key source and the channel is remembered either way.
            std::vector<std::string> lines{kSourceSettings[index(audioChannel_)]};
            if (source_ && *source_ <= Source::CtrlKey) lines.emplace_back(kSourceSettings[index(*source_)]);
            return lines;
        });
    ownText(
        store, "KEYER",
        [this](std::string_view v) {
            // Stored only; afterCommandLine decides the port once the serial port may be open.
            for (int i = 0; i < 3; ++i)
                if (v == kKeyerPortSettings[i]) storedKeyerPort_ = static_cast<KeyerPort>(i);
        },
        [this] { return std::optional<std::string>(kKeyerPortSettings[static_cast<int>(keyerPort_)]); });
    auto ownLine = [&store](const char* key, const ComStatusLine* line, std::function<void(ComStatusLine)> choose) {
        ownText(
            store, key,
            [choose](std::string_view v) {
                for (int i = 0; i < 3; ++i)
                    if (v == kLineSettings[i]) choose(static_cast<ComStatusLine>(i));
            },
            [line] { return std::optional<std::string>(kLineSettings[static_cast<int>(*line)]); });
    };
    ownLine("DOTKEYER", &dotLine_, [this](ComStatusLine line) { chooseDotLine(line); });
    ownLine("DASHKEYER", &dashLine_, [this](ComStatusLine line) { chooseDashLine(line); });
    ownText(
        store, "POWERKEYER",
        [this](std::string_view v) {
            // Any other word means both lines, mask 3, written back as DTRRTS.
            powerMask_ = v == "DTR" ? 1 : v == "RTS" ? 2 : 3;
            panel_->powerDtr->setChecked(powerMask_ & 1);
            panel_->powerRts->setChecked(powerMask_ & 2);
        },
        [this]() -> std::optional<std::string> {
            return powerMask_ == 1 ? "DTR" : powerMask_ == 2 ? "RTS" : "DTRRTS";
        });
    // A power switch read as on stays so in the file while no port lets it
    // come on, until the user switches it.
    ownFlag(
        store, "MONPTT", [this](bool on) { storedPower_ = on; },
        [this] { return std::optional<bool>(powerOn_ || storedPower_); });
    // Applied through chooseCalibration, so the value is clamped and its menu command checked.
    ownInteger(
        store, "SPEEDCALVALUE", [this](int item) { chooseCalibration(item); },
        [this] { return std::optional<int>(services_.state.timing.calibrationItem); });
    // WINKID is height,width at 100 % scale; a part that does not parse is 0.
    ownText(
        store, "WINKID",
        [this](std::string_view v) {
            // For example "120,170" gives height 120 and width 170, so QSize(170, 120).
            const auto parts = commaIntegers(v, 2);
            kids_->setKeptSize(QSize(parts[1].value_or(0), parts[0].value_or(0)));
        },
        [this] {
            const QSize kept = kids_->keptSize();
            return std::optional<std::string>(commaIntegersValue(std::vector<int>{kept.height(), kept.width()}));
        });
    ownInteger(
        store, "MONIALPHA", [this](int v) { kids_->setAlphabetPicture(v); },
        [this] { return std::optional<int>(kids_->alphabetPicture()); });
    // Read into storedKids_ and applied in afterCommandLine; written from the live option.
    ownFlag(
        store, "MONTEXT", [this](bool on) { storedKids_ = on; },
        [this] { return std::optional<bool>(output_.options.kidsTextControl); });
    struct MenuFlag {
        const char* key;
        const char* action;
    };
    for (const MenuFlag& flag : {MenuFlag{"MONERROR", "MenuMonError"}, MenuFlag{"MONDASH", "MenuMonDash"},
                                 MenuFlag{"MONCARSPEANSI", "MenuMonSpecialAnsi"},
                                 MenuFlag{"MONCARSPE", "MenuMonSpecialText"},
                                 MenuFlag{"MONCARLOC", "MenuMonLocalText"}}) {
        QAction* action = menuAction(flag.action);
        // A flag whose action is not in the menu is neither read nor written.
        if (!action) continue;
        ownFlag(
            store, flag.key, [action](bool on) { action->setChecked(on); },
            [action] { return std::optional<bool>(action->isChecked()); });
    }
}

// The serial port of COM= is open by now: the keyer port and its power.
void MonitoringMode::afterCommandLine() {
    if (storedKeyerPort_ == KeyerPort::Com && transmit_.serialLines()) {
        keyerPort_ = KeyerPort::Com;
    } else if (storedKeyerPort_ == KeyerPort::Joystick) {
        keyerPort_ = KeyerPort::Joystick;  // looked for when monitoring is entered
    } else {
        keyerPort_ = KeyerPort::Mouse;
    }
    panel_->keyerPortChoice->button(static_cast<int>(keyerPort_))->setChecked(true);
    showKeyerPort();
    // Without an open port the switch stays off, quietly.
    if (storedPower_ && transmit_.serialLines()) switchPowerOn();
    // setKids(true) enters the display only if monitoring is already shown; otherwise modeChosen
    // does it.
    if (storedKids_) setKids(true);
}

}  // namespace velumi
