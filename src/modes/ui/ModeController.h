#pragma once
// One mode of the main window's "Choice" group, or a service that follows
// the same lifecycle (the text box, transmit keying, the beacon).
//
// The main window owns one controller per mode, registered in
// app/ModeRegistration.cpp, and calls every step below on every controller
// in registration order. Every step defaults to doing nothing, so a
// controller implements only what its mode does. All calls come on the GUI
// thread.
//
// A controller gets its collaborators when it is made (ModeServices and
// whatever its constructor asks for); it never sees the main window.

#include <functional>
#include <string>
#include <vector>

#include "modes/Modes.h"

class QAbstractButton;
class QWidget;

namespace velumi {

class EditingPanelRegistry;
class MainMenu;
class FilePlaybackHooks;
class Sequencer;
class SettingsStore;
struct SoundBuffer;
struct KeyingSchedule;
struct ProgramState;
struct RenderFlags;

class ModeController {
public:
    virtual ~ModeController() = default;

    // --- the "Choice" group ---------------------------------------------

    // The modes whose radio button this controller runs; none for a service.
    virtual std::vector<Mode> modes() const { return {}; }
    // The work area shown while `mode` (one of modes()) is chosen. Made by
    // the controller, with ModeServices::workAreaParent as parent.
    virtual QWidget* workArea(Mode /*mode*/) const { return nullptr; }
    // One of this controller's modes was chosen; its work area is shown and
    // the others hidden already.
    virtual void modeChosen(Mode /*mode*/) {}
    // A mode that wants a clean start was chosen (ModeServices::restOtherModes):
    // stop this mode's timers, close its windows, release what it holds.
    virtual void putToRest(Mode /*chosen*/) {}

    // --- start-up, in the order the main window initialises -------------

    // Before the settings are read: devices and inputs (ports, joystick,
    // cursors) and built-in tables (lessons).
    virtual void prepare() {}
    // Registers this mode's settings keys with `store`: each key of the key
    // table has one owner, which applies the value read and gives the value
    // to write.
    virtual void ownSettings(SettingsStore& /*store*/) {}
    // After every key has been read: what follows from the values.
    virtual void afterSettingsRead() {}
    // After the command line: sizes, labels and lines that depend on the
    // settings and the language.
    virtual void afterCommandLine() {}
    // The initialisation's reset of the controls (selections, counters).
    virtual void resetControls() {}
    // The sound buffers exist and the output is about to open: keyer power,
    // decoder state.
    virtual void beforeSoundOutput() {}
    // The main window is on the screen (the event loop's first turn after
    // its first show): what start-up found wrong and must tell the user in a
    // message box goes out now, over the window rather than before it.
    virtual void windowShown() {}

    // --- playback -------------------------------------------------------

    // Another source plays (a Replay Text) or stopped: this mode's ways of
    // starting playback are disabled or enabled again.
    virtual void setSourcesEnabled(bool /*enabled*/) {}
    // What this mode adds to the shape of the next character.
    virtual void addRenderFlags(RenderFlags& /*flags*/) const {}
    // The sequencer starts a character of this mode's text.
    virtual void characterStarting() {}
    // Stop: the queue is about to be emptied (what this mode played can
    // still be read from it, to keep a remainder for Resume).
    virtual void stop() {}
    // The queue ran empty and the last character has sounded. Return true to
    // take the end over (continuous-replay standby, the quiz's answer phase,
    // the next random character): the remaining controllers and the shell's
    // own end steps are skipped.
    virtual bool takeOverEndOfPlayback() { return false; }
    // The end of playback (or a Stop while nothing sounded): this mode's
    // controls come back.
    virtual void finishPlayback() {}
    // The continuous-replay standby this mode started has run out.
    virtual void replayAgain() {}

    // --- what the sequencer asks or reports, for the mode it concerns ---
    // (PlaybackHost asks every controller; a question is true when one
    // controller answers true, a report reaches every controller.)

    // The file player's hooks while a file plays; nullptr otherwise.
    virtual FilePlaybackHooks* filePlayback() { return nullptr; }
    virtual void suspendFileRedraw() {}
    virtual void resumeFileRedraw() {}
    // The random generator runs silently: nothing is sounded.
    virtual bool silentGeneration() const { return false; }
    // Monitoring with a dual key: a paddle is held, an element has played.
    virtual bool paddleHeld() const { return false; }
    virtual bool monitoringDualKey() const { return false; }
    virtual void elementDone() {}
    // The sidetone started: the key picture shows the pressed key.
    virtual void showKeyPressed() {}
    // Sound capture gives the sound card back before anything plays.
    virtual void closeCapture() {}
    // Transmit keying: a keyed character's buffer was written (its walk
    // starts when the output reports it heard); the straight key holds the
    // CW output (startKeying with `straightKey`).
    virtual void keyedBufferWritten(const KeyingSchedule& /*schedule*/, const SoundBuffer& /*buffer*/) {}
    virtual void startKeying(const KeyingSchedule& /*schedule*/, bool /*straightKey*/) {}
    virtual void stopKeyingTimer() {}
    // The zoom window and the demonstration view follow the character played.
    virtual void showZoom(unsigned char /*character*/, const std::string& /*elements*/) {}
    virtual void clearZoom() {}
    virtual void refreshDemonstration() {}

    // --- quit -----------------------------------------------------------

    // The Quit button only. True when this press only ended something of
    // this mode (an animation): the program does not quit.
    virtual bool interruptQuit() { return false; }
    // Both quit paths, before the question and before playback stops:
    // this mode's timers stop, its buttons show their resting captions.
    virtual void prepareQuit() {}
    // Both quit paths, once playback has stopped: capture, ports and lines
    // are released.
    virtual void releaseForQuit() {}
};

// What every controller may use. The shell fills it once; the references
// outlive every controller.
struct ModeServices {
    Sequencer& sequencer;
    ProgramState& state;
    MainMenu& menus;
    // The radio button of a mode in the "Choice" group.
    std::function<QAbstractButton&(Mode)> modeButton;
    QWidget& workAreaParent;  // parent of the work areas
    QWidget& textBoxParent;   // parent of the text box column

    // Playback goes on: Stop shown in place of Quit.
    std::function<void()> showStopButton;
    // Every other mode's play sources (and the mode buttons) off while this
    // one plays; the end of playback and Stop enable them again.
    std::function<void()> lockPlaySources;
    // "Continuous Replay" is ticked.
    std::function<bool()> continuousReplay;
    // Starts the continuous-replay standby; its expiry calls `who.replayAgain()`.
    std::function<void(ModeController& who)> startStandby;
    // Asks every other controller to putToRest(chosen), with the shell's own
    // steps between them (sidetone, beep, windows of other modes).
    std::function<void(Mode chosen, const ModeController& asking)> restOtherModes;
    // The editing panels of every owner: one open at a time, Esc, Stop and
    // Quit close them, the quiz's PLAY waits for them.
    EditingPanelRegistry& panels;
};

}  // namespace velumi
