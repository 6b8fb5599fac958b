#pragma once
// How Velumi starts.
//
// Program start: the program folder becomes the working directory, the main
// window is created (its initialisation runs inside its construction), then
// the secondary windows, then the settings that belong to them are applied.
// At the main window's first show the last mode comes back; at the first
// idle moment the release check may start.
//
// The modes' own steps are their controllers' (ModeController): the
// initialisation calls each step on every controller at its place.

#include <QSize>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

#include "app/AppFolders.h"

namespace velumi {

class MainMenu;
class MainWindow;
class ModeRegistry;
class QuitSequence;
class Sequencer;
class SettingsBinding;
class SoundControls;
class SoundOutput;
struct MainState;

// The main window's initialisation, in order.
class MainWindowStartup {
public:
    struct Parts {
        QWidget& window;  // its controls get the hint delay
        std::function<void(QSize outerSize)> setOuterSize;
        MainState& state;
        Sequencer& sequencer;
        MainMenu& menus;
        SoundControls& sound;
        const ModeRegistry& modes;
        const QuitSequence& quit;
        // Makes the settings binding (its owners registered) at the settings step.
        std::function<SettingsBinding&()> createSettings;
    };

    MainWindowStartup(Parts parts, QStringList parameters)
        : parts_(std::move(parts)), parameters_(std::move(parameters)) {}
    void run();

    // Outer size of the main window at 100 %: 660/38 and 516/38 times the
    // Morse-key picture (44 x 44 at 96 pixels per inch: 764 x 597).
    static QSize designedSize(QSize keyPicture = {44, 44});

private:
    void readScreenResolution();
    void resetSpacing();
    void sizeWindow();
    void prepareDisplayScaling();
    void resetChosenCharactersAndLanguage();
    void setHintDelay();
    void readSettings();
    void applyCommandLine();
    void resetControls();
    bool allocateSoundBuffers();
    void openSoundOutput();
    template <class Step>
    void eachMode(Step step);

    Parts parts_;
    SettingsBinding* settings_ = nullptr;
    QStringList parameters_;
};

// Probe points of the start-up benchmark (VELUMI_STARTUP_PROBE=1).
void startupProbe(const char* event);

// The whole program, from the program folder to the deferred settings.
class Program {
public:
    Program(SoundOutput& output, const QStringList& parameters);
    ~Program();

    MainWindow& mainWindow() { return *window_; }
    // The initialisation already ended the program (a fatal error).
    bool terminated() const;
    int exitStatus() const;

private:
    void applyDeferredSettings();
    void showSettingsProblems(bool folderCreated);
    void applyWindowSettings();
    void recordZoomWindowDesign();
    void showZoomWindowIfSet();
    void applyGameColours();
    void applyModeOptions();

    AppFolders folders_;
    std::unique_ptr<MainWindow> window_;
};

}  // namespace velumi
