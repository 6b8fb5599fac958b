#pragma once
// Every mode controller of the program, in the order each lifecycle step
// calls them. A new mode is one line in registerModes().

namespace velumi {

class ListModes;
class ModeRegistry;
class TextBoxMode;
struct ModeServices;

// Registers every mode after the text box, which the window registers first
// (it is on screen in every mode). Returns the list modes, whose alphabet
// list the editing panels keep up to date.
ListModes& registerModes(ModeRegistry& modes, ModeServices& services, TextBoxMode& textBox);

}  // namespace velumi
