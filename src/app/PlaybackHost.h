#pragma once
// The main window's side of the playback sequencer: what the sequencer reads
// (timing, shortcuts, mode flags) and what it reports (playback going on, a
// character starting, end of playback, warnings). The modes answer through
// their controllers; the shell's own reactions are the hooks.

#include <functional>

#include "audio/playback/SequencerHost.h"

namespace velumi {

class ModeRegistry;
struct ProgramState;

class PlaybackHost final : public SequencerHost {
public:
    struct Hooks {
        std::function<void()> showStopButton;
        std::function<void()> endOfPlayback;
        std::function<void()> endFatally;  // after a fatal warning: the program ends
    };

    // `modes` may still be empty: it is read only once playback runs.
    PlaybackHost(ProgramState& state, const ModeRegistry& modes, Hooks hooks)
        : state_(state), modes_(modes), hooks_(std::move(hooks)) {}

    TimingSettings timing() const override;
    const ShortcutLookup& shortcuts() const override;
    bool quizPlaying() const override;
    RenderFlags renderFlags() const override;
    void advanceHighlight() override;
    FilePlaybackHooks* filePlayback() override;
    void suspendFileRedraw() override;
    void resumeFileRedraw() override;
    bool silentGeneration() const override;
    bool paddleHeld() const override;
    bool monitoringDualKey() const override;
    void onElementDone() override;
    void showKeyPressed() override;
    void closeCapture() override;
    void keyedBufferWritten(const KeyingSchedule& schedule, const SoundBuffer& buffer) override;
    void startKeying(const KeyingSchedule& schedule, bool straightKey) override;
    void stopKeyingTimer() override;
    void showZoom(unsigned char character, const std::string& elements) override;
    void clearZoom() override;
    void refreshDemonstration() override;
    void showStopButton() override;
    void endOfPlayback() override;
    bool programEnding() const override;
    void warning(const std::string& text) override;
    void fatal(const std::string& text) override;

private:
    ProgramState& state_;
    const ModeRegistry& modes_;
    Hooks hooks_;
};

}  // namespace velumi
