#pragma once
// What a mode that wants a clean start (the three lists) asks of the others
// when it is chosen: every other mode is put to rest (its timers, windows,
// lines), the warning beep comes back on, the quick random serial is
// disabled, the next start plays its leading silence again, and the
// keyboard goes to the text box, from which the arrow keys and Enter drive
// the list.

#include "modes/Modes.h"

class QPlainTextEdit;

namespace velumi {

class MainMenu;
class ModeController;
class ModeRegistry;
class Sequencer;
struct SecondaryWindows;

class ModeChange {
public:
    struct Parts {
        Sequencer& sequencer;
        const ModeRegistry& modes;
        MainMenu& menus;
        SecondaryWindows& windows;
        QPlainTextEdit& textBox;
    };
    explicit ModeChange(Parts parts) : parts_(parts) {}

    void restOtherModes(Mode chosen, const ModeController& asking);

private:
    Parts parts_;
};

}  // namespace velumi
