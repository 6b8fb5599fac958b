/*
 * Builds the secondary windows, each with the main window as its parent, and lists them for code
 * that walks them in order. Two of them may already exist from mode set-up. Those two are looked
 * up among the main window's children and reused.
 */
#include "app/SecondaryWindows.h"

#include "audio/ui/DriftWindow.h"
#include "audio/ui/DriftPictureWindow.h"
#include "audio/ui/NoiseWindow.h"
#include "audio/ui/PitchWindow.h"
#include "audio/ui/SoundCardWindow.h"
#include "audio/ui/FadingWindow.h"
#include "display/ui/DemoWindow.h"
#include "display/ui/EntrySheetWindow.h"
#include "display/ui/ZoomWindow.h"
#include "games/ui/GamesWindow.h"
#include "games/ui/MemoryPairsWindow.h"
#include "games/ui/MahjongWindow.h"
#include "monitor/ui/AudioFilterWindow.h"
#include "monitor/ui/MonitorInfoWindow.h"
#include "net/ui/InfoWindow.h"
#include "training/ui/InstructorWindow.h"
#include "training/ui/ExamPauseWindow.h"
#include "training/ui/QuizReportWindow.h"
#include "training/ui/ChosenCharactersHelpWindow.h"
#include "transmit/ui/BeaconWindow.h"

namespace velumi {

void SecondaryWindows::createAll(QWidget* mainWindow, Synthesizer& synth, std::function<int()> currentWpm) {
    pitchWindow = new PitchWindow(synth, mainWindow);
    mahjongWindow = new MahjongWindow(mainWindow);
    memoryPairsWindow = new MemoryPairsWindow(mainWindow);
    chosenCharactersHelpWindow = new ChosenCharactersHelpWindow(mainWindow);
    // The beacon's controller made its window with the modes.
    for (QObject* child : mainWindow->children())
        if (auto* made = dynamic_cast<BeaconWindow*>(child)) beaconWindow = made;
    if (!beaconWindow) beaconWindow = new BeaconWindow(mainWindow);
    // The monitoring mode may have made the filter window with its panel.
    for (QObject* child : mainWindow->children())
        if (auto* made = dynamic_cast<AudioFilterWindow*>(child)) audioFilterWindow = made;
    if (!audioFilterWindow) audioFilterWindow = new AudioFilterWindow(mainWindow);
    gamesWindow = new GamesWindow(mainWindow);
    noiseWindow = new NoiseWindow(synth, mainWindow);
    // currentWpm is moved into the fading window, whose fading period follows it.
    fadingWindow = new FadingWindow(synth, std::move(currentWpm), mainWindow);
    instructorWindow = new InstructorWindow(mainWindow);
    demoWindow = new DemoWindow(mainWindow);
    quizReportWindow = new QuizReportWindow(mainWindow);
    // Set right after the quiz report window exists, so code run by the later constructors sees
    // the report as made.
    reportExists = true;
    infoWindow = new InfoWindow(mainWindow);
    examPauseWindow = new ExamPauseWindow(mainWindow);
    entrySheetWindow = new EntrySheetWindow(mainWindow);
    driftWindow = new DriftWindow(synth, mainWindow);
    driftPictureWindow = new DriftPictureWindow(mainWindow);
    monitorInfoWindow = new MonitorInfoWindow(mainWindow);
    zoomWindow = new ZoomWindow(mainWindow);
    // Made last and left out of inCreationOrder, because it is a panel of the main window.
    soundCardWindow = new SoundCardWindow(mainWindow);
}

// Same order as createAll, without the sound-card panel; before createAll runs, every entry is
// nullptr.
std::vector<QWidget*> SecondaryWindows::inCreationOrder() const {
    return {pitchWindow,  mahjongWindow, memoryPairsWindow, chosenCharactersHelpWindow, beaconWindow, audioFilterWindow, gamesWindow,
            noiseWindow, fadingWindow,       instructorWindow,  demoWindow,            quizReportWindow, infoWindow,   examPauseWindow,
            entrySheetWindow, driftWindow,    driftPictureWindow,    monitorInfoWindow,     zoomWindow};
}

}  // namespace velumi
