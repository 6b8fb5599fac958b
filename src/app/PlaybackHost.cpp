/*
 * Answers the sequencer's questions and passes on its reports for the main window. Settings and
 * flags come straight from the shared ProgramState. Events go to every mode controller in the
 * registry through forEach. A yes-or-no question is true when anyOf finds a mode that says yes.
 * The shell's own reactions go through the Hooks given at construction.
 */
#include "app/PlaybackHost.h"

#include <QString>

#include "common/ui/MessageDialog.h"
#include "modes/ProgramState.h"
#include "modes/ui/ModeRegistry.h"

namespace velumi {

// Returned by value, so the sequencer gets a copy of the timing as it stands at the call.
TimingSettings PlaybackHost::timing() const { return state_.timing; }

const ShortcutLookup& PlaybackHost::shortcuts() const { return state_.shortcuts; }

bool PlaybackHost::quizPlaying() const { return state_.play.quizPlaying; }

// Impairments belong to the Random and File modes, keying to the
// transmitter: each adds its own.
RenderFlags PlaybackHost::renderFlags() const {
    // The flags start from their defaults, quizPlaying is copied from the play state, and then
    // each mode sets its own flags on the same object.
    RenderFlags flags;
    flags.quizPlaying = state_.play.quizPlaying;
    modes_.forEach([&flags](const ModeController& mode) { mode.addRenderFlags(flags); });
    return flags;
}

void PlaybackHost::advanceHighlight() {
    modes_.forEach([](ModeController& mode) { mode.characterStarting(); });
}

FilePlaybackHooks* PlaybackHost::filePlayback() {
    FilePlaybackHooks* hooks = nullptr;
    // Each mode's answer is stored and tested for non-null. When anyOf stops at a mode with file
    // playback, the pointer is that mode's; when no mode has one, it stays nullptr.
    modes_.anyOf([&hooks](ModeController& mode) { return (hooks = mode.filePlayback()) != nullptr; });
    return hooks;
}

void PlaybackHost::suspendFileRedraw() {
    modes_.forEach([](ModeController& mode) { mode.suspendFileRedraw(); });
}

void PlaybackHost::resumeFileRedraw() {
    modes_.forEach([](ModeController& mode) { mode.resumeFileRedraw(); });
}

bool PlaybackHost::silentGeneration() const {
    return modes_.anyOf([](ModeController& mode) { return mode.silentGeneration(); });
}

bool PlaybackHost::paddleHeld() const {
    return modes_.anyOf([](ModeController& mode) { return mode.paddleHeld(); });
}

bool PlaybackHost::monitoringDualKey() const {
    return modes_.anyOf([](ModeController& mode) { return mode.monitoringDualKey(); });
}

void PlaybackHost::onElementDone() {
    modes_.forEach([](ModeController& mode) { mode.elementDone(); });
}

void PlaybackHost::showKeyPressed() {
    modes_.forEach([](ModeController& mode) { mode.showKeyPressed(); });
}

void PlaybackHost::closeCapture() {
    modes_.forEach([](ModeController& mode) { mode.closeCapture(); });
}

void PlaybackHost::keyedBufferWritten(const KeyingSchedule& schedule, const SoundBuffer& buffer) {
    modes_.forEach([&](ModeController& mode) { mode.keyedBufferWritten(schedule, buffer); });
}

void PlaybackHost::startKeying(const KeyingSchedule& schedule, bool straightKey) {
    modes_.forEach([&](ModeController& mode) { mode.startKeying(schedule, straightKey); });
}

void PlaybackHost::stopKeyingTimer() {
    modes_.forEach([](ModeController& mode) { mode.stopKeyingTimer(); });
}

void PlaybackHost::showZoom(unsigned char character, const std::string& elements) {
    modes_.forEach([&](ModeController& mode) { mode.showZoom(character, elements); });
}

void PlaybackHost::clearZoom() {
    modes_.forEach([](ModeController& mode) { mode.clearZoom(); });
}

void PlaybackHost::refreshDemonstration() {
    modes_.forEach([](ModeController& mode) { mode.refreshDemonstration(); });
}

void PlaybackHost::showStopButton() { hooks_.showStopButton(); }

void PlaybackHost::endOfPlayback() { hooks_.endOfPlayback(); }

bool PlaybackHost::programEnding() const { return state_.programEnding; }

// fromStdString reads the text as UTF-8.
void PlaybackHost::warning(const std::string& text) { MessageDialog::warn(QString::fromStdString(text)); }

void PlaybackHost::fatal(const std::string& text) {
    // The warning is passed on before the endFatally hook, which ends the program.
    MessageDialog::warn(QString::fromStdString(text));
    hooks_.endFatally();
}

}  // namespace velumi
