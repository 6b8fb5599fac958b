#include "app/PlaybackHost.h"

#include "app/QuitSequence.h"
#include "app/MainWindow.h"
#include "common/ui/MessageDialog.h"
#include "training/ui/TextReplay.h"

namespace velumi {

TimingSettings PlaybackHost::timing() const { return form_.state.timing; }

const ShortcutLookup& PlaybackHost::shortcuts() const { return form_.state.shortcuts; }

bool PlaybackHost::quizPlaying() const { return form_.state.play.quizPlaying; }

RenderFlags PlaybackHost::renderFlags() const {
    RenderFlags flags;
    flags.quizPlaying = form_.state.play.quizPlaying;
    // Impairments belong to the Random and File modes, keying to the
    // transmitter: none of them is built yet, so the signal is clean.
    return flags;
}

void PlaybackHost::advanceHighlight() { form_.textReplay->advanceHighlight(); }

void PlaybackHost::showStopButton() { form_.showStopButton(); }

void PlaybackHost::endOfPlayback() { form_.endOfPlayback(); }

bool PlaybackHost::programEnding() const { return form_.state.programEnding; }

void PlaybackHost::warning(const std::string& text) { MessageDialog::warn(QString::fromStdString(text)); }

void PlaybackHost::fatal(const std::string& text) {
    MessageDialog::warn(QString::fromStdString(text));
    form_.quitSequence().terminate(QuitSequence::kFatalStatus);
}

}  // namespace velumi
