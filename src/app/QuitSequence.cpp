#include "app/QuitSequence.h"

#include <QCoreApplication>

#include "app/MainState.h"
#include "audio/playback/Sequencer.h"
#include "common/ui/Beep.h"
#include "common/ui/MessageDialog.h"
#include "modes/ui/ModeRegistry.h"

namespace velumi {

void QuitSequence::quitWithConfirmation() {
    if (terminated_) return;
    if (endAfterSecondRequest()) return;
    if (parts_.modes.anyOf([](ModeController& mode) { return mode.interruptQuit(); })) return;
    if (parts_.closeOpenEditingPanel()) return;
    parts_.modes.forEach([](ModeController& mode) { mode.prepareQuit(); });
    parts_.stopContinuousReplay();
    const bool yes = MessageDialog::ask(QStringLiteral("You quit ! Are you sure ?"));
    // A quit signal may have ended everything while the question was open.
    if (!yes || terminated_) return;
    stopPlaying();
    closeSoundDevices();
    parts_.modes.forEach([](ModeController& mode) { mode.releaseForQuit(); });
    finish(BeepSwitch::AsItIs);
}

void QuitSequence::quitWithoutConfirmation() {
    if (terminated_) return;
    if (endAfterSecondRequest()) return;
    parts_.modes.forEach([](ModeController& mode) { mode.prepareQuit(); });
    stopPlaying();
    closeSoundDevices();
    parts_.modes.forEach([](ModeController& mode) { mode.releaseForQuit(); });
    finish(BeepSwitch::On);
}

// The warning of a failed settings write waits with the event loop running;
// a second quit request meanwhile (another signal, a click on Quit) ends the
// program instead of starting the whole sequence again.
bool QuitSequence::endAfterSecondRequest() {
    if (!finishing_) return false;
    terminate(0);
    return true;
}

void QuitSequence::finish(BeepSwitch beep) {
    finishing_ = true;
    parts_.sequencer.freeSoundBuffers();
    parts_.state.programEnding = true;
    writeSettings();
    // The quiz silences Velumi's beep while it runs; leaving from there must
    // not leave it off.
    if (beep == BeepSwitch::On) setBeepEnabled(true);
    terminate(0);
}

void QuitSequence::terminate(int status) {
    if (terminated_) return;
    terminated_ = true;
    status_ = status;
    parts_.state.programEnding = true;
    if (endEventLoop)
        endEventLoop(status);
    else
        QCoreApplication::exit(status);
}

void QuitSequence::stopPlaying() { parts_.sequencer.playQueue.clear(); }

// Playback stops and the output closes; errors no longer matter here. The
// process priority needs no restoring: only the audio thread ever raised it.
void QuitSequence::closeSoundDevices() {
    if (parts_.state.soundUnavailable) {
        parts_.sequencer.noSoundTimer.stop();
        parts_.sequencer.quitting = true;
        return;
    }
    parts_.sequencer.shutdown();
}

// A file that cannot be written is reported; the program still ends.
void QuitSequence::writeSettings() {
    if (!parts_.writeSettings()) MessageDialog::warn(QStringLiteral("Can't create velumi.ini !"));
}

}  // namespace velumi
