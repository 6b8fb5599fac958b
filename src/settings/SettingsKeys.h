#pragma once
// Every key of velumi.ini, in the order the writer emits them. The order
// matters: a key whose reading depends on another comes after it (LANGUAGE
// before INSTMF and INSTMR, COM before KEYER).

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velumi {

enum class SettingsKeyKind {
    Single,    // one line; the last accepted line wins
    List,      // one line per entry; the first `limit` accepted lines count
    Repeated,  // one line per ticked option; each distinct value is kept once
};

// The source folder whose code gives the setting its meaning.
enum class SettingsArea { Morse, Audio, Training, Monitor, Transmit, App, I18n, Net, Display, Games };

struct SettingsKeyInfo {
    std::string_view name;
    SettingsKeyKind kind;
    std::size_t limit;  // lines kept: 1 for Single keys
    SettingsArea area;
    // Whether a line's value has any effect when read (or is a value the
    // writer produces). A line whose value fails is ignored, so it can never
    // displace an earlier good line. Null: every value counts.
    bool (*accepts)(std::string_view value);
    // The form in which a value read from the file is written back when no
    // owner has taken the key. Null: unchanged.
    std::string (*keptForm)(std::string_view value);
    // Reading the key runs a command (a toggle, a port being opened, the whole
    // interface switching language): of several lines only the last one is
    // applied, since running the command once per line could undo itself.
    bool appliedOnce = false;
};

std::span<const SettingsKeyInfo> settingsKeys();

// Position of `name` in settingsKeys(); keys compare case-sensitively.
std::optional<std::size_t> settingsKeyIndex(std::string_view name);

}  // namespace velumi
