/*
 * Builds the main window and wires its parts. The constructor sets up the sequencer's host
 * callbacks, then builds the left column, the work areas of the registered modes, the stop
 * control, the mode helpers and the menu connections; only then does it run start-up with the
 * command-line parameters. Choosing a mode shows one work area and hands over to that mode's
 * controller. Stop and Quit share one place, swapped by showStopButton and showQuitButton. Many
 * lambdas capture members such as stopControl_, quit_ and modeChange_ that are created later in
 * the constructor, so the build order matters. A requested outer size is applied in two steps,
 * retried from the move, resize and show events until the window frame is known.
 */
#include "app/MainWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>
#include <QTextCursor>

#include <algorithm>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <random>

#include "app/EditingPanels.h"
#include "app/HelpWindow.h"
#include "app/ModeChange.h"
#include "app/ModeRegistration.h"
#include "app/QuitSequence.h"
#include "app/SettingsBinding.h"
#include "app/SoundControls.h"
#include "app/Startup.h"
#include "app/StopControl.h"
#include "audio/ui/DriftPictureWindow.h"
#include "audio/ui/DriftWindow.h"
#include "audio/ui/FadingWindow.h"
#include "audio/ui/NoiseWindow.h"
#include "audio/ui/PitchWindow.h"
#include "audio/ui/SoundCardWindow.h"
#include "audio/device/ReplaceableSoundCapture.h"
#include "audio/device/SdlSoundCapture.h"
#include "monitor/ui/AudioFilterWindow.h"
#include "morse/ui/SpacingPanel.h"
#include "app/VolumeMixer.h"
#include "common/ui/Beep.h"
#include "common/ui/MessageDialog.h"
#include "common/ui/UpDown.h"
#include "modes/ui/EditingPanelRegistry.h"
#include "modes/ui/ModeChooser.h"
#include "training/lists/ui/ListModes.h"
#include "training/lists/ui/ListPlayback.h"
#include "training/textbox/ui/TextBoxMode.h"
#include "training/textbox/ui/TextBoxPanel.h"
#include "training/lists/ui/AbbreviationListView.h"
#include "training/lists/ui/AlphabetListView.h"
#include "training/lists/ui/QCodeListView.h"
#include "training/textbox/ui/TextTyping.h"

namespace velumi {
namespace {

// The left column keeps this width, so resizing the window changes only the work areas, which get
// the layout's stretch.
constexpr int kLeftColumnWidth = 300;

}  // namespace

// The host gets three callbacks: one shows Stop, one reports the end of playback to the stop
// control, and one ends the program with the fatal status. They reach stopControl_ and quit_, so
// they must not fire before the body has created those.
MainWindow::MainWindow(SoundOutput& output, const QStringList& parameters, const QString& settingsFolder,
                       const QString& dataFolder)
    : host_(state_, modes_,
            {[this] { showStopButton(); }, [this] { stopControl_->endOfPlayback(); },
             [this] { quit_->terminate(QuitSequence::kFatalStatus); }}),
      sequencer_(output, state_.table, host_) {
    setObjectName(QStringLiteral("TForm1"));
    // Touches no device before audio decoding or the sound-card panel asks.
    capture_ = std::make_unique<ReplaceableSoundCapture>(std::make_unique<SdlSoundCapture>());
    sequencer_.synth.rng.reseed(std::random_device{}());  // other noise and fading at every run
    setWindowTitle(QString::fromUtf8(kTitle));
    setWindowIcon(QIcon(QStringLiteral(":/icons/velumi.svg")));
    setMaximumSize(kMaximumSize);
    // The message dialog comes first: the initialisation below may warn.
    messageDialog_ = new MessageDialog(this);
    state_.settingsFolder = settingsFolder;
    state_.dataFolder = dataFolder;
    sequencer_.oneShots.setSoundFolders({settingsFolder.toStdString(), dataFolder.toStdString()});

    // The menus come first because buildLeftColumn hands *menus_ to the mode services.
    menus_ = new MainMenu(*this);
    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    // The left column comes before the work areas: it creates services_, textBox_, workAreaHost_
    // and panels_, which buildWorkAreas and the later steps use.
    layout->addWidget(buildLeftColumn());
    layout->addWidget(buildWorkAreas(), 1);
    setCentralWidget(central);
    // The stop control must exist before connectControls wires Stop to it. The mode helpers need
    // lists_, which buildWorkAreas sets.
    buildPlaybackControl();
    buildModeHelpers();
    connectControls();
    connectMenus();
    connectHiddenCommands();
    // quit_ is created only now; the host's fatal callback and the Quit button both use it.
    // Without a settings binding there is nothing to write and quitting goes on; otherwise the
    // write's result is passed on.
    quit_ = std::make_unique<QuitSequence>(QuitSequence::Parts{
        sequencer_, state_, modes_, [this] { return panels_->closeForQuit(); },
        [this] { stopControl_->stopStandby(); }, [this] { return !settings_ || settings_->write(); }});
    // Alphabet is shown first so that one work area is visible before start-up; firstShow switches
    // to the saved mode later.
    modeCommand(Mode::Alphabet);
    move(kDesignedPosition);

    // Start-up runs last, once every part it reaches through its Parts exists.
    initialise(parameters);
}

MainWindow::~MainWindow() = default;

// The text box, the mode chooser, speed and level, then Stop and Quit, in
// this order: it is the order of the keyboard focus too.
QWidget* MainWindow::buildLeftColumn() {
    // workAreaHost_ and the registry are made here, not in buildWorkAreas, because the mode
    // services below need both.
    textBoxColumn_ = new QWidget(this);
    textBoxColumn_->setFixedWidth(kLeftColumnWidth);
    workAreaHost_ = new QWidget(this);
    workAreaHost_->setObjectName(QStringLiteral("PanelWorkArea"));
    panels_ = new EditingPanelRegistry(this);
    // A request from the registry to stop the quiz acts as a Stop click, and only while a quiz is
    // playing.
    panels_->stopQuiz = [this] {
        if (state_.play.quizPlaying) stopControl_->stopClicked();
    };
    // The services hold lambdas into stopControl_ and modeChange_, which do not exist yet. The
    // modes may call them only after the constructor has built those.
    services_ = std::make_unique<ModeServices>(ModeServices{
        sequencer_, state_, *menus_, [this](Mode mode) -> QAbstractButton& { return *modeChooser_->button(mode); },
        *workAreaHost_, *textBoxColumn_, [this] { showStopButton(); }, [this] { setPlaySourcesEnabled(false); },
        [this] { return stopControl_->continuousReplay(); },
        [this](ModeController& who) { stopControl_->startStandby(who); },
        [this](Mode chosen, const ModeController& asking) { modeChange_->restOtherModes(chosen, asking); },
        *panels_});
    // The text box mode is added before every other mode; buildWorkAreas later passes it to
    // registerModes.
    textBox_ = &modes_.add<TextBoxMode>(*services_);
    modeChooser_ = new ModeChooser(textBoxColumn_);
    soundControls_ = new SoundControls(textBoxColumn_);
    auto* layout = new QVBoxLayout(textBoxColumn_);
    layout->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the text box all of the column's spare height; the rows below keep their
    // natural size.
    layout->addWidget(&textBox_->panel(), 1);
    layout->addWidget(modeChooser_);
    layout->addWidget(soundControls_);
    layout->addWidget(buildStopQuit(textBoxColumn_));
    return textBoxColumn_;
}

// Every other mode, its work area in one place with the others: exactly
// one is visible at a time.
QWidget* MainWindow::buildWorkAreas() {
    // The status callback shows the status bar and the text for 30000 ms, that is 30 seconds.
    lists_ = &velumi::registerModes(modes_, *services_, *textBox_, *capture_, [this](const QString& text) {
        statusBar()->show();
        statusBar()->showMessage(text, 30000);
    });
    // The program ends here when a mode of the chooser has no controller, so the grid below never
    // meets a missing work area.
    if (!modes_.complete()) qFatal("a mode of the Choice group has no controller");
    textBox_->typing().setLists({&lists_->alphabet(), &lists_->qCodes(), &lists_->abbreviations()});
    auto* grid = new QGridLayout(workAreaHost_);
    grid->setContentsMargins(0, 0, 0, 0);
    // Every work area sits in the same cell (0, 0); modeCommand leaves only the chosen one
    // visible.
    for (const ModeInfo& info : modeTable()) grid->addWidget(modes_.workArea(info.mode), 0, 0);
    return workAreaHost_;
}

QWidget* MainWindow::buildStopQuit(QWidget* parent) {
    auto* cell = new QWidget(parent);
    auto* layout = new QGridLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    stopButton_ = new QPushButton(QStringLiteral("Stop"), cell);
    stopButton_->setObjectName(QStringLiteral("ButtonStop"));
    stopButton_->setToolTip(QStringLiteral("to Stop Quiz, random, text or file"));
    quitButton_ = new QPushButton(QStringLiteral("Quit"), cell);
    quitButton_->setObjectName(QStringLiteral("ButtonQuitter"));
    quitButton_->setToolTip(QStringLiteral("to exit Velumi"));
    for (QPushButton* button : {stopButton_, quitButton_}) {
        button->setMinimumHeight(34);
        layout->addWidget(button, 0, 0);  // one place: Stop stands in for Quit while playing
    }
    // Quit is what shows at start; showStopButton swaps the two.
    stopButton_->hide();
    return cell;
}

void MainWindow::buildPlaybackControl() {
    stopControl_ = new StopControl(
        StopControl::Parts{sequencer_, state_, modes_, menus_->command(Command::ContinuousReplay),
                           [this] { return panels_->closeForStop(); },
                           [this] { showQuitButton(); }, [this](bool enabled) { setPlaySourcesEnabled(enabled); }},
        this);
    const std::pair<Command, int> standby[] = {{Command::StandbyNone, 0},
                                               {Command::Standby1s, 1000},
                                               {Command::Standby10s, 10000},
                                               {Command::Standby60s, 60000},
                                               {Command::Standby300s, 300000}};
    // Each standby command passes its delay in milliseconds; Standby10s gives 10000 and
    // StandbyNone gives 0. A structured binding cannot be captured directly before C++20, hence ms
    // = ms.
    for (const auto& [command, ms] : standby) onCommand(command, [this, ms = ms] { stopControl_->chooseStandby(ms); });
}

// The mode change and the panels that edit what the modes play.
void MainWindow::buildModeHelpers() {
    // Both helpers need textBox_, lists_ and panels_, so they come after both columns.
    modeChange_ = std::make_unique<ModeChange>(
        ModeChange::Parts{sequencer_, modes_, *menus_, windows_, textBox_->box()});
    editingPanels_ = new EditingPanels(EditingPanels::Parts{*this, *workAreaHost_, state_, *menus_,
                                                            lists_->alphabet(), textBox_->panel(),
                                                            lists_->playback(), *panels_,
                                                            [this](int topic) { showHelpTopic(topic); },
                                                            [this] { speedOrSpacingChanged(); }});
}

void MainWindow::connectControls() {
    connect(modeChooser_, &ModeChooser::modeChosen, this, &MainWindow::modeCommand);
    connect(modeChooser_, &ModeChooser::helpRequested, this, &MainWindow::showHelpTopic);
    connect(soundControls_, &SoundControls::helpRequested, this, &MainWindow::showHelpTopic);
    connect(soundControls_, &SoundControls::mixerRequested, this, [] { openVolumeMixer(); });
    // applySpeed must come first: randomisePhase reads the new wpm from state_.timing. The hint
    // and spacing panel are refreshed last.
    connect(soundControls_->speedUpDown, &UpDown::changed, this, [this](int wpm) {
        applySpeed(state_.timing, wpm);
        sequencer_.synth.fading.randomisePhase(state_.timing.wpm, sequencer_.synth.rng);
        speedOrSpacingChanged();
    });
    connect(soundControls_->levelUpDown, &UpDown::changed, this,
            [this](int levelDb) { sequencer_.synth.setLevel(levelDb); });
    // pressed and clicked go to separate handlers. stopPressed acts when the button goes down;
    // stopClicked acts when it is released over the button.
    connect(stopButton_, &QPushButton::pressed, stopControl_, &StopControl::stopPressed);
    connect(stopButton_, &QPushButton::clicked, stopControl_, &StopControl::stopClicked);
    connect(quitButton_, &QPushButton::clicked, this, [this] { quit_->quitWithConfirmation(); });
    // Esc closes the open editing panel; else, Stop being the cancel
    // button, it stops, but only while Stop is on screen.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] {
        if (panels_->closeForEscape()) return;
        if (stopButton_->isVisible() && stopButton_->isEnabled()) stopButton_->click();
    });
}

void MainWindow::onCommand(Command command, std::function<void()> handler) {
    // The handler is moved into the lambda, and triggered's bool argument is dropped.
    connect(&menus_->command(command), &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

void MainWindow::connectMenus() {
    onCommand(Command::Quit, [this] { quit_->quitWithoutConfirmation(); });
    onCommand(Command::Help, [this] { helpCommand(); });
    onCommand(Command::Copy, [this] { copy(); });
    onCommand(Command::Paste, [this] { paste(); });
    onCommand(Command::SaveMonitoring, [this] { saveMonitoringText(); });
    onCommand(Command::Schematics, [this] { openSchematics(); });
    connect(&menus_->command(Command::StayOnTop), &QAction::toggled, this, &MainWindow::setStayOnTop);
    connect(&menus_->command(Command::ClickFiltering), &QAction::toggled, this,
            [this](bool on) { sequencer_.clickFiltering = on; });
    // The weight shortens the dot only; it always starts at 3/1.
    for (const auto& [item, weight] :
         {std::pair{Command::Weight31, 3}, std::pair{Command::Weight41, 4}, std::pair{Command::Weight51, 5}})
        onCommand(item, [this, weight = weight] { state_.timing.weight = weight; });
}

void MainWindow::connectHiddenCommands() {
    // The steps come from speedUpStep and speedDownStep applied to the control's current speed,
    // and are set through the sound controls.
    onCommand(Command::SpeedUp, [this] { setSpeed(speedUpStep(soundControls_->speed())); });
    onCommand(Command::SpeedDown, [this] { setSpeed(speedDownStep(soundControls_->speed())); });
    onCommand(Command::VolumeUp, [this] {
        // Volume rises in 3 dB steps only while below 0; -3 goes to 0, and at 0 nothing happens.
        if (soundControls_->level() < 0) setLevel(soundControls_->level() + 3);
    });
    onCommand(Command::VolumeDown, [this] {
        // Volume falls only from -14 upward; -14 goes to -17, while -15 does nothing.
        if (soundControls_->level() >= -14) setLevel(soundControls_->level() - 3);
    });
}

void MainWindow::initialise(const QStringList& parameters) {
    // The startup object is a temporary that runs once. Its factory creates the settings binding
    // only when start-up asks for it, and keeps it in settings_ so quitting can write it.
    MainWindowStartup(MainWindowStartup::Parts{*this, [this](QSize size) { setOuterSize(size); }, state_, sequencer_,
                                               *menus_, *soundControls_, modes_, *quit_,
                                               [this]() -> SettingsBinding& {
                                                   settings_ = new SettingsBinding(SettingsBinding::Parts{
                                                       *this, [this](QSize size) { setOuterSize(size); }, state_,
                                                       *menus_, *soundControls_, sequencer_, *modeChooser_, modes_,
                                                       [this] { editingPanels_->reloadMessages(); }, windows_,
                                                       [this] { editingPanels_->spacingPanel->showTiming(); }});
                                                   return *settings_;
                                               }},
                      parameters)
        .run();
}

// --- modes ---

Mode MainWindow::currentMode() const { return modeChooser_->selected(); }

void MainWindow::modeCommand(Mode mode) {
    // The button is checked only when it is not already, so a call that came from the chooser's
    // own click changes nothing there.
    if (!modeChooser_->button(mode)->isChecked()) modeChooser_->button(mode)->setChecked(true);
    QWidget* shown = workArea(mode);
    // Every work area is shown or hidden in one pass, leaving only the chosen one visible.
    for (const ModeInfo& info : modeTable()) workArea(info.mode)->setVisible(workArea(info.mode) == shown);
    // The on-air lamps go off and the file player shows Play (not Continue)
    // in every mode; the rest of each mode is its own.
    if (ModeController* owner = modes_.owner(mode)) owner->modeChosen(mode);
}

// --- playback ---

void MainWindow::showStopButton() {
    stopButton_->show();
    quitButton_->hide();
}

void MainWindow::showQuitButton() {
    stopButton_->hide();
    quitButton_->show();
}

void MainWindow::setPlaySourcesEnabled(bool enabled) {
    // With false, every mode's sources and every chooser button are disabled, so no mode can be
    // chosen; true enables them all again.
    modes_.forEach([enabled](ModeController& mode) { mode.setSourcesEnabled(enabled); });
    for (const ModeInfo& info : modeTable()) modeChooser_->button(info.mode)->setEnabled(enabled);
}

// --- speed and level ---

void MainWindow::setSpeed(int wpm) { soundControls_->setSpeed(wpm); }

void MainWindow::setLevel(int levelDb) { soundControls_->setLevel(levelDb); }

// --- help ---

void MainWindow::showHelpTopic(int topic) {
    if (!help_) help_ = new HelpWindow(this);  // made at first use: start-up stays quick
    help_->showHelpTopic(topic);
}

// The topic follows the mode on screen.
void MainWindow::helpCommand() { showHelpTopic(helpTopicForMode(currentMode())); }

// --- copy and paste: the text box first, then the visible work area's text ---

void MainWindow::copy() {
    QPlainTextEdit& box = textBox_->box();
    // Only a selection in the text box is copied; otherwise a warning shows, even when another
    // widget holds a selection.
    if (box.textCursor().hasSelection()) {
        box.copy();
        return;
    }
    MessageDialog::warn(QStringLiteral("Nothing to copy! Please select a text."));
}

void MainWindow::paste() {
    QPlainTextEdit& box = textBox_->box();
    // The window's focus widget, not hasFocus(): the open menu holds the focus now.
    if (focusWidget() == &box && !box.isReadOnly()) box.paste();
}

void MainWindow::saveMonitoringText() {
    // Outside Monitoring the command only beeps.
    if (currentMode() != Mode::Monitoring) {
        beep();
        return;
    }
    // The monitor holds no decoded text until decoding exists.
    MessageDialog::warn(QStringLiteral("Nothing to record !"));
}

void MainWindow::openSchematics() {
    const QString picture = state_.settingsFolder + QStringLiteral("pc_tx.bmp");
    // A missing picture opens nothing and shows no message.
    if (QFileInfo::exists(picture)) QDesktopServices::openUrl(QUrl::fromLocalFile(picture));
}

// --- window ---

void MainWindow::placeWindow(QPoint topLeft, QSize outerSize) {
    // The size is applied before the move.
    setOuterSize(outerSize);
    move(topLeft);
}

void MainWindow::setOuterSize(QSize outerSize) {
    // The size is taken to include the frame. It is capped at kMaximumSize, the frame known now
    // (possibly none yet) is subtracted, and the client size asked for is remembered. Asking
    // 800x600 with a 10x30 frame resizes the client to 790x570; fitOuterSize repeats the
    // subtraction once a frame exists.
    requestedOuterSize_ = outerSize.boundedTo(kMaximumSize);
    const QSize frame = frameGeometry().size() - size();
    resize(requestedOuterSize_ - frame);
    requestedClientSize_ = size();
    outerSizePending_ = true;
    fitOuterSize();
}

void MainWindow::fitOuterSize() {
    // Nothing is done until a size is pending and the window is visible; the move, resize and show
    // events call back here.
    if (!outerSizePending_ || !isVisible()) return;
    if (size() != requestedClientSize_) {  // the user was quicker
        outerSizePending_ = false;
        return;
    }
    const QSize frame = frameGeometry().size() - size();
    if (frame.isEmpty()) return;  // no frame (yet)
    // The flag is cleared before resizing, because the resize raises a resize event that comes
    // back here.
    outerSizePending_ = false;
    resize(requestedOuterSize_ - frame);
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    fitOuterSize();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    fitOuterSize();
}

void MainWindow::setStayOnTop(bool on) {
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown) show();  // changing a window flag hides the window
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing the window is the Tools menu's Quit: no question, settings kept.
    event->ignore();
    quit_->quitWithoutConfirmation();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    fitOuterSize();
    // Only the first show after initialisation goes on. The flag is cleared before firstShow, so a
    // show raised meanwhile does not run it twice.
    if (!state_.firstShowPending) return;
    state_.firstShowPending = false;
    firstShow();
    // A zero-delay timer runs firstIdle once control returns to the event loop, after this show
    // has been handled.
    QTimer::singleShot(0, this, [this] { firstIdle(); });
}

// The last mode comes back at the first show, as a click would choose it.
void MainWindow::firstShow() {
    const Mode mode = modeAtFirstShow(state_.lastChoice);
    // Alphabet is already shown from the constructor, so only another mode needs the chooser.
    if (mode != Mode::Alphabet) modeChooser_->choose(mode);
    startupProbe("shown");
}

// Start-up messages go out here rather than from the show event: that comes
// before the window is mapped, and a modal box then stands alone on the
// screen. The release check starts here when "Check for a new release when
// opening VELUMI" is ticked, once the release check exists.
void MainWindow::firstIdle() {
    // Each mode controller is told once that the window has been shown.
    modes_.forEach([](ModeController& controller) { controller.windowShown(); });
    [[maybe_unused]] const bool checkRelease = menus_->command(Command::CheckReleaseAtStart).isChecked();
    startupProbe("idle");
}

}  // namespace velumi

namespace velumi {
namespace {
// QObject keeps receivers() for subclasses; naming it through one gives a
// pointer that works on any object.
struct ReceiversPeek : QAction {
    using QObject::receivers;
};

// Connections to a command's triggered() beyond the one that each menu
// showing it makes for itself.
int commandHandlers(QAction* action) {
    const QList<QObject*> holders = action->associatedObjects();
    const auto menus = std::count_if(holders.begin(), holders.end(), [](QObject* o) { return qobject_cast<QMenu*>(o); });
    // An action shown in one menu with 3 receivers of triggered gives 3 - 1 = 2 handlers.
    return (action->*(&ReceiversPeek::receivers))(SIGNAL(triggered(bool))) - static_cast<int>(menus);
}
}  // namespace

void MainWindow::showStartupNotice(const QString& text) {
    // The notice and its close button go into the status bar. The x hides the whole status bar;
    // the label and button stay inside it.
    auto* notice = new QLabel(text, this);
    notice->setObjectName(QStringLiteral("LabelSettingsNotice"));
    notice->setWordWrap(true);
    notice->setStyleSheet(QStringLiteral("QLabel { color: #8a3b00; }"));
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("ButtonCloseNotice"));
    close->setText(QStringLiteral("x"));
    close->setAutoRaise(true);
    statusBar()->addWidget(notice, 1);
    statusBar()->addPermanentWidget(close);
    statusBar()->show();
    connect(close, &QToolButton::clicked, this, [this] { statusBar()->hide(); });
}

void MainWindow::speedOrSpacingChanged() {
    soundControls_->setSpeedHint(QString::fromStdString(speedHint(state_.timing)));
    // editingPanels_ stays null until buildModeHelpers runs, so a change reported before then
    // updates only the hint.
    if (editingPanels_) editingPanels_->spacingPanel->showTiming();
}

void MainWindow::showToolWindow(QWidget* window) {
    // The first time, beside the text box over the work area, rather than
    // wherever the desktop puts new windows (the screen's corner without a
    // window manager); afterwards where the user left it.
    if (!window->property("velumiPlaced").toBool()) {
        window->adjustSize();
        // With the main window at (100, 50) and 800 wide, the tool window goes to (500, 110).
        window->move(frameGeometry().topLeft() + QPoint(width() / 2, 60));
        // The property marks the window as placed, so later shows keep wherever the user left it.
        window->setProperty("velumiPlaced", true);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void MainWindow::connectSecondaryWindows() {
    onCommand(Command::NoiseSettings, [this] { showToolWindow(windows_.noiseWindow); });
    onCommand(Command::FadingSettings, [this] { showToolWindow(windows_.fadingWindow); });
    onCommand(Command::DriftSettings, [this] { showToolWindow(windows_.driftWindow); });
    onCommand(Command::PitchSettings, [this] { showToolWindow(windows_.pitchWindow); });
    // Only the noise, fading and pitch windows send a topic number; the sound card window's help
    // opens the current mode's help.
    for (ToolWindow* window :
         std::initializer_list<ToolWindow*>{windows_.noiseWindow, windows_.fadingWindow, windows_.pitchWindow})
        connect(window, &ToolWindow::helpRequested, this, &MainWindow::showHelpTopic);
    connect(windows_.driftWindow, &DriftWindow::pictureRequested, this,
            [this] { showToolWindow(windows_.driftPictureWindow); });
    connect(windows_.pitchWindow, &PitchWindow::pitchChanged, windows_.driftWindow, &DriftWindow::followPitch);
    connect(windows_.pitchWindow, &PitchWindow::testRequested, this, &MainWindow::playTestLetter);
    connect(menus_->action(QStringLiteral("MenuSoundCard")), &QAction::triggered, this, &MainWindow::soundCardCommand);
    connect(windows_.soundCardWindow, &SoundCardWindow::chosen, this, &MainWindow::applySoundDevices);
    // The sound card window joins the editing-panel registry, with hiding as its way to close.
    panels_->add(EditingPanel::SoundCard, *windows_.soundCardWindow, [this] { windows_.soundCardWindow->hide(); });
    connect(windows_.soundCardWindow, &SoundCardWindow::helpRequested, this, &MainWindow::helpCommand);
    connect(menus_->action(QStringLiteral("MenuFilter")), &QAction::triggered, this,
            [this] { showToolWindow(windows_.audioFilterWindow); });
    connect(windows_.audioFilterWindow, &AudioFilterWindow::helpRequested, this, &MainWindow::showHelpTopic);
}

// --- sound devices ---

SoundCapture& MainWindow::soundCapture() { return *capture_; }

// capture_ itself never changes; only what it wraps is replaced, so a reference from
// soundCapture() stays on the same object.
void MainWindow::setSoundCapture(std::unique_ptr<SoundCapture> capture) { capture_->replace(std::move(capture)); }

void MainWindow::soundCardCommand() {
    // Refused while a text replays, notes are queued, a file plays or a random series runs.
    if (state_.play.textReplaying || !sequencer_.playQueue.empty() || state_.play.filePlaying ||
        state_.play.randomRunning) {
        MessageDialog::warn(QStringLiteral("Stop playing before changing sound card !"));
        return;
    }
    // The registry is told first, so it can close the other editing panels.
    panels_->opening(EditingPanel::SoundCard);
    windows_.soundCardWindow->showChoice(capture_->deviceNames(), sequencer_.output().deviceNames(),
                                         state_.soundDevices);
}

void MainWindow::applySoundDevices(const SoundDeviceSelection& selection) {
    // Monitoring is left first: the window switches to Alphabet and lets pending events run before
    // the devices change under it.
    if (currentMode() == Mode::Monitoring) {
        modeCommand(Mode::Alphabet);
        QCoreApplication::processEvents();
    }
    state_.soundDevices = selection;
    // Reopen: capture closes (audio decoding opens it again with the new
    // input when it starts), the output reopens on the chosen device.
    sequencer_.captureOpen = false;
    capture_->close();
    std::vector<std::string> names;
    for (const QString& name : sequencer_.output().deviceNames()) names.push_back(name.toStdString());
    // The stored output name is matched against the current device names. The index found goes
    // into outputDeviceId, where -1 stands for the default device.
    const ResolvedDevice output = resolveStoredDevice(names, selection.output);
    state_.outputDeviceId = output.index;
    // The output is reset and closed before reopening on the new index. soundUnavailable then
    // follows whether that open found a device.
    sequencer_.output().reset();
    sequencer_.output().close();
    sequencer_.openOutput(output.index);
    state_.soundUnavailable = sequencer_.noSoundDevice;
}

void MainWindow::playTestLetter() {
    // A test "v" is typed only when nothing is queued; either way the pitch window comes back to
    // the front.
    if (sequencer_.playQueue.empty()) {
        QPlainTextEdit& box = textBox_->box();
        // The cursor goes to the end so the letter lands after the existing text.
        box.moveCursor(QTextCursor::End);
        // As a key typed in the box: queued and started, then shown in it.
        if (!textBox_->typing().typeCharacter(U'v') && !box.isReadOnly()) box.insertPlainText(QStringLiteral("v"));
    }
    showToolWindow(windows_.pitchWindow);
}

void MainWindow::markUnavailableCommands() {
    // Each command that sits in a menu, is not a submenu, option or separator, and has no handler
    // gets one that warns it is not available yet, named by its text without the mnemonic '&'.
    // This must run after every other connection; a command connected later would also warn.
    for (QAction* action : menus_->actions()) {
        if (action->menu() || action->isCheckable() || action->isSeparator()) continue;
        // Hidden key commands of later features stay silent, as keys do.
        const QList<QObject*> holders = action->associatedObjects();
        if (std::none_of(holders.begin(), holders.end(), [](QObject* o) { return qobject_cast<QMenu*>(o); }))
            continue;
        // A command with a handler of its own keeps its behaviour.
        if (commandHandlers(action) > 0) continue;
        const QString name = action->text().remove(QLatin1Char('&'));
        connect(action, &QAction::triggered, this,
                [name] { MessageDialog::warn(QStringLiteral("%1 is not available yet.").arg(name)); });
    }
}

}  // namespace velumi
