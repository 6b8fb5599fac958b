/*
 * Builds and wires the main window: a fixed-width left column (text box, mode chooser, sound
 * controls, a shared Stop/Quit cell) beside a work area where one of seven mode panels shows at a
 * time. The constructor's order carries the rules: the message dialog before anything that may
 * warn, the menus before any command lookup, the widgets before the connections and helpers that
 * hold them, and the first mode choice and start-up run last. Menu commands are found by object
 * name through command() and hooked with onCommand(), while Stop and the end of playback are
 * handed on to StopControl. An outer window size asked for before the frame is known is kept
 * pending and applied once the frame appears.
 */
#include "app/TForm1.h"

#include <QAction>
#include <QMenu>
#include <QTextCursor>

#include <algorithm>
#include <random>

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
#include <QToolButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "app/Beep.h"
#include "app/EditingPanels.h"
#include "app/HelpWindow.h"
#include "app/ListModeChange.h"
#include "app/MainMenu.h"
#include "app/ModeChooser.h"
#include "app/QuitSequence.h"
#include "app/SoundControls.h"
#include "app/Startup.h"
#include "app/TFormDialog.h"
#include "app/UpDown.h"
#include "app/VolumeMixer.h"
#include "audio/StopControl.h"
#include "audio/ui/DriftPictureWindow.h"
#include "audio/ui/DriftWindow.h"
#include "audio/ui/FadingWindow.h"
#include "audio/ui/NoiseWindow.h"
#include "audio/ui/PitchWindow.h"
#include "morse/ui/SpacingPanel.h"
#include "monitor/MonitorGroupBox.h"
#include "training/FilePanel.h"
#include "training/QuizArea.h"
#include "training/RandomGroupBox.h"
#include "training/AbbreviationListView.h"
#include "training/AlphabetListView.h"
#include "training/ListPlayback.h"
#include "training/QCodeListView.h"
#include "training/ReferenceLists.h"
#include "training/TextBoxPanel.h"
#include "training/TextReplay.h"
#include "training/TextTyping.h"

namespace velumi {
namespace {

// Pairs a language's letter with the object name of its checkable menu command; currentLanguage
// and selectLanguage walk this table in order.
struct LanguageItem {
    char letter;
    const char* command;
};
constexpr std::array<LanguageItem, 7> kLanguages{{{'E', "English1"},
                                                   {'F', "Francais1"},
                                                   {'D', "Deutsch1"},
                                                   {'I', "Italiano1"},
                                                   {'P', "Portugues1"},
                                                   {'S', "Espagnol1"},
                                                   {'M', "Magyar1"}}};

// The left column's fixed width in pixels; the work area, added with stretch 1, takes the rest of
// the width.
constexpr int kLeftColumnWidth = 300;

}  // namespace

TForm1::TForm1(SoundOutput& output, const QStringList& parameters, const QString& exeFolder,
               const QString& dataFolder)
    : host_(*this), sequencer(output, state.table, host_) {
    setObjectName(QStringLiteral("TForm1"));
    sequencer.synth.rng.reseed(std::random_device{}());  // other noise and fading at every run
    setWindowTitle(QString::fromUtf8(kTitle));
    setWindowIcon(QIcon(QStringLiteral(":/icons/velumi.svg")));
    setMaximumSize(kMaximumSize);
    // The message dialog comes first: the initialisation below may warn.
    FormDialog = new TFormDialog(this);
    state.exeFolder = exeFolder;
    state.dataFolder = dataFolder;
    quit_ = std::make_unique<QuitSequence>(*this);

    // The menus come before the widgets because buildPlaybackControl and the connect steps look
    // commands up at once through command(), which reads menus.
    menus = new MainMenu(*this);
    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->addWidget(buildLeftColumn());
    layout->addWidget(buildWorkAreas(), 1);
    setCentralWidget(central);
    // Needs the text box and ButtonStop made by buildLeftColumn, so it runs only after the columns
    // are built.
    buildPlaybackControl();
    connectControls();
    connectMenus();
    connectHiddenCommands();
    // ListPlayback takes the chooser, the text box's replay button and the three list views, all
    // of which exist only from here on.
    listPlayback = new ListPlayback(sequencer, *Choice, *textBox->ButtonReplayText, this);
    listPlayback->connectLists(*ListAlphabet, *ListCodeQ, *ListAbreviations);
    typing_->setLists({ListAlphabet, ListCodeQ, ListAbreviations});
    // Until this line editingPanels is not set, which speedOrSpacingChanged checks for before
    // using it.
    editingPanels = new EditingPanels(*this);
    // Made before the first modeCommand so that call reaches its modeChosen; modeCommand skips
    // that step while listModeChange_ is empty.
    listModeChange_ = std::make_unique<ListModeChange>(*this);
    // Alphabet is the starting mode: its chooser button is checked and only its area is shown.
    modeCommand(Mode::Alphabet);
    move(kDesignedPosition);

    // Start-up runs last, on the fully built and connected window.
    MainWindowStartup(*this, parameters).run();
}

TForm1::~TForm1() = default;

QWidget* TForm1::buildLeftColumn() {
    auto* column = new QWidget(this);
    column->setFixedWidth(kLeftColumnWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    textBox = new TextBoxPanel(column);
    Choice = new ModeChooser(column);
    soundControls = new SoundControls(column);
    layout->addWidget(textBox, 1);
    layout->addWidget(Choice);
    layout->addWidget(soundControls);
    layout->addWidget(buildStopQuit(column));
    // The delayed-play tick is read through a callback, so each typed key sees the menu's state at
    // that moment rather than at construction.
    typing_ = new TextTyping({sequencer, state.table, state.shortcuts, state.play, *textBox->Editcaractere,
                              *textBox->ButtonReplayText},
                             [this] { return command(QStringLiteral("MenuDelayedPlay"))->isChecked(); });
    return column;
}

void TForm1::buildPlaybackControl() {
    stopControl = new StopControl(*this);
    TextReplay::Hooks hooks;
    // The hooks let TextReplay ask about continuous replay, lock the play sources and show Stop
    // without holding the window itself.
    hooks.continuousReplay = [this] { return stopControl->continuousReplay(); };
    hooks.lockPlaySources = [this] { setPlaySourcesEnabled(false); };
    hooks.showStopButton = [this] { showStopButton(); };
    textReplay = new TextReplay(*textBox, sequencer, state, std::move(hooks), this);
    connect(textBox->SpeedButtonRAZtext, &QToolButton::clicked, textReplay, &TextReplay::clearText);
    // Button i (counted from 0) plays message i + 1, so messages are numbered from 1.
    for (int i = 0; i < TextBoxPanel::kMessageCount; ++i)
        connect(textBox->ButtonMsg[static_cast<size_t>(i)], &QPushButton::clicked, textReplay,
                [this, i] { textReplay->playMessage(i + 1); });
    // Only the press is connected here; the click goes to ButtonStopClick in connectControls, so
    // Stop reacts on both.
    connect(ButtonStop, &QPushButton::pressed, stopControl, &StopControl::ButtonStopMouseDown);
    // Each standby command carries its pause in milliseconds, 0 meaning no continuous replay;
    // MenuStandby10s, for instance, passes 10000.
    const std::pair<const char*, int> standby[] = {{"MenuNoBoucle", 0},
                                                   {"MenuStanby1s", 1000},
                                                   {"MenuStandby10s", 10000},
                                                   {"MenuStandby60s", 60000},
                                                   {"menuStandby300s", 300000}};
    // A structured binding cannot be captured directly in C++17, hence the init-capture of ms.
    for (const auto& [name, ms] : standby) onCommand(name, [this, ms = ms] { stopControl->chooseStandby(ms); });
}

QWidget* TForm1::buildStopQuit(QWidget* parent) {
    auto* cell = new QWidget(parent);
    auto* layout = new QGridLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    ButtonStop = new QPushButton(QStringLiteral("Stop"), cell);
    ButtonStop->setObjectName(QStringLiteral("ButtonStop"));
    ButtonStop->setToolTip(QStringLiteral("to Stop Quiz, random, text or file"));
    ButtonQuitter = new QPushButton(QStringLiteral("Quit"), cell);
    ButtonQuitter->setObjectName(QStringLiteral("ButtonQuitter"));
    ButtonQuitter->setToolTip(QStringLiteral("to exit Velumi"));
    Button1 = new QPushButton(QStringLiteral("Start"), cell);
    Button1->setObjectName(QStringLiteral("Button1"));
    for (QPushButton* button : {ButtonStop, ButtonQuitter}) {
        button->setMinimumHeight(34);
        // Both buttons share grid cell (0,0); Stop starts hidden, so only Quit shows at rest, and
        // Button1 is made hidden and never placed in the layout.
        layout->addWidget(button, 0, 0);  // one place: Stop stands in for Quit while playing
    }
    ButtonStop->hide();
    Button1->hide();
    return cell;
}

QWidget* TForm1::buildWorkAreas() {
    auto* host = new QWidget(this);
    host->setObjectName(QStringLiteral("PanelWorkArea"));
    // The areas are made in the order of the Mode values, because workArea indexes areas_ by mode
    // minus one.
    ListAlphabet = new AlphabetListView(host);
    // Only the alphabet list is filled here, from the English reference lists together with the
    // local names and the shortcuts.
    ListAlphabet->build(englishReferenceLists(), state.locals, state.shortcuts);
    ListCodeQ = new QCodeListView(host);
    ListAbreviations = new AbbreviationListView(host);
    GroupBoxRandom = new RandomGroupBox(host);
    PanelFile = new FilePanel(host);
    QuizGroupBox = new QuizArea(host);
    GroupBoxMonitor = new MonitorGroupBox(host);
    areas_ = {ListAlphabet, ListCodeQ, ListAbreviations, GroupBoxRandom, PanelFile, QuizGroupBox, GroupBoxMonitor};
    // All areas share one place; exactly one is visible at a time.
    auto* layout = new QGridLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    // Every area goes into cell (0,0); modeCommand then keeps exactly one of them visible.
    for (QWidget* area : areas_) layout->addWidget(area, 0, 0);
    return host;
}

void TForm1::connectControls() {
    connect(Choice, &ModeChooser::modeChosen, this, &TForm1::modeCommand);
    connect(Choice, &ModeChooser::helpRequested, this, &TForm1::HelpContext);
    connect(soundControls, &SoundControls::helpRequested, this, &TForm1::HelpContext);
    connect(soundControls, &SoundControls::mixerRequested, this, [] { openVolumeMixer(); });
    // A speed change sets the timing from the new speed, gives the fading a fresh random phase at
    // that speed, then refreshes the speed hint and the spacing panel.
    connect(soundControls->UpDownVitesse, &UpDown::changed, this, [this](int wpm) {
        applySpeed(state.timing, wpm);
        sequencer.synth.fading.randomisePhase(state.timing.wpm, sequencer.synth.rng);
        speedOrSpacingChanged();
    });
    connect(soundControls->UpDownAmplitude, &UpDown::changed, this,
            [this](int levelDb) { sequencer.synth.setLevel(levelDb); });
    // Button1 starts the sequencer's next item directly, without going through the window.
    connect(Button1, &QPushButton::clicked, &sequencer, &Sequencer::startNext);
    connect(ButtonStop, &QPushButton::clicked, this, &TForm1::ButtonStopClick);
    connect(ButtonQuitter, &QPushButton::clicked, this, [this] { quit_->quitButton(); });
    // The cancel button: Esc stops, but only while Stop is on screen.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] {
        // Esc goes through click(), so it takes the same clicked path as a mouse click on Stop.
        if (ButtonStop->isVisible() && ButtonStop->isEnabled()) ButtonStop->click();
    });
}

void TForm1::onCommand(const char* name, std::function<void()> handler) {
    // The handler is moved into the lambda, which drops triggered()'s checked flag and calls it
    // with no arguments.
    connect(command(QLatin1String(name)), &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

void TForm1::connectMenus() {
    onCommand("MenuQuit", [this] { quit_->quitWithoutConfirmation(); });
    onCommand("MenuHelp", [this] { HelpCommand(); });
    onCommand("MenuCopy", [this] { Copy(); });
    onCommand("MenuPaste", [this] { Paste(); });
    onCommand("MenuSaveMonitoring", [this] { SaveMonitoringText(); });
    onCommand("MenuSchematics", [this] { OpenSchematics(); });
    // These two use toggled() because their handlers need the new tick state, not just the
    // trigger.
    connect(command(QStringLiteral("MenuStayOnTop")), &QAction::toggled, this, &TForm1::setStayOnTop);
    connect(command(QStringLiteral("MenudeleteClick")), &QAction::toggled, this,
            [this](bool on) { sequencer.clickFiltering = on; });
    // The weight shortens the dot only; it always starts at 3/1.
    for (const auto& [name, weight] : {std::pair{"Poids31", 3}, std::pair{"Poids41", 4}, std::pair{"Poids51", 5}})
        onCommand(name, [this, weight = weight] { state.timing.weight = weight; });
}

// The real speed label, the speed's hint and the spacing panel follow the
// speed and the spacing (a speed change may have lowered V).
void TForm1::speedOrSpacingChanged() {
    soundControls->setSpeedHint(QString::fromStdString(speedHint(state.timing)));
    if (editingPanels) editingPanels->PanelEspace->showTiming();
}

void TForm1::showToolWindow(QWidget* window) {
    window->show();
    window->raise();
    // show, raise and activateWindow together bring a tool window that is already open but hidden
    // behind others to the front with the focus.
    window->activateWindow();
}

void TForm1::connectSecondaryWindows() {
    onCommand("MenuNoise", [this] { showToolWindow(windows.FormNoise); });
    onCommand("MenuQSB", [this] { showToolWindow(windows.FormQSB); });
    onCommand("MenuDrift", [this] { showToolWindow(windows.FormDrift); });
    onCommand("MenuNote", [this] { showToolWindow(windows.FormNote); });
    // Help from the noise, QSB and pitch windows goes to HelpContext; the drift window sends a
    // picture request instead, opening the drift picture window.
    for (ToolWindow* window : std::initializer_list<ToolWindow*>{windows.FormNoise, windows.FormQSB, windows.FormNote})
        connect(window, &ToolWindow::helpRequested, this, &TForm1::HelpContext);
    connect(windows.FormDrift, &DriftWindow::pictureRequested, this,
            [this] { showToolWindow(windows.FormDriftBMP); });
    // Pitch changes reach the drift window, and the pitch window's test request plays a test
    // letter.
    connect(windows.FormNote, &PitchWindow::pitchChanged, windows.FormDrift, &DriftWindow::followPitch);
    connect(windows.FormNote, &PitchWindow::testRequested, this, &TForm1::playTestLetter);
}

void TForm1::playTestLetter() {
    // The test letter is typed only when nothing is queued; the pitch window is brought forward in
    // either case.
    if (sequencer.playQueue.empty()) {
        QPlainTextEdit* box = textBox->Editcaractere;
        box->moveCursor(QTextCursor::End);
        // As a key typed in the box: queued and started, then shown in it.
        if (!TypeCharacter(U'v') && !box->isReadOnly()) box->insertPlainText(QStringLiteral("v"));
    }
    showToolWindow(windows.FormNote);
}

namespace {
// QObject keeps receivers() for subclasses; naming it through one gives a
// pointer that works on any object.
struct ReceiversPeek : QAction {
    using QObject::receivers;
};

// Connections to a command's triggered() beyond the one that each menu
// showing it makes for itself.
int commandHandlers(QAction* action) {
    // Example: a command shown in one menu and hooked once by onCommand has two receivers of
    // triggered(bool) and one menu, giving 1; with no handler of its own it gives 0.
    const QList<QObject*> holders = action->associatedObjects();
    const auto menus = std::count_if(holders.begin(), holders.end(), [](QObject* o) { return qobject_cast<QMenu*>(o); });
    // receivers() is protected; the member pointer taken through ReceiversPeek lets it be called
    // on any action from outside, with the old SIGNAL string naming the signal.
    return (action->*(&ReceiversPeek::receivers))(SIGNAL(triggered(bool))) - static_cast<int>(menus);
}
}  // namespace

// Counts handlers at the moment of the call, so it must run after every real handler is connected;
// otherwise working commands would also get the warning.
void TForm1::markUnavailableCommands() {
    for (QAction* action : menus->actions()) {
        // Submenus, checkable commands and separators are never given the warning.
        if (action->menu() || action->isCheckable() || action->isSeparator()) continue;
        // Hidden key commands of later features stay silent, as keys do.
        const QList<QObject*> holders = action->associatedObjects();
        if (std::none_of(holders.begin(), holders.end(), [](QObject* o) { return qobject_cast<QMenu*>(o); }))
            continue;
        if (commandHandlers(action) > 0) continue;
        // The & mnemonic markers are removed so the warning reads the command's plain name.
        const QString name = action->text().remove(QLatin1Char('&'));
        connect(action, &QAction::triggered, this,
                [name] { TFormDialog::warn(QStringLiteral("%1 is not available yet.").arg(name)); });
    }
}

void TForm1::connectHiddenCommands() {
    onCommand("MenuSpeedUp", [this] { setSpeed(speedUpStep(soundControls->speed())); });
    onCommand("MenuSpeedDown", [this] { setSpeed(speedDownStep(soundControls->speed())); });
    onCommand("MenuVolumeUp", [this] {
        // Raises by 3 only while the level is below 0; from -2 it asks for 1, which UpDown's
        // setPosition clamps into its range.
        if (soundControls->level() < 0) setLevel(soundControls->level() + 3);
    });
    onCommand("MenuVolumeDown", [this] {
        // Lowers by 3 only from -14 upward: -14 becomes -17, while at -15 nothing happens.
        if (soundControls->level() >= -14) setLevel(soundControls->level() - 3);
    });
}

QAction* TForm1::command(const QString& name) const { return menus->action(name); }

// --- modes ---

Mode TForm1::currentMode() const { return Choice->selected(); }

// Mode values count from 1: the mode numbered 1 gives areas_[0], the alphabet list.
QWidget* TForm1::workArea(Mode mode) const { return areas_[static_cast<std::size_t>(mode) - 1]; }

void TForm1::modeCommand(Mode mode) {
    // Checks the mode's button only when it is not checked yet, keeping the chooser in step when
    // the mode is set from code.
    if (!Choice->button(mode)->isChecked()) Choice->button(mode)->setChecked(true);
    // Every area is hidden except the chosen mode's.
    for (QWidget* area : areas_) area->setVisible(area == workArea(mode));
    // The on-air lamps go off and the file player shows Play (not Continue)
    // in every mode; the rest of each mode is its own.
    if (listModeChange_) listModeChange_->modeChosen(mode);
}

// --- playback ---

void TForm1::showStopButton() {
    // Stop and Quit share one grid cell, so exactly one of them shows.
    ButtonStop->show();
    ButtonQuitter->hide();
}

void TForm1::showQuitButton() {
    ButtonStop->hide();
    ButtonQuitter->show();
}

void TForm1::EndOfPlayback() { stopControl->EndOfPlayback(); }

void TForm1::ButtonStopClick() { stopControl->ButtonStopClick(); }

void TForm1::setPlaySourcesEnabled(bool enabled) {
    if (enabled) listPlayback->unlockControls();  // forget what a list click had locked
    for (QWidget* area : {static_cast<QWidget*>(ListAlphabet), static_cast<QWidget*>(ListCodeQ),
                          static_cast<QWidget*>(ListAbreviations), static_cast<QWidget*>(QuizGroupBox),
                          static_cast<QWidget*>(GroupBoxMonitor)})
        area->setEnabled(enabled);
    // The chooser's buttons are numbered 1 to kModeCount, matching the Mode values.
    for (int m = 1; m <= kModeCount; ++m) Choice->button(static_cast<Mode>(m))->setEnabled(enabled);
    // The message buttons are locked and released together with the lists, quiz, monitor and mode
    // buttons.
    for (QPushButton* button : textBox->ButtonMsg) button->setEnabled(enabled);
}

bool TForm1::closeOpenEditingPanel() { return editingPanels->closeOpenEditingPanel(); }

bool TForm1::TypeCharacter(char32_t key) { return typing_->TypeCharacter(key); }

// --- speed and level ---

void TForm1::setSpeed(int wpm) { soundControls->UpDownVitesse->setPosition(wpm); }

void TForm1::setLevel(int levelDb) { soundControls->UpDownAmplitude->setPosition(levelDb); }

// --- languages ---

char TForm1::currentLanguage() const {
    // The first checked language command in table order wins; 'E' is returned when none is
    // checked.
    for (const LanguageItem& item : kLanguages)
        if (command(QLatin1String(item.command))->isChecked()) return item.letter;
    return 'E';
}

void TForm1::selectLanguage(char letter) {
    // Checks the command for the given letter; an unknown letter changes nothing.
    for (const LanguageItem& item : kLanguages)
        if (item.letter == letter) command(QLatin1String(item.command))->setChecked(true);
}

// --- help ---

void TForm1::HelpContext(int topic) {
    if (!help_) help_ = new HelpWindow(this);  // made at first use: start-up stays quick
    help_->HelpContext(topic);
}

// The help topic follows the mode now chosen.
void TForm1::HelpCommand() { HelpContext(helpTopicForMode(currentMode())); }

// --- copy and paste: the text box first, then the visible work area's text ---

void TForm1::Copy() {
    QPlainTextEdit* box = textBox->Editcaractere;
    // Copies only a selection in the text box; with none, the user is told to select a text.
    if (box->textCursor().hasSelection()) {
        box->copy();
        return;
    }
    TFormDialog::warn(QStringLiteral("Nothing to copy! Please select a text."));
}

void TForm1::Paste() {
    QPlainTextEdit* box = textBox->Editcaractere;
    // The window's focus widget, not hasFocus(): the open menu holds the focus now.
    if (focusWidget() == box && !box->isReadOnly()) box->paste();
}

void TForm1::SaveMonitoringText() {
    // Outside monitoring mode the command only beeps.
    if (currentMode() != Mode::Monitoring) {
        beep();
        return;
    }
    // The monitor holds no decoded text until decoding exists.
    TFormDialog::warn(QStringLiteral("Nothing to record !"));
}

void TForm1::OpenSchematics() {
    // exeFolder is joined with no separator, so it is expected to end with one.
    const QString picture = state.exeFolder + QStringLiteral("pc_tx.bmp");
    // The picture opens in the desktop's default viewer only when the file exists; otherwise
    // nothing happens.
    if (QFileInfo::exists(picture)) QDesktopServices::openUrl(QUrl::fromLocalFile(picture));
}

// --- window ---

void TForm1::placeWindow(QPoint topLeft, QSize outerSize) {
    // The size is set before the move so the window lands at topLeft with its new size.
    setOuterSize(outerSize);
    move(topLeft);
}

void TForm1::setOuterSize(QSize outerSize) {
    // The request is capped at kMaximumSize; before the first show the frame may measure zero, so
    // the client is sized as if the outer size were the client size and the request is kept
    // pending.
    requestedOuterSize_ = outerSize.boundedTo(kMaximumSize);
    const QSize frame = frameGeometry().size() - size();
    resize(requestedOuterSize_ - frame);
    requestedClientSize_ = size();
    outerSizePending_ = true;
    fitOuterSize();
}

void TForm1::fitOuterSize() {
    // Called on show, move and resize; it acts only while a request is pending and the window is
    // visible.
    if (!outerSizePending_ || !isVisible()) return;
    if (size() != requestedClientSize_) {  // the user was quicker
        outerSizePending_ = false;
        return;
    }
    const QSize frame = frameGeometry().size() - size();
    // QSize::isEmpty is true when either side is zero or less, so a frame missing only one
    // dimension also counts as no frame yet.
    if (frame.isEmpty()) return;  // no frame (yet)
    outerSizePending_ = false;
    // Example: a request of 800x600 with a frame of 16x39 sets the client to 784x561, and the
    // request is cleared so later resizes are left alone.
    resize(requestedOuterSize_ - frame);
}

void TForm1::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    fitOuterSize();
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    fitOuterSize();
}

void TForm1::setStayOnTop(bool on) {
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown) show();  // changing a window flag hides the window
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Closing the window is the Tools menu's Quit: no question, settings kept.
    event->ignore();
    quit_->quitWithoutConfirmation();
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    fitOuterSize();
    // The first-show steps run once, guarded by state.firstShowPending.
    if (!state.firstShowPending) return;
    state.firstShowPending = false;
    runFirstShow(*this);
    // The zero-delay timer runs the first-idle step after this event returns and the events
    // already queued are handled.
    QTimer::singleShot(0, this, [this] { runFirstIdle(*this); });
}

}  // namespace velumi
