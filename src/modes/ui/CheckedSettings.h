#pragma once
// Settings that are the tick of a menu item or the state of a checkable
// button, "1" / "0", registered in one line by the mode that owns them.

#include <string_view>

class QAbstractButton;

namespace velumi {

class MainMenu;
class SettingsStore;

// The menu item named `action`; with `writeWhenOff` false the key is left
// out of the file while the item is not ticked. A missing item reads as off.
void ownMenuTick(SettingsStore& store, std::string_view key, const MainMenu& menus, const char* action,
                 bool writeWhenOff = true);

// A checkable button (the noise, fading and drift switches of a panel).
void ownButtonState(SettingsStore& store, std::string_view key, QAbstractButton* button);

}  // namespace velumi
