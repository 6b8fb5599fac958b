/*
 * Registers a flag with ownFlag through two functions: one applies a value read from the store,
 * the other reports the value to write, where nothing means the key is left out.
 */
#include "modes/ui/CheckedSettings.h"

#include <QAbstractButton>
#include <QAction>

#include <optional>

#include "modes/ui/MainMenu.h"
#include "settings/SettingsOwners.h"

namespace velumi {

void ownMenuTick(SettingsStore& store, std::string_view key, const MainMenu& menus, const char* action,
                 bool writeWhenOff) {
    // The item is looked up at each call rather than at registration.
    const auto item = [&menus, action] { return menus.action(QLatin1String(action)); };
    ownFlag(
        store, key,
        [item](bool on) {
            if (QAction* found = item()) found->setChecked(on);
        },
        [item, writeWhenOff]() -> std::optional<bool> {
            const QAction* found = item();
            const bool on = found && found->isChecked();
            // An unticked item with writeWhenOff false is left out of the file.
            if (!on && !writeWhenOff) return std::nullopt;
            return on;
        });
}

void ownButtonState(SettingsStore& store, std::string_view key, QAbstractButton* button) {
    ownFlag(
        store, key, [button](bool on) { button->setChecked(on); },
        [button] { return std::optional<bool>(button->isChecked()); });
}

}  // namespace velumi
