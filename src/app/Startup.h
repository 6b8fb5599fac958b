#pragma once
// How Velumi starts.
//
// Program start: the program folder becomes the working directory, the main
// window is created (its initialisation runs inside its construction), then
// the secondary windows, then the settings that belong to them are applied.
// At the main window's first show the last mode comes back; at the first
// idle moment the release check may start.
//
// Steps that belong to features not built yet are named functions that do
// nothing; they keep their place in the order.

#include <QSize>
#include <QStringList>

#include <memory>

#include "app/AppFolders.h"

namespace velumi {

class SoundOutput;
class MainWindow;

// The main window's initialisation, in order.
class MainWindowStartup {
public:
    MainWindowStartup(MainWindow& form, QStringList parameters) : form_(form), parameters_(std::move(parameters)) {}
    void run();

    // Outer size of the main window at 100 %: 660/38 and 516/38 times the
    // Morse-key picture (44 x 44 at 96 pixels per inch: 764 x 597).
    static QSize designedSize(QSize keyPicture = {44, 44});

private:
    void raiseProcessPriority();
    void loadCursors();
    void readScreenResolution();
    void buildControlTables();
    void enumerateSerialPorts();
    void enableJoystick();
    void resetSpacing();
    void sizeWindow();
    void prepareDisplayScaling();
    void initialiseLessonTables();
    void resetChosenCharactersAndLanguage();
    void setHintDelay();
    void readSettings();
    void postProcessSettings();
    void applyCommandLine();
    void defaultKidsWindowSize();
    void prepareQuizAndLpt();
    void applyEnglishIfStillSelected();
    void enableSerialKeyer();
    void resetControls();
    bool allocateSoundBuffers();
    void powerKeyer();
    void resetDecoders();
    void openSoundOutput();
    void applyMainZoom();

    MainWindow& form_;
    QStringList parameters_;
};

// The first show of the main window: restores the last mode.
void runFirstShow(MainWindow& form);
// The first idle moment after it: starts the release check when asked for.
void runFirstIdle(MainWindow& form);

// The whole program, from the program folder to the deferred settings.
class Program {
public:
    Program(SoundOutput& output, const QStringList& parameters);
    ~Program();

    MainWindow& mainWindow() { return *form_; }
    // The initialisation already ended the program (a fatal error).
    bool terminated() const;
    int exitStatus() const;

private:
    void applyDeferredSettings();
    void applyWindowSettings();
    void recordZoomWindowDesign();
    void showZoomWindowIfSet();
    void applyGameColours();
    void applyModeOptions();

    AppFolders folders_;
    std::unique_ptr<MainWindow> form_;
};

}  // namespace velumi
