#pragma once
// What a settings file holds, and who owns each key.
//
// SettingsContent keeps, per key of the table, what is written back for a key
// nobody owns: the last accepted line of a single key, the first accepted
// lines of a list key up to its limit, each distinct value of a repeated key.
// Lines of unknown keys and lines whose value a key does not accept are
// dropped, so a bad line never displaces an earlier good one.
//
// It also keeps the lines to apply, in file order, since a line's effect can
// depend on the lines before it (SPACEWF=6 then SPACEW=3 ends with no fine
// spacing, as SPACEW resets it). Every line of a single key is applied in
// turn, except for keys whose reading runs a command (SettingsKeyInfo::
// appliedOnce): only their last line is. A repeated key's distinct values are
// applied once each, at their last line. However large a damaged file is,
// what is kept stays small: past a few thousand lines the earlier lines of a
// single key are dropped in favour of its last one.
// SettingsStore hands kept lines to the key's owner and asks owners what to
// write. A key nobody owns yet is written back exactly as it was read, so a
// setting is never lost because the code that uses it is missing.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/SettingsFormat.h"

namespace velumi {

class SettingsContent {
public:
    SettingsContent();

    // One KEY=value line of the file, in file order.
    void add(std::string_view key, std::string_view value);

    // The kept values of a key, in the order they are applied; empty for an
    // unknown key.
    const std::vector<std::string>& values(std::string_view key) const;
    const std::vector<std::string>& valuesAt(std::size_t keyIndex) const { return values_[keyIndex]; }
    bool empty() const;

    // Every kept line in the order of the key table.
    std::vector<SettingsLine> lines() const;

    // A line to apply: the key's index in the table, the line's position
    // among the key's kept values (the i-th MSG line is message i + 1) and
    // its value.
    struct AppliedLine {
        std::size_t keyIndex;
        std::size_t index;
        std::string_view value;
    };
    // The lines to apply, in file order.
    std::vector<AppliedLine> appliedLines() const;

private:
    struct LoggedLine {
        std::size_t keyIndex;
        std::uint64_t number;  // line number among accepted lines
        std::string value;
    };
    bool isKept(const LoggedLine& line) const;
    bool isApplied(const LoggedLine& line) const;
    void compact();

    std::vector<std::vector<std::string>> values_;     // by key index
    std::vector<std::vector<std::uint64_t>> numbers_;  // by key index: line number of each kept value
    std::vector<LoggedLine> log_;                      // accepted lines in file order
    std::uint64_t nextNumber_ = 0;
};

SettingsContent settingsContentFromBytes(std::string_view bytes);

class SettingsStore {
public:
    // Called once per kept line of the key; `index` counts the key's lines from 0
    // (the i-th MSG line is message i + 1).
    using Reader = std::function<void(std::string_view value, std::size_t index)>;
    // The values to write for the key, one line each; none leaves the key out.
    using Writer = std::function<std::vector<std::string>()>;

    SettingsStore();

    // Makes the caller the owner of `key`. When a file was loaded already, its
    // lines for the key are handed to `reader` at once, so windows created
    // after reading can take their settings when they come into being.
    // Throws std::invalid_argument for a key that is not in the table or a
    // missing function, std::logic_error for a key that already has an owner.
    void own(std::string_view key, Reader reader, Writer writer);
    bool isOwned(std::string_view key) const;

    // Takes the content of a file and hands each line to apply to its owner,
    // in file order.
    void load(SettingsContent content);
    const SettingsContent& content() const { return content_; }

    // Header excluded: owners' lines, and kept lines of keys without an owner,
    // in table order.
    std::vector<SettingsLine> linesToWrite() const;
    std::string fileBytes() const { return formatSettings(linesToWrite()); }

private:
    struct Owner {
        Reader reader;
        Writer writer;
    };
    void replay(std::size_t keyIndex) const;

    std::vector<Owner> owners_;  // by key index; empty functions when unowned
    SettingsContent content_;
    bool loaded_ = false;
};

}  // namespace velumi
