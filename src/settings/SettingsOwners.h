#pragma once
// Owners for the common shapes of setting, so that the code that holds a
// setting registers it in one line. `current` returns the value to write, or
// nothing to leave the key out of the file (the "only when ..." keys).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "settings/SettingsStore.h"

namespace velumi {

// A decimal integer; the table has already refused values that do not parse.
void ownInteger(SettingsStore& store, std::string_view key, std::function<void(int)> apply,
                std::function<std::optional<int>()> current);

// "1" / "0".
void ownFlag(SettingsStore& store, std::string_view key, std::function<void(bool)> apply,
             std::function<std::optional<bool>()> current);

// Any text, handed over as it stands in the file (Windows-1252).
void ownText(SettingsStore& store, std::string_view key, std::function<void(std::string_view)> apply,
             std::function<std::optional<std::string>()> current);

}  // namespace velumi
