#include "morse/LocalCharacters.h"

#include "morse/Cp1252.h"
#include "morse/MorseTables.h"
#include "morse/Shortcuts.h"
#include "morse/CharacterPool.h"

namespace velumi {
namespace {

constexpr std::size_t kCodeStart = 4;  // " c  " comes before the code

struct ParsedRow {
    std::string code;
    std::string comment;
};

// The code is every dot and dash from the fifth character on, up to the two
// spaces that separate it from the comment; the comment is what follows.
// Ending the code there keeps dots and dashes typed in a comment ("approx.
// 1-2") out of the code when the row is read back.
ParsedRow parseRow(std::string_view row) {
    ParsedRow parsed;
    std::size_t i = kCodeStart;
    for (; i < row.size(); ++i) {
        if (!parsed.code.empty() && row.substr(i, 2) == "  ") break;
        if (row[i] == '.' || row[i] == '-') parsed.code += row[i];
    }
    if (i + 2 <= row.size()) parsed.comment = std::string(row.substr(i + 2));
    return parsed;
}

}  // namespace

bool isValidLocalCode(std::string_view code) {
    return isElementString(code) && code.size() <= LocalCharacters::kMaxCodeLength;
}

LocalCharacters::LocalCharacters(MorseTable& table, CharacterPool& pool) : table_(table), pool_(pool) {}

unsigned char LocalCharacters::character(int k) const {
    return pool_.at(CharacterPool::kFirstLocalSlot + k - 1);
}

const std::string& LocalCharacters::row(int k) const { return rows_.at(static_cast<std::size_t>(k - 1)); }

std::optional<int> LocalCharacters::indexOf(unsigned char c) const {
    const auto slot = pool_.localSlotOf(c);
    if (!slot) return std::nullopt;
    return *slot - CharacterPool::kFirstLocalSlot + 1;
}

std::string LocalCharacters::code(int k) const { return table_.code(character(k)); }

std::string LocalCharacters::comment(int k) const { return parseRow(row(k)).comment; }

std::string LocalCharacters::makeRow(unsigned char c, std::string_view code, std::string_view comment) {
    return std::string(" ") + static_cast<char>(c) + "  " + std::string(code) + "  " +
           std::string(comment.substr(0, kMaxCommentLength));
}

LocalCharacterDecision LocalCharacters::decideCharacterField(std::string_view utf8,
                                                             const ShortcutTable& shortcuts) const {
    using Action = LocalCharacterDecision::Action;
    LocalCharacterDecision d;
    const FieldCharacter field = readFieldCharacter(utf8);
    if (field.kind == FieldCharacter::Kind::Empty) return d;
    if (field.kind == FieldCharacter::Kind::Unusable) { d.action = Action::RefuseUnusable; return d; }
    d.character = field.c;
    if (field.c == ' ') d.action = Action::RefuseSpace;
    else if (pool_.isStandard(field.c)) d.action = Action::RefuseStandard;
    else if (shortcuts.isKey(field.c)) d.action = Action::RefuseShortcutKey;
    else if (auto k = indexOf(field.c)) {
        d.action = Action::Existing;
        d.slot = CharacterPool::kFirstLocalSlot + *k - 1;
        d.code = code(*k);
        d.comment = cp1252ToUtf8(comment(*k));
    } else {
        d.action = Action::New;
    }
    return d;
}

LocalEnterAction LocalCharacters::planEnter(EditMode mode, const LocalCharacterFields& fields,
                                            const ShortcutTable& shortcuts) const {
    const unsigned char c = fields.character;
    if (c == 0 || fields.code.empty()) return LocalEnterAction::Refuse;
    switch (mode) {
        case EditMode::None: return LocalEnterAction::Refuse;
        case EditMode::Modify:
            return indexOf(c) && isValidLocalCode(fields.code) ? LocalEnterAction::Modify : LocalEnterAction::Refuse;
        case EditMode::Delete: return indexOf(c) ? LocalEnterAction::Delete : LocalEnterAction::Refuse;
        case EditMode::Create: break;
    }
    if (isFull()) return LocalEnterAction::RefuseFull;
    if (!isValidNewCharacter(c) || shortcuts.isKey(c) || !isValidLocalCode(fields.code))
        return LocalEnterAction::Refuse;
    if (BuiltInMorseTable::hasCode(c)) return LocalEnterAction::AskConfirmation;
    return LocalEnterAction::Create;
}

bool LocalCharacters::isValidNewCharacter(unsigned char c) const {
    return c != ' ' && isPrintableCp1252(c) && !pool_.isStandard(c) && !pool_.isLocal(c);
}

bool LocalCharacters::create(const LocalCharacterFields& fields) {
    const unsigned char c = cp1252ToLower(fields.character);
    if (isFull() || !isValidNewCharacter(c) || !isValidLocalCode(fields.code)) return false;
    add(c, fields.code, makeRow(c, fields.code, fields.comment));
    return true;
}

void LocalCharacters::add(unsigned char c, std::string_view code, std::string row) {
    ++count_;
    pool_.set(CharacterPool::kFirstLocalSlot + count_ - 1, c);
    table_.setCodeBothCases(c, code);
    rows_[static_cast<std::size_t>(count_ - 1)] = std::move(row);
    pool_.refreshLocalSelection();
}

bool LocalCharacters::modify(const LocalCharacterFields& fields) {
    const auto k = indexOf(cp1252ToLower(fields.character));
    if (!k || !isValidLocalCode(fields.code)) return false;
    const unsigned char c = character(*k);
    table_.setCodeBothCases(c, fields.code);
    rows_[static_cast<std::size_t>(*k - 1)] = makeRow(c, fields.code, fields.comment);
    return true;
}

bool LocalCharacters::remove(unsigned char c) {
    const auto k = indexOf(cp1252ToLower(c));
    if (!k) return false;
    table_.resetLocal(character(*k));
    // Later characters move up one row and one slot so both stay contiguous.
    for (int i = *k; i < count_; ++i) {
        rows_[static_cast<std::size_t>(i - 1)] = std::move(rows_[static_cast<std::size_t>(i)]);
        pool_.set(CharacterPool::kFirstLocalSlot + i - 1, character(i + 1));
    }
    rows_[static_cast<std::size_t>(count_ - 1)].clear();
    pool_.set(CharacterPool::kFirstLocalSlot + count_ - 1, 0);
    --count_;
    pool_.refreshLocalSelection();
    return true;
}

void LocalCharacters::clear() {
    while (count_ > 0) remove(character(count_));
}

// A stored row is accepted when it has at least 5 characters with spaces in
// positions 3 and 4; it is cut to 40 characters. An upper-case letter is
// registered under its lower-case form. Rows that would break the table are
// refused instead of half-applied: no code, a code longer than 10 elements, a
// standard or already local character, or an unprintable one.
bool LocalCharacters::loadStoredRow(std::string_view value) {
    if (isFull() || value.size() < 5 || value[2] != ' ' || value[3] != ' ') return false;
    const std::string row(value.substr(0, kMaxStoredRowLength));
    const unsigned char c = cp1252ToLower(static_cast<unsigned char>(row[1]));
    const std::string code = parseRow(row).code;
    if (!isValidNewCharacter(c) || !isValidLocalCode(code)) return false;
    add(c, code, row);
    return true;
}

}  // namespace velumi
