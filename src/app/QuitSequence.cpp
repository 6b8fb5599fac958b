#include "app/QuitSequence.h"

#include <QCoreApplication>

#include "common/ui/Beep.h"
#include "app/MainWindow.h"
#include "common/ui/MessageDialog.h"
#include "app/SettingsBinding.h"

namespace velumi {

void QuitSequence::quitWithConfirmation() {
    if (terminated_) return;
    if (endAfterSecondRequest()) return;
    if (rabbitAnimationRunning()) {
        stopRabbitAnimation();
        return;
    }
    if (closeOpenEditingPanel()) return;
    stopQuizTimer();
    stopContinuousReplayTimer();
    resetQuizPlayButton();
    const bool yes = MessageDialog::ask(QStringLiteral("You quit ! Are you sure ?"));
    // A quit signal may have ended everything while the question was open.
    if (!yes || terminated_) return;
    stopPlaying();
    closeSoundDevices();
    releaseSerialPort();
    parkLptPin();
    finish(BeepSwitch::AsItIs);
}

void QuitSequence::quitWithoutConfirmation() {
    if (terminated_) return;
    if (endAfterSecondRequest()) return;
    stopQuizTimer();
    stopPlaying();
    restoreMonitoringWindowSize();
    closeSoundDevices();
    releaseSerialPort();
    parkLptPin();
    disablePortDriver();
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
    form_.sequencer.freeSoundBuffers();
    form_.state.programEnding = true;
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
    form_.state.programEnding = true;
    if (endEventLoop)
        endEventLoop(status);
    else
        QCoreApplication::exit(status);
}

void QuitSequence::stopPlaying() { form_.sequencer.playQueue.clear(); }

// Playback stops and the output closes; errors no longer matter here. The
// process priority needs no restoring: only the audio thread ever raised it.
void QuitSequence::closeSoundDevices() {
    if (form_.state.soundUnavailable) {
        form_.sequencer.noSoundTimer.stop();
        form_.sequencer.quitting = true;
        return;
    }
    stopRecording();
    form_.sequencer.shutdown();
}

// --- steps of features built later ---

// The rabbit of the monitoring text control for kids.
bool QuitSequence::rabbitAnimationRunning() const { return false; }
void QuitSequence::stopRabbitAnimation() {}

// Local characters, shortcuts, lesson settings, spacing, random character
// choice, masked text and WAV recording close as their own Exit would (the
// ones that exist so far: local characters, shortcuts and spacing).
bool QuitSequence::closeOpenEditingPanel() { return form_.closeOpenEditingPanel(); }

void QuitSequence::stopQuizTimer() {}
void QuitSequence::stopContinuousReplayTimer() {}
// The quiz's Play button reads "OK" again.
void QuitSequence::resetQuizPlayButton() {}
// Sound capture of the audio decoder.
void QuitSequence::stopRecording() {}
// DTR and RTS dropped, the serial keyer port closed, the transmitter shown off.
void QuitSequence::releaseSerialPort() {}
// The LPT CW pin to its key-up level.
void QuitSequence::parkLptPin() {}
void QuitSequence::disablePortDriver() {}
// The monitoring text-control mode gives the window its size back.
void QuitSequence::restoreMonitoringWindowSize() {}
// A file that cannot be written is reported; the program still ends.
void QuitSequence::writeSettings() {
    if (form_.settings && !form_.settings->write()) MessageDialog::warn(QStringLiteral("Can't create velumi.ini !"));
}

}  // namespace velumi
