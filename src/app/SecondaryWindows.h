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
class TFormMorseJong;
class TFormMemoryPairs;
class TFormhelpChoixRandom;
class TFormBalise;
class TFormFilter;
class TFormGames;
class NoiseWindow;
class FadingWindow;
class TFormInstructor;
class TFormDemo;
class TFormReport;
class TFormInfo;
class TFormPause;
class TFormSaisie;
class DriftWindow;
class DriftPictureWindow;
class Synthesizer;
class TFormMonitorInfo;
class TFormZoom;

struct SecondaryWindows {
    PitchWindow* FormNote = nullptr;
    TFormMorseJong* FormMorseJong = nullptr;
    TFormMemoryPairs* FormMemoryPairs = nullptr;
    TFormhelpChoixRandom* FormhelpChoixRandom = nullptr;
    TFormBalise* FormBalise = nullptr;
    TFormFilter* FormFilter = nullptr;
    TFormGames* FormGames = nullptr;
    NoiseWindow* FormNoise = nullptr;
    FadingWindow* FormQSB = nullptr;
    TFormInstructor* FormInstructor = nullptr;
    TFormDemo* FormDemo = nullptr;
    TFormReport* FormReport = nullptr;
    TFormInfo* FormInfo = nullptr;
    TFormPause* FormPause = nullptr;
    TFormSaisie* FormSaisie = nullptr;
    DriftWindow* FormDrift = nullptr;
    DriftPictureWindow* FormDriftBMP = nullptr;
    TFormMonitorInfo* FormMonitorInfo = nullptr;
    TFormZoom* FormZoom = nullptr;

    // Code that can run while the windows are being created asks these.
    bool reportExists = false;

    // Creates every window, owned by `mainWindow`, in the program's order.
    // The sound windows set `synth`; the fading period follows `currentWpm`.
    void createAll(QWidget* mainWindow, Synthesizer& synth, std::function<int()> currentWpm);
    // All of them, in creation order.
    std::vector<QWidget*> inCreationOrder() const;
};

}  // namespace velumi
