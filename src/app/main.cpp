// velumi: the Morse code teacher and trainer.

#include <QApplication>

#include "app/QuitSignals.h"
#include "app/QuitSequence.h"
#include "app/Startup.h"
#include "app/MainWindow.h"

#include "audio/device/SdlSoundOutput.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);

    // A desktop logout or a terminal's Ctrl+C quits like the Tools menu's
    // Quit. One arriving during start-up ends a start-up warning's wait and
    // quits as soon as the window exists.
    velumi::QuitSignals quitSignals;
    velumi::MainWindow* mainWindow = nullptr;
    bool quitSignalled = false;
    QObject::connect(&quitSignals, &velumi::QuitSignals::quitRequested, [&] {
        quitSignalled = true;
        if (mainWindow)
            mainWindow->quitSequence().quitWithoutConfirmation();
        else
            QCoreApplication::exit(0);
    });

    velumi::SdlSoundOutput output;
    velumi::Program program(output, app.arguments().mid(1));
    if (program.terminated()) return program.exitStatus();
    mainWindow = &program.mainWindow();
    if (quitSignalled) {
        mainWindow->quitSequence().quitWithoutConfirmation();
        return program.exitStatus();
    }
    mainWindow->show();
    const int status = QApplication::exec();
    return program.terminated() ? program.exitStatus() : status;
}
