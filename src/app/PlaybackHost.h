#pragma once
// The main window's side of the playback sequencer: what the sequencer reads
// (timing, shortcuts, mode flags) and what it reports (playback going on,
// end of playback, warnings). It delegates to the window.

#include "audio/playback/SequencerHost.h"

namespace velumi {

class MainWindow;

class PlaybackHost final : public SequencerHost {
public:
    explicit PlaybackHost(MainWindow& form) : form_(form) {}

    TimingSettings timing() const override;
    const ShortcutLookup& shortcuts() const override;
    bool quizPlaying() const override;
    RenderFlags renderFlags() const override;
    void advanceHighlight() override;
    void showStopButton() override;
    void endOfPlayback() override;
    bool programEnding() const override;
    void warning(const std::string& text) override;
    void fatal(const std::string& text) override;

private:
    MainWindow& form_;
};

}  // namespace velumi
