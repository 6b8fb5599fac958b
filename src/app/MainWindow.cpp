#include "app/MainWindow.h"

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

#include "common/ui/Beep.h"
#include "app/EditingPanels.h"
#include "app/HelpWindow.h"
#include "app/ListModeChange.h"
#include "app/MainMenu.h"
#include "modes/ui/ModeChooser.h"
#include "app/QuitSequence.h"
#include "app/SoundControls.h"
#include "app/Startup.h"
#include "common/ui/MessageDialog.h"
#include "common/ui/UpDown.h"
#include "app/VolumeMixer.h"
#include "app/StopControl.h"
#include "audio/ui/DriftPictureWindow.h"
#include "audio/ui/DriftWindow.h"
#include "audio/ui/FadingWindow.h"
#include "audio/ui/NoiseWindow.h"
#include "audio/ui/PitchWindow.h"
#include "morse/ui/SpacingPanel.h"
#include "monitor/ui/MonitorGroupBox.h"
#include "training/ui/FilePanel.h"
#include "training/ui/QuizArea.h"
#include "training/ui/RandomGroupBox.h"
#include "training/ui/AbbreviationListView.h"
#include "training/ui/AlphabetListView.h"
#include "training/ui/ListPlayback.h"
#include "training/ui/QCodeListView.h"
#include "training/ReferenceLists.h"
#include "training/ui/TextBoxPanel.h"
#include "training/ui/TextReplay.h"
#include "training/ui/TextTyping.h"

namespace velumi {
namespace {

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

constexpr int kLeftColumnWidth = 300;

}  // namespace

MainWindow::MainWindow(SoundOutput& output, const QStringList& parameters, const QString& settingsFolder,
               const QString& dataFolder)
    : host_(*this), sequencer(output, state.table, host_) {
    setObjectName(QStringLiteral("MainWindow"));
    sequencer.synth.rng.reseed(std::random_device{}());  // other noise and fading at every run
    setWindowTitle(QString::fromUtf8(kTitle));
    setWindowIcon(QIcon(QStringLiteral(":/icons/velumi.svg")));
    setMaximumSize(kMaximumSize);
    // The message dialog comes first: the initialisation below may warn.
    messageDialog = new MessageDialog(this);
    state.settingsFolder = settingsFolder;
    state.dataFolder = dataFolder;
    quit_ = std::make_unique<QuitSequence>(*this);

    menus = new MainMenu(*this);
    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->addWidget(buildLeftColumn());
    layout->addWidget(buildWorkAreas(), 1);
    setCentralWidget(central);
    buildPlaybackControl();
    connectControls();
    connectMenus();
    connectHiddenCommands();
    listPlayback = new ListPlayback(sequencer, *modeChooser, *textBox->replayTextButton, this);
    listPlayback->connectLists(*alphabetList, *qCodeList, *abbreviationList);
    typing_->setLists({alphabetList, qCodeList, abbreviationList});
    editingPanels = new EditingPanels(*this);
    listModeChange_ = std::make_unique<ListModeChange>(*this);
    modeCommand(Mode::Alphabet);
    move(kDesignedPosition);

    MainWindowStartup(*this, parameters).run();
}

MainWindow::~MainWindow() = default;

QWidget* MainWindow::buildLeftColumn() {
    auto* column = new QWidget(this);
    column->setFixedWidth(kLeftColumnWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    textBox = new TextBoxPanel(column);
    modeChooser = new ModeChooser(column);
    soundControls = new SoundControls(column);
    layout->addWidget(textBox, 1);
    layout->addWidget(modeChooser);
    layout->addWidget(soundControls);
    layout->addWidget(buildStopQuit(column));
    typing_ = new TextTyping({sequencer, state.table, state.shortcuts, state.play, *textBox->textEdit,
                              *textBox->replayTextButton},
                             [this] { return command(QStringLiteral("MenuDelayedPlay"))->isChecked(); });
    return column;
}

void MainWindow::buildPlaybackControl() {
    stopControl = new StopControl(*this);
    TextReplay::Hooks hooks;
    hooks.continuousReplay = [this] { return stopControl->continuousReplay(); };
    hooks.lockPlaySources = [this] { setPlaySourcesEnabled(false); };
    hooks.showStopButton = [this] { showStopButton(); };
    textReplay = new TextReplay(*textBox, sequencer, state, std::move(hooks), this);
    connect(textBox->clearTextButton, &QToolButton::clicked, textReplay, &TextReplay::clearText);
    for (int i = 0; i < TextBoxPanel::kMessageCount; ++i)
        connect(textBox->messageButtons[static_cast<size_t>(i)], &QPushButton::clicked, textReplay,
                [this, i] { textReplay->playMessage(i + 1); });
    connect(stopButton, &QPushButton::pressed, stopControl, &StopControl::stopPressed);
    const std::pair<const char*, int> standby[] = {{"MenuNoBoucle", 0},
                                                   {"MenuStanby1s", 1000},
                                                   {"MenuStandby10s", 10000},
                                                   {"MenuStandby60s", 60000},
                                                   {"menuStandby300s", 300000}};
    for (const auto& [name, ms] : standby) onCommand(name, [this, ms = ms] { stopControl->chooseStandby(ms); });
}

QWidget* MainWindow::buildStopQuit(QWidget* parent) {
    auto* cell = new QWidget(parent);
    auto* layout = new QGridLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    stopButton = new QPushButton(QStringLiteral("Stop"), cell);
    stopButton->setObjectName(QStringLiteral("ButtonStop"));
    stopButton->setToolTip(QStringLiteral("to Stop Quiz, random, text or file"));
    quitButton = new QPushButton(QStringLiteral("Quit"), cell);
    quitButton->setObjectName(QStringLiteral("ButtonQuitter"));
    quitButton->setToolTip(QStringLiteral("to exit Velumi"));
    for (QPushButton* button : {stopButton, quitButton}) {
        button->setMinimumHeight(34);
        layout->addWidget(button, 0, 0);  // one place: Stop stands in for Quit while playing
    }
    stopButton->hide();
    return cell;
}

QWidget* MainWindow::buildWorkAreas() {
    auto* host = new QWidget(this);
    host->setObjectName(QStringLiteral("PanelWorkArea"));
    alphabetList = new AlphabetListView(host);
    alphabetList->build(englishReferenceLists(), state.locals, state.shortcuts);
    qCodeList = new QCodeListView(host);
    abbreviationList = new AbbreviationListView(host);
    randomArea = new RandomGroupBox(host);
    fileArea = new FilePanel(host);
    quizArea = new QuizArea(host);
    monitorArea = new MonitorGroupBox(host);
    areas_ = {alphabetList, qCodeList, abbreviationList, randomArea, fileArea, quizArea, monitorArea};
    // All areas share one place; exactly one is visible at a time.
    auto* layout = new QGridLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* area : areas_) layout->addWidget(area, 0, 0);
    return host;
}

void MainWindow::connectControls() {
    connect(modeChooser, &ModeChooser::modeChosen, this, &MainWindow::modeCommand);
    connect(modeChooser, &ModeChooser::helpRequested, this, &MainWindow::showHelpTopic);
    connect(soundControls, &SoundControls::helpRequested, this, &MainWindow::showHelpTopic);
    connect(soundControls, &SoundControls::mixerRequested, this, [] { openVolumeMixer(); });
    connect(soundControls->speedUpDown, &UpDown::changed, this, [this](int wpm) {
        applySpeed(state.timing, wpm);
        sequencer.synth.fading.randomisePhase(state.timing.wpm, sequencer.synth.rng);
        speedOrSpacingChanged();
    });
    connect(soundControls->levelUpDown, &UpDown::changed, this,
            [this](int levelDb) { sequencer.synth.setLevel(levelDb); });
    connect(stopButton, &QPushButton::clicked, this, &MainWindow::stopClicked);
    connect(quitButton, &QPushButton::clicked, this, [this] { quit_->quitWithConfirmation(); });
    // The cancel button: Esc stops, but only while Stop is on screen.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] {
        if (stopButton->isVisible() && stopButton->isEnabled()) stopButton->click();
    });
}

void MainWindow::onCommand(const char* name, std::function<void()> handler) {
    connect(command(QLatin1String(name)), &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

void MainWindow::connectMenus() {
    onCommand("MenuQuit", [this] { quit_->quitWithoutConfirmation(); });
    onCommand("MenuHelp", [this] { helpCommand(); });
    onCommand("MenuCopy", [this] { Copy(); });
    onCommand("MenuPaste", [this] { Paste(); });
    onCommand("MenuSaveMonitoring", [this] { SaveMonitoringText(); });
    onCommand("MenuSchematics", [this] { OpenSchematics(); });
    connect(command(QStringLiteral("MenuStayOnTop")), &QAction::toggled, this, &MainWindow::setStayOnTop);
    connect(command(QStringLiteral("MenudeleteClick")), &QAction::toggled, this,
            [this](bool on) { sequencer.clickFiltering = on; });
    // The weight shortens the dot only; it always starts at 3/1.
    for (const auto& [name, weight] : {std::pair{"Poids31", 3}, std::pair{"Poids41", 4}, std::pair{"Poids51", 5}})
        onCommand(name, [this, weight = weight] { state.timing.weight = weight; });
}

// The real speed label, the speed's hint and the spacing panel follow the
// speed and the spacing (a speed change may have lowered V).
void MainWindow::speedOrSpacingChanged() {
    soundControls->setSpeedHint(QString::fromStdString(speedHint(state.timing)));
    if (editingPanels) editingPanels->spacingPanel->showTiming();
}

void MainWindow::showToolWindow(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

void MainWindow::connectSecondaryWindows() {
    onCommand("MenuNoise", [this] { showToolWindow(windows.noiseWindow); });
    onCommand("MenuQSB", [this] { showToolWindow(windows.fadingWindow); });
    onCommand("MenuDrift", [this] { showToolWindow(windows.driftWindow); });
    onCommand("MenuNote", [this] { showToolWindow(windows.pitchWindow); });
    for (ToolWindow* window : std::initializer_list<ToolWindow*>{windows.noiseWindow, windows.fadingWindow, windows.pitchWindow})
        connect(window, &ToolWindow::helpRequested, this, &MainWindow::showHelpTopic);
    connect(windows.driftWindow, &DriftWindow::pictureRequested, this,
            [this] { showToolWindow(windows.driftPictureWindow); });
    connect(windows.pitchWindow, &PitchWindow::pitchChanged, windows.driftWindow, &DriftWindow::followPitch);
    connect(windows.pitchWindow, &PitchWindow::testRequested, this, &MainWindow::playTestLetter);
}

void MainWindow::playTestLetter() {
    if (sequencer.playQueue.empty()) {
        QPlainTextEdit* box = textBox->textEdit;
        box->moveCursor(QTextCursor::End);
        // As a key typed in the box: queued and started, then shown in it.
        if (!typeCharacter(U'v') && !box->isReadOnly()) box->insertPlainText(QStringLiteral("v"));
    }
    showToolWindow(windows.pitchWindow);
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
    const QList<QObject*> holders = action->associatedObjects();
    const auto menus = std::count_if(holders.begin(), holders.end(), [](QObject* o) { return qobject_cast<QMenu*>(o); });
    return (action->*(&ReceiversPeek::receivers))(SIGNAL(triggered(bool))) - static_cast<int>(menus);
}
}  // namespace

void MainWindow::markUnavailableCommands() {
    for (QAction* action : menus->actions()) {
        if (action->menu() || action->isCheckable() || action->isSeparator()) continue;
        // Hidden key commands of later features stay silent, as keys do.
        const QList<QObject*> holders = action->associatedObjects();
        if (std::none_of(holders.begin(), holders.end(), [](QObject* o) { return qobject_cast<QMenu*>(o); }))
            continue;
        if (commandHandlers(action) > 0) continue;
        const QString name = action->text().remove(QLatin1Char('&'));
        connect(action, &QAction::triggered, this,
                [name] { MessageDialog::warn(QStringLiteral("%1 is not available yet.").arg(name)); });
    }
}

void MainWindow::connectHiddenCommands() {
    onCommand("MenuSpeedUp", [this] { setSpeed(speedUpStep(soundControls->speed())); });
    onCommand("MenuSpeedDown", [this] { setSpeed(speedDownStep(soundControls->speed())); });
    onCommand("MenuVolumeUp", [this] {
        if (soundControls->level() < 0) setLevel(soundControls->level() + 3);
    });
    onCommand("MenuVolumeDown", [this] {
        if (soundControls->level() >= -14) setLevel(soundControls->level() - 3);
    });
}

QAction* MainWindow::command(const QString& name) const { return menus->action(name); }

// --- modes ---

Mode MainWindow::currentMode() const { return modeChooser->selected(); }

QWidget* MainWindow::workArea(Mode mode) const { return areas_[static_cast<std::size_t>(mode) - 1]; }

void MainWindow::modeCommand(Mode mode) {
    if (!modeChooser->button(mode)->isChecked()) modeChooser->button(mode)->setChecked(true);
    for (QWidget* area : areas_) area->setVisible(area == workArea(mode));
    // The on-air lamps go off and the file player shows Play (not Continue)
    // in every mode; the rest of each mode is its own.
    if (listModeChange_) listModeChange_->modeChosen(mode);
}

// --- playback ---

void MainWindow::showStopButton() {
    stopButton->show();
    quitButton->hide();
}

void MainWindow::showQuitButton() {
    stopButton->hide();
    quitButton->show();
}

void MainWindow::endOfPlayback() { stopControl->endOfPlayback(); }

void MainWindow::stopClicked() { stopControl->stopClicked(); }

void MainWindow::setPlaySourcesEnabled(bool enabled) {
    if (enabled) listPlayback->unlockControls();  // forget what a list click had locked
    for (QWidget* area : {static_cast<QWidget*>(alphabetList), static_cast<QWidget*>(qCodeList),
                          static_cast<QWidget*>(abbreviationList), static_cast<QWidget*>(quizArea),
                          static_cast<QWidget*>(monitorArea)})
        area->setEnabled(enabled);
    for (int m = 1; m <= kModeCount; ++m) modeChooser->button(static_cast<Mode>(m))->setEnabled(enabled);
    for (QPushButton* button : textBox->messageButtons) button->setEnabled(enabled);
}

bool MainWindow::closeOpenEditingPanel() { return editingPanels->closeOpenEditingPanel(); }

bool MainWindow::typeCharacter(char32_t key) { return typing_->typeCharacter(key); }

// --- speed and level ---

void MainWindow::setSpeed(int wpm) { soundControls->speedUpDown->setPosition(wpm); }

void MainWindow::setLevel(int levelDb) { soundControls->levelUpDown->setPosition(levelDb); }

// --- languages ---

char MainWindow::currentLanguage() const {
    for (const LanguageItem& item : kLanguages)
        if (command(QLatin1String(item.command))->isChecked()) return item.letter;
    return 'E';
}

void MainWindow::selectLanguage(char letter) {
    for (const LanguageItem& item : kLanguages)
        if (item.letter == letter) command(QLatin1String(item.command))->setChecked(true);
}

// --- help ---

void MainWindow::showHelpTopic(int topic) {
    if (!help_) help_ = new HelpWindow(this);  // made at first use: start-up stays quick
    help_->showHelpTopic(topic);
}

void MainWindow::helpCommand() { showHelpTopic(helpTopicForMode(currentMode())); }

// --- copy and paste: the text box first, then the visible work area's text ---

void MainWindow::Copy() {
    QPlainTextEdit* box = textBox->textEdit;
    if (box->textCursor().hasSelection()) {
        box->copy();
        return;
    }
    MessageDialog::warn(QStringLiteral("Nothing to copy! Please select a text."));
}

void MainWindow::Paste() {
    QPlainTextEdit* box = textBox->textEdit;
    // The window's focus widget, not hasFocus(): the open menu holds the focus now.
    if (focusWidget() == box && !box->isReadOnly()) box->paste();
}

void MainWindow::SaveMonitoringText() {
    if (currentMode() != Mode::Monitoring) {
        beep();
        return;
    }
    // The monitor holds no decoded text until decoding exists.
    MessageDialog::warn(QStringLiteral("Nothing to record !"));
}

void MainWindow::OpenSchematics() {
    const QString picture = state.settingsFolder + QStringLiteral("pc_tx.bmp");
    if (QFileInfo::exists(picture)) QDesktopServices::openUrl(QUrl::fromLocalFile(picture));
}

// --- window ---

void MainWindow::placeWindow(QPoint topLeft, QSize outerSize) {
    setOuterSize(outerSize);
    move(topLeft);
}

void MainWindow::setOuterSize(QSize outerSize) {
    requestedOuterSize_ = outerSize.boundedTo(kMaximumSize);
    const QSize frame = frameGeometry().size() - size();
    resize(requestedOuterSize_ - frame);
    requestedClientSize_ = size();
    outerSizePending_ = true;
    fitOuterSize();
}

void MainWindow::fitOuterSize() {
    if (!outerSizePending_ || !isVisible()) return;
    if (size() != requestedClientSize_) {  // the user was quicker
        outerSizePending_ = false;
        return;
    }
    const QSize frame = frameGeometry().size() - size();
    if (frame.isEmpty()) return;  // no frame (yet)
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
    if (!state.firstShowPending) return;
    state.firstShowPending = false;
    runFirstShow(*this);
    QTimer::singleShot(0, this, [this] { runFirstIdle(*this); });
}

}  // namespace velumi
