#pragma once
// What the playback sequencer asks of the rest of the program. The main
// window implements it; the command-line player and the tests have small
// implementations of their own. Every default does nothing, so a host only
// implements what exists.

#include <string>

#include "audio/CharacterRenderer.h"
#include "audio/device/SoundBuffer.h"
#include "morse/PlayQueue.h"
#include "morse/ShortcutLookup.h"
#include "morse/Timing.h"

namespace velumi {

class SequencerHost {
public:
    virtual ~SequencerHost() = default;

    // Settings read when a character is rendered.
    virtual TimingSettings timing() const = 0;
    // Mode flags that shape the next character (quiz, end of a random group,
    // held paddle, impairments of the active mode, keying line configured).
    virtual RenderFlags renderFlags() const { return {}; }
    virtual const ShortcutLookup& shortcuts() const = 0;
    virtual FilePlaybackHooks* filePlayback() { return nullptr; }

    // Playback is starting or going on: Stop shown, Quit hidden.
    virtual void showStopButton() {}
    // A dual-key paddle is held in monitoring.
    virtual bool paddleHeld() const { return false; }
    // Redrawing of the file text is held while a character is prepared.
    virtual void suspendFileRedraw() {}
    virtual void resumeFileRedraw() {}
    // A character of a file or of a replayed text starts: its highlight grows.
    virtual void advanceHighlight() {}
    // The random generator runs silently: nothing is sounded.
    virtual bool silentGeneration() const { return false; }
    virtual bool quizPlaying() const { return false; }

    // The zoom window's two labels.
    virtual void showZoom(unsigned char /*character*/, const std::string& /*elements*/) {}
    virtual void clearZoom() {}
    virtual void refreshDemonstration() {}

    // Sound capture has to give the sound card back before playing.
    virtual void closeCapture() {}

    // Transmit keying. A keyed character's buffer has been written: its walk
    // starts when the output reports the buffer's first frame heard
    // (SoundOutput::bufferStarted), never at the write. `buffer` only names
    // the buffer for that report.
    virtual void keyedBufferWritten(const KeyingSchedule& /*schedule*/, const SoundBuffer& /*buffer*/) {}
    // The straight key holds the CW output (`straightKey`); no schedule runs.
    virtual void startKeying(const KeyingSchedule& /*schedule*/, bool /*straightKey*/) {}
    virtual void stopKeyingTimer() {}
    // The sidetone started: the key picture shows the pressed key.
    virtual void showKeyPressed() {}

    // Monitoring with a dual key: an element has been played.
    virtual bool monitoringDualKey() const { return false; }
    virtual void onElementDone() {}

    // The queue ran empty.
    virtual void endOfPlayback() {}
    // The program is ending: completions change nothing any more.
    virtual bool programEnding() const { return false; }

    // Warnings go through the message dialog; fatal ones end the program.
    virtual void warning(const std::string& text) = 0;
    virtual void fatal(const std::string& text) = 0;
    // Language table text of "Can't open the sound card !".
    virtual std::string cannotOpenSoundCardText() const { return "Can't open the sound card !"; }
};

}  // namespace velumi
