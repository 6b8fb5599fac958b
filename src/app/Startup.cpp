#include "app/Startup.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QScreen>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/MainMenu.h"
#include "modes/ui/ModeChooser.h"
#include "app/QuitSequence.h"
#include "app/SoundControls.h"
#include "app/MainWindow.h"
#include "common/Rounding.h"
#include "app/SettingsBinding.h"
#include "training/ui/AbbreviationListView.h"
#include "training/ui/AlphabetListView.h"
#include "training/ui/QCodeListView.h"

namespace velumi {
namespace {

constexpr int kHintHideDelayMs = 5000;

// VELUMI_STARTUP_PROBE=1 prints when the window is first shown and first
// idle (wall-clock nanoseconds), for the start-up benchmark.
void probe(const char* event) {
    static const bool enabled = qEnvironmentVariable("VELUMI_STARTUP_PROBE") == QLatin1String("1");
    if (!enabled) return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(stderr, "velumi-probe: %s %lld\n", event,
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stderr);
}

}  // namespace

// ---------------------------------------------------------------------------
// The main window's initialisation

QSize MainWindowStartup::designedSize(QSize keyPicture) {
    return {static_cast<int>(roundHalfEven(keyPicture.width() * 660LL, 38)),
            static_cast<int>(roundHalfEven(keyPicture.height() * 516LL, 38))};
}

void MainWindowStartup::run() {
    raiseProcessPriority();
    loadCursors();
    readScreenResolution();
    buildControlTables();
    enumerateSerialPorts();
    enableJoystick();
    resetSpacing();
    sizeWindow();
    prepareDisplayScaling();
    initialiseLessonTables();
    resetChosenCharactersAndLanguage();
    setHintDelay();
    readSettings();
    postProcessSettings();
    // The hidden commands (speed, level, quiz delay) got their keys with the menus.
    applyCommandLine();
    defaultKidsWindowSize();
    prepareQuizAndLpt();
    applyEnglishIfStillSelected();
    enableSerialKeyer();
    resetControls();
    if (!allocateSoundBuffers()) return;
    powerKeyer();
    resetDecoders();
    openSoundOutput();
    if (form_.quitSequence().terminated()) return;
    applyMainZoom();
    form_.state.firstShowPending = true;
    form_.state.startupComplete = true;
}

// Real-time scheduling is asked for by the sound output for its own audio
// thread, as far as the system grants it without privileges; the rest of
// the program has no use for it, and a refusal is not worth a warning.
void MainWindowStartup::raiseProcessPriority() {}

// The mahjong tile pointers and the Morse-key pointer come with the games
// and with monitoring.
void MainWindowStartup::loadCursors() {}

void MainWindowStartup::readScreenResolution() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        form_.state.screenPixelsPerInch = qRound(screen->logicalDotsPerInchX());
}

// The LPT pin and address boxes and the message boxes are indexed by number
// once the port panel and the messages panel exist.
void MainWindowStartup::buildControlTables() {}

// Serial ports are listed by the port discovery.
void MainWindowStartup::enumerateSerialPorts() {}

// The joystick is enabled by the key input sources, which remember whether one answered.
void MainWindowStartup::enableJoystick() {}

void MainWindowStartup::resetSpacing() {
    TimingSettings& timing = form_.state.timing;
    timing.wordSpacing = 1;
    timing.fineWordSpacing = 0;
    applySpeed(timing, form_.soundControls->speed());
}

void MainWindowStartup::sizeWindow() { form_.setOuterSize(designedSize()); }

// Enlarging is offered only where the layout was designed: 96 pixels per inch.
void MainWindowStartup::prepareDisplayScaling() {
    form_.menus->menu(QStringLiteral("MenuEnlarge"))->setEnabled(form_.state.screenPixelsPerInch == 96);
}

// The built-in, progressive and Koch lessons are loaded by the lessons.
void MainWindowStartup::initialiseLessonTables() {}

// English is marked; its table is applied at the end, unless the settings or
// the command line chose another language meanwhile.
void MainWindowStartup::resetChosenCharactersAndLanguage() {
    form_.state.chosenCharacters = QStringLiteral(" ");
    form_.selectLanguage('E');
}

void MainWindowStartup::setHintDelay() {
    for (QWidget* widget : form_.findChildren<QWidget*>()) widget->setToolTipDuration(kHintHideDelayMs);
}

void MainWindowStartup::readSettings() {
    form_.settings = new SettingsBinding(form_);
    form_.settings->read();
}

// The local-character and shortcut rows of the alphabet list and the message
// boxes follow the settings; so will LPT probing, the lesson box, the chosen
// characters and the random character set once they exist.
void MainWindowStartup::postProcessSettings() { form_.settings->applyAfterReading(); }

void MainWindowStartup::applyCommandLine() {
    std::vector<std::string> parameters;
    for (const QString& parameter : parameters_) parameters.push_back(parameter.toStdString());
    const CommandLineChoices choices = parseCommandLine(parameters);
    if (choices.language) form_.selectLanguage(*choices.language);
    if (choices.speed) form_.setSpeed(*choices.speed);
}

// The monitoring text-control mode sizes its window from the main window's.
void MainWindowStartup::defaultKidsWindowSize() {}

// The quiz's equal-occurrence label and the LPT pin output.
void MainWindowStartup::prepareQuizAndLpt() {}

// The language tables apply English here when English is still the choice;
// a language chosen by the settings or the command line applied its own.
void MainWindowStartup::applyEnglishIfStillSelected() {}

// The serial keyer controls depend on the selected serial port.
void MainWindowStartup::enableSerialKeyer() {}

void MainWindowStartup::resetControls() {
    for (QAbstractItemView* list : std::initializer_list<QAbstractItemView*>{
             form_.alphabetList, form_.qCodeList, form_.abbreviationList})
        list->clearSelection();
    form_.soundControls->setSpeedHint(QString::fromStdString(speedHint(form_.state.timing)));
    form_.state.timing.weight = 3;
    form_.command(QStringLiteral("Poids31"))->setChecked(true);
    form_.state.play.clear();
}

bool MainWindowStartup::allocateSoundBuffers() { return form_.sequencer.allocateBuffers(); }

// The keyer power lines are raised by the key input sources.
void MainWindowStartup::powerKeyer() {}

// Decoder thresholds and state, and the WAV format's sanity, belong to the
// decoders and to WAV recording.
void MainWindowStartup::resetDecoders() {}

void MainWindowStartup::openSoundOutput() {
    form_.sequencer.openOutput(form_.state.outputDeviceId);
    form_.state.soundUnavailable = form_.sequencer.noSoundDevice;
}

// MAINZOOM is applied by the display scaling.
void MainWindowStartup::applyMainZoom() {}

// ---------------------------------------------------------------------------
// First show and first idle moment

void runFirstShow(MainWindow& form) {
    const Mode mode = modeAtFirstShow(form.state.lastChoice);
    if (mode != Mode::Alphabet) form.modeChooser->choose(mode);
    probe("shown");
}

void runFirstIdle(MainWindow& form) {
    // The release check starts here when "Check for a new release when
    // opening VELUMI" is ticked, once the release check exists.
    [[maybe_unused]] const bool checkRelease = form.command(QStringLiteral("MenuVerStart"))->isChecked();
    probe("idle");
}

// ---------------------------------------------------------------------------
// The program

Program::Program(SoundOutput& output, const QStringList& parameters) : folders_(locateAppFolders()) {
    if (!createAppFolders(folders_))
        std::fprintf(stderr, "velumi: cannot create %s; settings will not be saved\n", folders_.settingsFolder.c_str());
    QDir::setCurrent(QString::fromStdString(folders_.settingsFolder.string()));
    QCoreApplication::setApplicationName(QStringLiteral("Velumi"));
    QGuiApplication::setDesktopFileName(QStringLiteral("velumi"));

    form_ = std::make_unique<MainWindow>(output, parameters, QString::fromStdString(withTrailingSlash(folders_.settingsFolder)),
                                     QString::fromStdString(withTrailingSlash(folders_.dataFolder)));
    if (terminated()) return;
    MainWindow* form = form_.get();
    form_->windows.createAll(form, form_->sequencer.synth, [form] { return form->state.timing.wpm; });
    form_->connectSecondaryWindows();
    applyDeferredSettings();
    // Last: every command that does something is connected by now.
    form_->markUnavailableCommands();
}

Program::~Program() = default;

bool Program::terminated() const { return form_ && form_->quitSequence().terminated(); }

int Program::exitStatus() const { return form_ ? form_->quitSequence().exitStatus() : 0; }

void Program::applyDeferredSettings() {
    applyWindowSettings();
    recordZoomWindowDesign();
    showZoomWindowIfSet();
    applyGameColours();
    applyModeOptions();
}

// Noise and fading levels, pitch, noise band and drift go to their windows;
// the entry sheet and the audio filter settings will once those windows do
// more than exist.
void Program::applyWindowSettings() {
    if (form_->settings) form_->settings->applyToSoundWindows(form_->windows);
}

// The zoom window's designed sizes, for its resizing rule.
void Program::recordZoomWindowDesign() {}

// ZOOM=1 shows the zoom window through its menu command.
void Program::showZoomWindowIfSet() {}

// JONGCOLOR and PAIRSCOLOR, and each game's custom colour entry.
void Program::applyGameColours() {}

// Examination variant, file options, the monitoring text-control mode and
// the message dialog's "Do not show this warning anymore" box.
void Program::applyModeOptions() {}

}  // namespace velumi
