/*
 * Implements the shortcut table: 26 slots numbered 1..26, each holding a key byte (0 for a free
 * slot) and a text cut to 36 bytes. The panel's field decisions and planEnter check a candidate
 * key against the character pool and the existing slots before create, modify or remove change
 * anything. Lookups scan the slots in order, finding either the first slot with a key or every
 * one. The same slots feed the alphabet-list rows, the play-time lookup textsFor, and the stored
 * key-plus-text values that loadStored reads back through create.
 */
#include "morse/Shortcuts.h"

#include "morse/Cp1252.h"
#include "morse/MorseTables.h"
#include "morse/CharacterPool.h"

namespace velumi {
namespace {

std::string cutText(std::string_view text) {
    // substr counts bytes, and a Windows-1252 character is one byte, so this limits the text to 36
    // characters.
    return std::string(text.substr(0, ShortcutTable::kMaxTextLength));
}

std::string shortcutRow(const ShortcutSlot& s) {
    // A row is a space, the key, " = ", then the text. Example: key '#' with text "CQ" gives " # =
    // CQ".
    return std::string(" ") + static_cast<char>(s.key) + " = " + s.text;
}

}  // namespace

std::optional<int> ShortcutTable::firstSlotWithKey(unsigned char c) const {
    // Key 0 marks a free slot, so a lookup for 0 would match free slots; it returns nothing
    // instead.
    if (c == 0) return std::nullopt;
    for (int j = 1; j <= kSlotCount; ++j)
        if (slot(j).key == c) return j;
    return std::nullopt;
}

std::vector<int> ShortcutTable::slotsWithKey(unsigned char c) const {
    std::vector<int> found;
    if (c == 0) return found;
    for (int j = 1; j <= kSlotCount; ++j)
        if (slot(j).key == c) found.push_back(j);
    return found;
}

std::optional<int> ShortcutTable::firstFreeSlot() const {
    // Returns the lowest free slot, so slots freed by remove are reused before higher ones.
    for (int j = 1; j <= kSlotCount; ++j)
        if (slot(j).key == 0) return j;
    return std::nullopt;
}

ShortcutKeyDecision ShortcutTable::decideKeyField(std::string_view utf8, const CharacterPool& pool) const {
    using Action = ShortcutKeyDecision::Action;
    ShortcutKeyDecision d;
    // createEnabled is filled in for every outcome, refusals included.
    d.createEnabled = !isFull();
    const FieldCharacter field = readFieldCharacter(utf8);
    if (field.kind == FieldCharacter::Kind::Empty) return d;
    if (field.kind == FieldCharacter::Kind::Unusable) { d.action = Action::RefuseUnusable; return d; }
    d.key = field.c;
    // The key is recorded before the checks, so every non-empty outcome, including a refusal,
    // carries the character.
    if (field.c == ' ') d.action = Action::RefuseSpace;
    else if (pool.isStandard(field.c) || pool.isLocal(field.c)) d.action = Action::RefuseReserved;
    else if (auto j = firstSlotWithKey(field.c)) {
        d.action = Action::Existing;
        d.slot = *j;
        // The stored Windows-1252 text is converted to UTF-8 for the panel's field.
        d.text = cp1252ToUtf8(slot(*j).text);
    } else {
        d.action = Action::New;
    }
    return d;
}

ShortcutTextDecision ShortcutTable::decideTextField(std::string_view beforeCaret, std::string_view afterCaret,
                                                    unsigned char key) {
    // keepUsable first removes characters the tables cannot hold. Its changed flag becomes both
    // beep and changed.
    const FilteredField usable = keepUsable(beforeCaret, afterCaret);
    ShortcutTextDecision d{usable.text, usable.caret, usable.changed, usable.changed};
    // Without a key, neither the length cut nor the trailing-key check is applied.
    if (key == 0) return d;
    std::vector<std::string_view> chars = splitCharacters(d.text);
    // Length here is counted in characters from splitCharacters, not UTF-8 bytes. Beyond 36, the
    // tail is cut off.
    if (chars.size() > kMaxTextLength) {
        chars.resize(kMaxTextLength);
    } else if (!chars.empty() && utf8ToCp1252(chars.back()) == std::string(1, static_cast<char>(key))) {
        // A text that ends with the key itself loses that last character. Example: key '#' with
        // text "AB#" becomes "AB". Only the last character is checked.
        chars.pop_back();
    } else {
        // When neither case applies, keepUsable's result stands.
        return d;
    }
    std::string text;
    for (std::string_view ch : chars) text += ch;
    // The caret goes to the end of the shortened text, and this path beeps.
    return {text, chars.size(), true, true};
}

ShortcutEnterAction ShortcutTable::planEnter(EditMode mode, unsigned char key, std::string_view text,
                                             const CharacterPool& pool) const {
    // These checks come before the mode, so every mode refuses a missing key, a space or an empty
    // text.
    if (key == 0 || key == ' ' || text.empty()) return ShortcutEnterAction::Refuse;
    switch (mode) {
        case EditMode::None: return ShortcutEnterAction::Refuse;
        // Modify and Delete need an existing slot with this key.
        case EditMode::Modify: return isKey(key) ? ShortcutEnterAction::Modify : ShortcutEnterAction::Refuse;
        case EditMode::Delete: return isKey(key) ? ShortcutEnterAction::Delete : ShortcutEnterAction::Refuse;
        case EditMode::Create: break;
    }
    // Standard and local characters are sounded by their own code and a
    // second slot on a key would never be reached by typing.
    if (pool.isStandard(key) || pool.isLocal(key) || isKey(key)) return ShortcutEnterAction::Refuse;
    // Fullness is checked after the key tests, so a reserved key on a full table gets Refuse, not
    // RefuseFull.
    if (isFull()) return ShortcutEnterAction::RefuseFull;
    // A key with a built-in code needs confirmation, and the panel calls create() itself when the
    // user answers Yes.
    if (BuiltInMorseTable::hasCode(key)) return ShortcutEnterAction::AskConfirmation;
    return ShortcutEnterAction::Create;
}

std::optional<int> ShortcutTable::create(unsigned char key, std::string_view text) {
    const auto j = firstFreeSlot();
    // With no free slot, key 0 or an empty text, nothing changes.
    if (!j || key == 0 || text.empty()) return std::nullopt;
    // Slot numbers are 1-based, so slot j is stored at array index j - 1.
    slots_[static_cast<std::size_t>(*j - 1)] = {key, cutText(text)};
    return j;
}

bool ShortcutTable::modify(unsigned char key, std::string_view text) {
    if (text.empty()) return false;
    bool changed = false;
    // Every slot holding the key gets the new text. The result is false when no slot has the key
    // or the text is empty.
    for (int j : slotsWithKey(key)) {
        slots_[static_cast<std::size_t>(j - 1)].text = cutText(text);
        changed = true;
    }
    return changed;
}

bool ShortcutTable::remove(unsigned char key) {
    bool changed = false;
    for (int j : slotsWithKey(key)) {
        // A freed slot goes back to key 0 with empty text. Later slots do not move, so
        // alphabetRows closes the gaps only in its output.
        slots_[static_cast<std::size_t>(j - 1)] = {};
        changed = true;
    }
    return changed;
}

void ShortcutTable::clear() { slots_.fill({}); }

std::array<std::string, ShortcutTable::kSlotCount> ShortcutTable::alphabetRows() const {
    std::array<std::string, kSlotCount> rows;
    // Rows left unused hold a single space.
    rows.fill(" ");
    std::size_t next = 0;
    for (const ShortcutSlot& s : slots_)
        if (s.key != 0) rows[next++] = shortcutRow(s);
    return rows;
}

std::vector<std::string> ShortcutTable::textsFor(unsigned char c) const {
    std::vector<std::string> texts;
    // Returns the texts in slot order. The vector is empty for key 0 or a key that no slot uses.
    for (int j : slotsWithKey(c)) texts.push_back(slot(j).text);
    return texts;
}

bool ShortcutTable::loadStored(std::string_view value) {
    // A stored value needs at least one key byte and one text byte.
    if (value.size() < 2) return false;
    const auto key = static_cast<unsigned char>(value[0]);
    // Space and non-printable keys are refused. Standard and local characters are not checked
    // here.
    if (key == ' ' || !isPrintableCp1252(key)) return false;
    // Loading also fails when the table is full. create cuts the text to 36 characters.
    return create(key, value.substr(1)).has_value();
}

std::vector<std::string> ShortcutTable::storedValues() const {
    std::vector<std::string> values;
    for (const ShortcutSlot& s : slots_)
        if (s.key != 0 && !s.text.empty()) values.push_back(static_cast<char>(s.key) + s.text);
    return values;
}

}  // namespace velumi
