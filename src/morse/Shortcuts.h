#pragma once
// Shortcuts: up to 26 single characters that each stand for a text of up to
// 36 characters, expanded when a character without a code is sounded.
// Keys and texts are Windows-1252; the field decisions take and give the
// panel's UTF-8 text.

#include "morse/EditFields.h"
#include "morse/ShortcutLookup.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velumi {

class CharacterPool;

struct ShortcutSlot {
    unsigned char key = 0;  // 0: free slot
    std::string text;
};

// What the panel does after the key field changed.
struct ShortcutKeyDecision {
    enum class Action {
        Empty,           // all radio buttons unticked; Create enabled when createEnabled
        RefuseSpace,     // clear the field, beep, then as Empty
        RefuseReserved,  // standard or local character: clear the field, beep
        RefuseUnusable,  // not a printable Windows-1252 character: clear, beep
        Existing,        // show `text`; Create disabled; Delete and Modify enabled
        New,             // clear the text; only Create enabled, and ticked
    };
    Action action = Action::Empty;
    unsigned char key = 0;
    int slot = 0;          // Existing: the first slot with that key
    std::string text;      // Existing: UTF-8, for the text field
    bool createEnabled = true;
};

// The text field after a change.
struct ShortcutTextDecision {
    std::string text;  // UTF-8
    std::size_t caret;
    bool beep;
    bool changed;
};

enum class ShortcutEnterAction {
    Refuse,           // beep, focus to the key field
    RefuseFull,       // beep only
    AskConfirmation,  // Create on a key with a built-in code: ask, then create() on Yes
    Create,
    Modify,
    Delete,
};

// The text the play-time expansion puts after the key: every slot with that
// key inserts its text directly after the key, so later slots come first.
class ShortcutTable final : public ShortcutLookup {
public:
    static constexpr int kSlotCount = 26;
    static constexpr std::size_t kMaxTextLength = 36;
    static constexpr int kFirstAlphabetRow = 128;
    static constexpr const char* kFullNotice = "Table pleine !!!!";

    const ShortcutSlot& slot(int j) const { return slots_.at(static_cast<std::size_t>(j - 1)); }  // 1..26
    bool isKey(unsigned char c) const { return firstSlotWithKey(c).has_value(); }
    std::optional<int> firstSlotWithKey(unsigned char c) const;
    std::vector<int> slotsWithKey(unsigned char c) const;
    std::optional<int> firstFreeSlot() const;
    bool isFull() const { return !firstFreeSlot().has_value(); }

    // Field decisions of the panel.
    ShortcutKeyDecision decideKeyField(std::string_view utf8, const CharacterPool& pool) const;
    static ShortcutTextDecision decideTextField(std::string_view beforeCaret, std::string_view afterCaret,
                                                unsigned char key);
    ShortcutEnterAction planEnter(EditMode mode, unsigned char key, std::string_view text,
                                  const CharacterPool& pool) const;

    // Edits; text is cut to 36 characters. Each returns whether it changed
    // anything (create: the slot it filled).
    std::optional<int> create(unsigned char key, std::string_view text);
    bool modify(unsigned char key, std::string_view text);  // every slot with that key
    bool remove(unsigned char key);                         // frees those slots, no compaction
    void clear();

    // Rows 128..153 of the alphabet list: one per used slot in slot order,
    // then rows holding a single space.
    std::array<std::string, kSlotCount> alphabetRows() const;

    // Texts of every slot with key c, in slot order (typing takes the last,
    // play-time expansion inserts them all).
    std::vector<std::string> textsFor(unsigned char c) const override;

    // Stored form: the key followed directly by the text. Loading fills the
    // next free slot; false when the value was refused or the table is full.
    bool loadStored(std::string_view value);
    std::vector<std::string> storedValues() const;

private:
    std::array<ShortcutSlot, kSlotCount> slots_{};
};

}  // namespace velumi
