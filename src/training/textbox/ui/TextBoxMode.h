#pragma once
// The text box as a service of every mode: typing plays each character,
// Replay Text plays the whole box (continuously, with "Continuous Replay"),
// the six message buttons put a message into the box and replay it. Stop
// keeps the unplayed rest of a Replay Text for "Resume Text".

#include "modes/ui/ModeController.h"

class QAbstractButton;
class QPlainTextEdit;

namespace velumi {

class TextBoxPanel;
class TextReplay;
class TextTyping;

class TextBoxMode final : public ModeController {
public:
    explicit TextBoxMode(ModeServices& services);

    TextBoxPanel& panel() const { return *panel_; }
    QPlainTextEdit& box() const;
    QAbstractButton& replayButton() const;
    TextReplay& replay() const { return *replay_; }
    TextTyping& typing() const { return *typing_; }

    void setSourcesEnabled(bool enabled) override;
    void characterStarting() override;
    void stop() override;
    bool takeOverEndOfPlayback() override;
    void finishPlayback() override;
    void replayAgain() override;

private:
    void keepReplayRemainder();

    ModeServices& services_;
    TextBoxPanel* panel_;
    TextReplay* replay_;
    TextTyping* typing_;
};

}  // namespace velumi
