#pragma once
// Every mode controller of the program, in the order each lifecycle step
// calls them. A new mode is one line in registerModes().

#include <functional>
#include <memory>

class QString;

namespace velumi {

class KeyedSidetone;
class ListModes;
class ModeRegistry;
class SoundCapture;
class TextBoxMode;
struct ModeServices;

// Registers every mode after the text box, which the window registers first
// (it is on screen in every mode). Returns the list modes, whose alphabet
// list the editing panels keep up to date.
// The sidetone and paddle keyer the Monitoring mode sounds the key with:
// made by `factory` for every window registered afterwards; an empty factory
// takes the program's own.
void setKeyedSidetoneFactory(std::function<std::unique_ptr<KeyedSidetone>()> factory);

// `capture` is the audio decoder's input; `showNotice` puts a line in the
// status bar.
ListModes& registerModes(ModeRegistry& modes, ModeServices& services, TextBoxMode& textBox, SoundCapture& capture,
                         std::function<void(const QString&)> showNotice);

}  // namespace velumi
