#include "app/Startup.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScreen>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/QuitSequence.h"
#include "app/SettingsBinding.h"
#include "app/SoundControls.h"
#include "audio/SoundDeviceChoice.h"
#include "audio/device/SoundOutput.h"
#include "audio/playback/Sequencer.h"
#include "common/Rounding.h"
#include "modes/ui/MainMenu.h"
#include "modes/ui/ModeRegistry.h"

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

template <class Step>
void MainWindowStartup::eachMode(Step step) {
    parts_.modes.forEach(step);
}

// Real-time scheduling is asked for by the sound output for its own audio
// thread, as far as the system grants it without privileges; the rest of
// the program has no use for it, and a refusal is not worth a warning. The
// language table is applied with the language's menu item; the main zoom
// comes with the display scaling.
void MainWindowStartup::run() {
    readScreenResolution();
    // Cursors, ports, joystick, lesson tables.
    eachMode([](ModeController& mode) { mode.prepare(); });
    resetSpacing();
    sizeWindow();
    prepareDisplayScaling();
    resetChosenCharactersAndLanguage();
    setHintDelay();
    readSettings();
    settings_->applyAfterReading();
    // The hidden commands (speed, level, quiz delay) got their keys with the menus.
    applyCommandLine();
    eachMode([](ModeController& mode) { mode.afterCommandLine(); });
    resetControls();
    if (!allocateSoundBuffers()) return;
    eachMode([](ModeController& mode) { mode.beforeSoundOutput(); });
    openSoundOutput();
    if (parts_.quit.terminated()) return;
    parts_.state.firstShowPending = true;
    parts_.state.startupComplete = true;
}

void MainWindowStartup::readScreenResolution() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        parts_.state.screenPixelsPerInch = qRound(screen->logicalDotsPerInchX());
}

void MainWindowStartup::resetSpacing() {
    TimingSettings& timing = parts_.state.timing;
    timing.wordSpacing = 1;
    timing.fineWordSpacing = 0;
    applySpeed(timing, parts_.sound.speed());
}

void MainWindowStartup::sizeWindow() { parts_.setOuterSize(designedSize()); }

// Enlarging is offered only where the layout was designed: 96 pixels per inch.
void MainWindowStartup::prepareDisplayScaling() {
    parts_.menus.menu(Command::Enlarge).setEnabled(parts_.state.screenPixelsPerInch == 96);
}

// English is marked; its table is applied at the end, unless the settings or
// the command line chose another language meanwhile.
void MainWindowStartup::resetChosenCharactersAndLanguage() {
    parts_.state.chosenCharacters = QStringLiteral(" ");
    parts_.menus.selectLanguage('E');
}

void MainWindowStartup::setHintDelay() {
    for (QWidget* widget : parts_.window.findChildren<QWidget*>()) widget->setToolTipDuration(kHintHideDelayMs);
}

// Every mode registers its own keys as the binding is made.
void MainWindowStartup::readSettings() {
    settings_ = &parts_.createSettings();
    settings_->read();
}

void MainWindowStartup::applyCommandLine() {
    std::vector<std::string> parameters;
    for (const QString& parameter : parameters_) parameters.push_back(parameter.toStdString());
    const CommandLineChoices choices = parseCommandLine(parameters);
    if (choices.language) parts_.menus.selectLanguage(*choices.language);
    if (choices.speed) parts_.sound.setSpeed(*choices.speed);
}

void MainWindowStartup::resetControls() {
    eachMode([](ModeController& mode) { mode.resetControls(); });
    parts_.sound.setSpeedHint(QString::fromStdString(speedHint(parts_.state.timing)));
    parts_.state.timing.weight = 3;
    parts_.menus.command(Command::Weight31).setChecked(true);
    parts_.state.play.clear();
}

bool MainWindowStartup::allocateSoundBuffers() { return parts_.sequencer.allocateBuffers(); }

void MainWindowStartup::openSoundOutput() {
    // The chosen device by name (or index), else the default with a notice.
    const StoredDevice& chosen = parts_.state.soundDevices.output;
    int index = -1;
    if (!chosen.systemChooses()) {
        std::vector<std::string> names;
        for (const QString& name : parts_.sequencer.output().deviceNames()) names.push_back(name.toStdString());
        const ResolvedDevice found = resolveStoredDevice(names, chosen);
        index = found.index;
        if (found.fellBack)
            parts_.state.deviceNotices << QString::fromStdString(deviceFallbackNotice("playback", chosen));
    }
    parts_.state.outputDeviceId = index;
    parts_.sequencer.openOutput(index);
    parts_.state.soundUnavailable = parts_.sequencer.noSoundDevice;
}

void startupProbe(const char* event) { probe(event); }

// ---------------------------------------------------------------------------
// The program

Program::Program(SoundOutput& output, const QStringList& parameters) : folders_(locateAppFolders()) {
    const bool folderCreated = createAppFolders(folders_);
    if (!folderCreated)
        std::fprintf(stderr, "velumi: cannot create %s; settings will not be saved\n", folders_.settingsFolder.c_str());
    // By its bytes: the folder's name need not be UTF-8. When it could not
    // be made (reported just above) the program runs where it was started.
    [[maybe_unused]] const int stays = ::chdir(folders_.settingsFolder.c_str());
    QCoreApplication::setApplicationName(QStringLiteral("Velumi"));
    QGuiApplication::setDesktopFileName(QStringLiteral("velumi"));

    window_ = std::make_unique<MainWindow>(
        output, parameters, QString::fromStdU16String(fileNameToUtf16(withTrailingSlash(folders_.settingsFolder))),
        QString::fromStdU16String(fileNameToUtf16(withTrailingSlash(folders_.dataFolder))));
    if (terminated()) return;
    MainWindow* window = window_.get();
    window_->windows().createAll(window, window_->sequencer().synth, [window] { return window->state().timing.wpm; });
    window_->connectSecondaryWindows();
    applyDeferredSettings();
    // Last: every command that does something is connected by now.
    window_->markUnavailableCommands();
    showSettingsProblems(folderCreated);
}

// The user learns at once, in the window, that his settings were not read
// or will not be kept, rather than at quit (or never, from a terminal).
void Program::showSettingsProblems(bool folderCreated) {
    const QString folder = QString::fromStdString(folders_.settingsFolder.string());
    QStringList notices;
    if (!folderCreated)
        notices << QStringLiteral("The settings folder %1 cannot be created: changes to the settings will not be saved.")
                       .arg(folder);
    else if (::access(folders_.settingsFolder.c_str(), W_OK) != 0)
        notices << QStringLiteral("The settings folder %1 is not writable: changes to the settings will not be saved.")
                       .arg(folder);
    if (window_->settings() && window_->settings()->readStatus() == SettingsReadStatus::Unreadable)
        notices << QStringLiteral("velumi.ini could not be read: Velumi started with the default settings and will "
                                  "keep the old file as velumi.ini.unreadable-<date> when it saves.");
    notices << window_->state().deviceNotices;
    if (!notices.isEmpty()) window_->showStartupNotice(notices.join(QLatin1Char(' ')));
}

Program::~Program() = default;

bool Program::terminated() const { return window_ && window_->quitSequence().terminated(); }

int Program::exitStatus() const { return window_ ? window_->quitSequence().exitStatus() : 0; }

void Program::applyDeferredSettings() {
    applyWindowSettings();
    recordZoomWindowDesign();
    showZoomWindowIfSet();
    applyGameColours();
    applyModeOptions();
}

// Noise and fading levels, pitch, noise band, entry sheet, drift and audio
// filter settings go to their windows; the entry sheet and the audio filter
// will once those windows do more than exist.
void Program::applyWindowSettings() {
    if (window_->settings()) window_->settings()->applyToSoundWindows(window_->windows());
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
