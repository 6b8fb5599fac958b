#pragma once
// The secondary windows, created once right after the main window, in a
// fixed order, and kept until the program ends. The message dialog is not
// among them: the main window creates it first of all, so that start-up
// warnings can use it.

#include <QWidget>

#include <functional>
#include <vector>

namespace velumi {

class PitchWindow;
class MahjongWindow;
class MemoryPairsWindow;
class ChosenCharactersHelpWindow;
class BeaconWindow;
class AudioFilterWindow;
class GamesWindow;
class NoiseWindow;
class FadingWindow;
class InstructorWindow;
class DemoWindow;
class QuizReportWindow;
class InfoWindow;
class ExamPauseWindow;
class EntrySheetWindow;
class DriftWindow;
class DriftPictureWindow;
class Synthesizer;
class MonitorInfoWindow;
class ZoomWindow;
class SoundCardWindow;

struct SecondaryWindows {
    PitchWindow* pitchWindow = nullptr;
    MahjongWindow* mahjongWindow = nullptr;
    MemoryPairsWindow* memoryPairsWindow = nullptr;
    ChosenCharactersHelpWindow* chosenCharactersHelpWindow = nullptr;
    BeaconWindow* beaconWindow = nullptr;
    AudioFilterWindow* audioFilterWindow = nullptr;
    GamesWindow* gamesWindow = nullptr;
    NoiseWindow* noiseWindow = nullptr;
    FadingWindow* fadingWindow = nullptr;
    InstructorWindow* instructorWindow = nullptr;
    DemoWindow* demoWindow = nullptr;
    QuizReportWindow* quizReportWindow = nullptr;
    InfoWindow* infoWindow = nullptr;
    ExamPauseWindow* examPauseWindow = nullptr;
    EntrySheetWindow* entrySheetWindow = nullptr;
    DriftWindow* driftWindow = nullptr;
    DriftPictureWindow* driftPictureWindow = nullptr;
    MonitorInfoWindow* monitorInfoWindow = nullptr;
    ZoomWindow* zoomWindow = nullptr;
    // The sound-card panel: a panel of the main window in the classic
    // layout, so not among the windows in creation order.
    SoundCardWindow* soundCardWindow = nullptr;

    // Code that can run while the windows are being created asks these.
    bool reportExists = false;

    // Creates every window, owned by `mainWindow`, in the program's order.
    // The sound windows set `synth`; the fading period follows `currentWpm`.
    void createAll(QWidget* mainWindow, Synthesizer& synth, std::function<int()> currentWpm);
    // All of them, in creation order.
    std::vector<QWidget*> inCreationOrder() const;
};

}  // namespace velumi
