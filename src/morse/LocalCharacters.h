#pragma once
// Local characters: up to 26 characters of the user's own language with a
// Morse code of the user's choosing. Local character k (1..count) lives in
// CharacterPool slot 44 + k and in alphabet-list row 96 + k; its code is set
// in the MorseTable under the character and its other case. Characters,
// codes, comments and rows are Windows-1252; the field decisions take and
// give the panel's UTF-8 text.

#include "morse/EditFields.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace velumi {

class CharacterPool;
class MorseTable;
class ShortcutTable;

// What the panel does after the character field changed.
struct LocalCharacterDecision {
    enum class Action {
        Empty,              // all radio buttons enabled and unticked
        RefuseSpace,        // clear the field, beep, radio buttons enabled and unticked
        RefuseStandard,     // clear the field, beep, flash the "standard characters" warning
        RefuseShortcutKey,  // clear the field, beep
        RefuseUnusable,     // not a printable Windows-1252 character: clear, beep
        Existing,           // selectedLocalSlot = slot; show code and comment;
                            // Create disabled, Delete and Modify enabled, all unticked
        New,                // clear code and comment; only Create enabled, and ticked
    };
    Action action = Action::Empty;
    unsigned char character = 0;
    int slot = 0;         // Existing: CharacterPool slot (45..70)
    std::string code;     // Existing
    std::string comment;  // Existing, UTF-8
};

// The three fields of the panel, in Windows-1252; character 0 = empty field.
struct LocalCharacterFields {
    unsigned char character = 0;
    std::string code;
    std::string comment;
};

enum class LocalEnterAction {
    Refuse,           // beep, focus to the character field
    RefuseFull,       // 26 local characters already: beep only
    AskConfirmation,  // Create on a character with a built-in code: ask, create() on Yes
    Create,
    Modify,
    Delete,
};

class LocalCharacters {
public:
    static constexpr int kMaxCount = 26;
    static constexpr std::size_t kMaxCodeLength = 10;
    static constexpr std::size_t kMaxCommentLength = 22;
    static constexpr std::size_t kMaxStoredRowLength = 40;
    static constexpr int kFirstAlphabetRow = 97;

    LocalCharacters(MorseTable& table, CharacterPool& pool);

    int count() const { return count_; }  // localCharCount
    bool isFull() const { return count_ == kMaxCount; }
    unsigned char character(int k) const;              // 1..count
    const std::string& row(int k) const;               // 1..26; "" when unused
    std::optional<int> indexOf(unsigned char c) const;  // k, 1..count
    std::string code(int k) const;
    std::string comment(int k) const;

    LocalCharacterDecision decideCharacterField(std::string_view utf8, const ShortcutTable& shortcuts) const;
    // The code field keeps only dots and dashes; the comment field only
    // characters the tables can hold (a removal means a beep).
    static FilteredField decideCodeField(std::string_view beforeCaret, std::string_view afterCaret) {
        return keepElements(beforeCaret, afterCaret);
    }
    static FilteredField decideCommentField(std::string_view beforeCaret, std::string_view afterCaret) {
        return keepUsable(beforeCaret, afterCaret);
    }
    LocalEnterAction planEnter(EditMode mode, const LocalCharacterFields& fields,
                               const ShortcutTable& shortcuts) const;

    // Edits. Each returns false and changes nothing when the edit is not
    // allowed (full, standard character, invalid code, unknown character).
    // They keep the pool's "All"/"Local" selection in step.
    bool create(const LocalCharacterFields& fields);
    bool modify(const LocalCharacterFields& fields);
    bool remove(unsigned char c);
    void clear();

    // Loading one stored row (the list row as written). Returns false when
    // the row is refused; see the .cpp for the rules.
    bool loadStoredRow(std::string_view value);

    static std::string makeRow(unsigned char c, std::string_view code, std::string_view comment);

private:
    bool isValidNewCharacter(unsigned char c) const;
    void add(unsigned char c, std::string_view code, std::string row);

    MorseTable& table_;
    CharacterPool& pool_;
    int count_ = 0;
    std::array<std::string, kMaxCount> rows_{};
};

bool isValidLocalCode(std::string_view code);

}  // namespace velumi
