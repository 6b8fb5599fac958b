#include "app/PlaybackHost.h"

#include "app/QuitSequence.h"
#include "app/TForm1.h"
#include "app/TFormDialog.h"
#include "training/TextReplay.h"

namespace velumi {

TimingSettings PlaybackHost::timing() const { return form_.state.timing; }

const ShortcutLookup& PlaybackHost::shortcuts() const { return form_.state.shortcuts; }

bool PlaybackHost::quizPlaying() const { return form_.state.play.playquiz; }

RenderFlags PlaybackHost::renderFlags() const {
    RenderFlags flags;
    flags.quizPlaying = form_.state.play.playquiz;
    // Impairments belong to the Random and File modes, keying to the
    // transmitter: none of them is built yet, so the signal is clean.
    return flags;
}

void PlaybackHost::advanceHighlight() { form_.textReplay->advanceHighlight(); }

void PlaybackHost::showStopButton() { form_.showStopButton(); }

void PlaybackHost::endOfPlayback() { form_.EndOfPlayback(); }

bool PlaybackHost::programEnding() const { return form_.state.fin_programme; }

void PlaybackHost::warning(const std::string& text) { TFormDialog::warn(QString::fromStdString(text)); }

void PlaybackHost::fatal(const std::string& text) {
    TFormDialog::warn(QString::fromStdString(text));
    form_.quitSequence().terminate(QuitSequence::kFatalStatus);
}

}  // namespace velumi
