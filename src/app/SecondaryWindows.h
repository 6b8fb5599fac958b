#pragma once
// The secondary windows, created once right after the main window, in a
// fixed order, and kept until the program ends. The message dialog is not
// among them: the main window creates it first of all, so that start-up
// warnings can use it.

#include <QWidget>

#include <vector>

namespace velumi {

class TFormNote;
class TFormMorseJong;
class TFormMemoryPairs;
class TFormhelpChoixRandom;
class TFormBalise;
class TFormFilter;
class TFormGames;
class TFormNoise;
class TFormQSB;
class TFormInstructor;
class TFormDemo;
class TFormReport;
class TFormInfo;
class TFormPause;
class TFormSaisie;
class TFormDrift;
class TFormDriftBMP;
class TFormMonitorInfo;
class TFormZoom;

struct SecondaryWindows {
    TFormNote* FormNote = nullptr;
    TFormMorseJong* FormMorseJong = nullptr;
    TFormMemoryPairs* FormMemoryPairs = nullptr;
    TFormhelpChoixRandom* FormhelpChoixRandom = nullptr;
    TFormBalise* FormBalise = nullptr;
    TFormFilter* FormFilter = nullptr;
    TFormGames* FormGames = nullptr;
    TFormNoise* FormNoise = nullptr;
    TFormQSB* FormQSB = nullptr;
    TFormInstructor* FormInstructor = nullptr;
    TFormDemo* FormDemo = nullptr;
    TFormReport* FormReport = nullptr;
    TFormInfo* FormInfo = nullptr;
    TFormPause* FormPause = nullptr;
    TFormSaisie* FormSaisie = nullptr;
    TFormDrift* FormDrift = nullptr;
    TFormDriftBMP* FormDriftBMP = nullptr;
    TFormMonitorInfo* FormMonitorInfo = nullptr;
    TFormZoom* FormZoom = nullptr;

    // Code that can run while the windows are being created asks these.
    bool reportExists = false;

    // Creates every window, owned by `mainWindow`, in the program's order.
    void createAll(QWidget* mainWindow);
    // All of them, in creation order.
    std::vector<QWidget*> inCreationOrder() const;
};

}  // namespace velumi
