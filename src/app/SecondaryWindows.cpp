#include "app/SecondaryWindows.h"

#include "audio/ui/DriftPictureWindow.h"
#include "audio/ui/DriftWindow.h"
#include "audio/ui/FadingWindow.h"
#include "audio/ui/NoiseWindow.h"
#include "audio/ui/PitchWindow.h"
#include "display/TFormDemo.h"
#include "display/TFormSaisie.h"
#include "display/TFormZoom.h"
#include "games/TFormGames.h"
#include "games/TFormMemoryPairs.h"
#include "games/TFormMorseJong.h"
#include "monitor/TFormFilter.h"
#include "monitor/TFormMonitorInfo.h"
#include "net/TFormInfo.h"
#include "training/TFormInstructor.h"
#include "training/TFormPause.h"
#include "training/TFormReport.h"
#include "training/TFormhelpChoixRandom.h"
#include "transmit/TFormBalise.h"

namespace velumi {

void SecondaryWindows::createAll(QWidget* mainWindow, Synthesizer& synth, std::function<int()> currentWpm) {
    FormNote = new PitchWindow(synth, mainWindow);
    FormMorseJong = new TFormMorseJong(mainWindow);
    FormMemoryPairs = new TFormMemoryPairs(mainWindow);
    FormhelpChoixRandom = new TFormhelpChoixRandom(mainWindow);
    FormBalise = new TFormBalise(mainWindow);
    FormFilter = new TFormFilter(mainWindow);
    FormGames = new TFormGames(mainWindow);
    FormNoise = new NoiseWindow(synth, mainWindow);
    FormQSB = new FadingWindow(synth, std::move(currentWpm), mainWindow);
    FormInstructor = new TFormInstructor(mainWindow);
    FormDemo = new TFormDemo(mainWindow);
    FormReport = new TFormReport(mainWindow);
    reportExists = true;
    FormInfo = new TFormInfo(mainWindow);
    FormPause = new TFormPause(mainWindow);
    FormSaisie = new TFormSaisie(mainWindow);
    FormDrift = new DriftWindow(synth, mainWindow);
    FormDriftBMP = new DriftPictureWindow(mainWindow);
    FormMonitorInfo = new TFormMonitorInfo(mainWindow);
    FormZoom = new TFormZoom(mainWindow);
}

std::vector<QWidget*> SecondaryWindows::inCreationOrder() const {
    return {FormNote,  FormMorseJong, FormMemoryPairs, FormhelpChoixRandom, FormBalise, FormFilter, FormGames,
            FormNoise, FormQSB,       FormInstructor,  FormDemo,            FormReport, FormInfo,   FormPause,
            FormSaisie, FormDrift,    FormDriftBMP,    FormMonitorInfo,     FormZoom};
}

}  // namespace velumi
