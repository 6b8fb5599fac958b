/*
 * Tests ShortcutTable on its own: the key and text field checks, and the action planEnter picks.
 * They also cover slot handling for create, modify and remove, the display rows, and loading
 * stored values. Finally they check how duplicate keys from storage expand in the play queue. The
 * table holds 26 slots, and create returns the slot it filled, which is false when it fails.
 */
#include "morse/PlayQueue.h"
#include "morse/Shortcuts.h"

#include "morse/LocalCharacters.h"
#include "morse/MorseTables.h"
#include "morse/CharacterPool.h"

#include <gtest/gtest.h>

namespace velumi {
namespace {

class ShortcutsTest : public ::testing::Test {
protected:
    MorseTable table;
    CharacterPool pool;
    ShortcutTable shortcuts;
};

TEST_F(ShortcutsTest, TextEndingWithItsKeyLosesItAndLongTextIsCut) {
    const std::string thirtySix(36, 'a');
    const struct {
        std::string before;
        std::string text;
        bool beep;
    } cases[] = {
        {"CQ CQ", "CQ CQ", false},
        {"CQ CQ%", "CQ CQ", true},
        {thirtySix.substr(1) + "%", thirtySix.substr(1), true},
        {"%", "", true},
        {"%CQ", "%CQ", false},
        {thirtySix + "b", thirtySix, true},
        {"73 \xC5\x82", "73 ", true},  // ł cannot be stored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        // before is the text left of the caret and after is empty, so the caret ends after the
        // whole kept text. A final character equal to the key is dropped, while the key elsewhere
        // stays. Text past 36 characters and characters with no Windows-1252 code are cut, each
        // with a beep.
        const ShortcutTextDecision d = ShortcutTable::decideTextField(c.before, "", '%');
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(d.beep, c.beep);
        EXPECT_EQ(d.caret, characterCount(d.text));
    }
}

TEST_F(ShortcutsTest, KeyFieldDecisions) {
    using Action = ShortcutKeyDecision::Action;
    LocalCharacters locals{table, pool};
    ASSERT_TRUE(locals.create({0xE9, "..-..", ""}));
    ASSERT_TRUE(shortcuts.create('%', "CQ CQ"));
    const struct {
        const char* field;
        Action action;
    } cases[] = {
        {"", Action::Empty},          {" ", Action::RefuseSpace},    {"a", Action::RefuseReserved},
        {"?", Action::RefuseReserved}, {"\xC3\xA9", Action::RefuseReserved},  // local é
        {"\xC5\x82", Action::RefuseUnusable}, {"!", Action::New},   {"%", Action::Existing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // '!' is New although it has a built-in code. Letters, '?' and the local é are reserved.
        EXPECT_EQ(shortcuts.decideKeyField(c.field, pool).action, c.action);
    }
    const ShortcutKeyDecision existing = shortcuts.decideKeyField("%", pool);
    // The existing decision gives slot 1 and the stored text.
    EXPECT_EQ(existing.slot, 1);
    EXPECT_EQ(existing.text, "CQ CQ");
}

TEST_F(ShortcutsTest, ShortcutOnACharacterWithACodeIsStoredButLeavesTheCode) {
    // A key with a built-in code asks for confirmation, while one without is created at once.
    // Storing the shortcut leaves the key's code in the table.
    EXPECT_EQ(shortcuts.planEnter(EditMode::Create, '!', "hello", pool), ShortcutEnterAction::AskConfirmation);
    EXPECT_EQ(shortcuts.planEnter(EditMode::Create, '%', "hello", pool), ShortcutEnterAction::Create);
    ASSERT_EQ(shortcuts.create('!', "hello"), 1);
    EXPECT_EQ(shortcuts.alphabetRows()[0], " ! = hello");
    EXPECT_EQ(table.code('!'), "-.-.--");
}

TEST_F(ShortcutsTest, DeletedSlotStaysFreeRowsCloseUpAndNextCreateFillsIt) {
    for (char key : std::string("%#*~^")) ASSERT_TRUE(shortcuts.create(static_cast<unsigned char>(key), "T"));
    ASSERT_EQ(shortcuts.planEnter(EditMode::Delete, '*', "T", pool), ShortcutEnterAction::Delete);
    ASSERT_TRUE(shortcuts.remove('*'));
    // Removal empties slot 3 without moving slot 4. alphabetRows, however, closes up, so its third
    // and fourth rows show '~' and '^', and unused rows up to the 26th are a single space. The
    // next create fills the free slot 3.
    EXPECT_EQ(shortcuts.slot(3).key, 0);
    EXPECT_EQ(shortcuts.slot(4).key, '~');

    const auto rows = shortcuts.alphabetRows();
    EXPECT_EQ(rows[2], " ~ = T");
    EXPECT_EQ(rows[3], " ^ = T");
    EXPECT_EQ(rows[4], " ");
    EXPECT_EQ(rows[25], " ");

    EXPECT_EQ(shortcuts.create('$', "U"), 3);
}

TEST_F(ShortcutsTest, FullTableRefusesCreate) {
    for (int i = 0; i < 26; ++i) ASSERT_TRUE(shortcuts.create(static_cast<unsigned char>(0xC0 + i), "T"));
    EXPECT_TRUE(shortcuts.isFull());
    EXPECT_EQ(shortcuts.planEnter(EditMode::Create, '%', "T", pool), ShortcutEnterAction::RefuseFull);
    EXPECT_FALSE(shortcuts.create('%', "T"));
    // createEnabled follows whether the table is full, even for an empty key field.
    EXPECT_FALSE(shortcuts.decideKeyField("", pool).createEnabled);
    ASSERT_TRUE(shortcuts.remove(0xC5));
    EXPECT_TRUE(shortcuts.decideKeyField("", pool).createEnabled);
}

TEST_F(ShortcutsTest, EnterRefusals) {
    ASSERT_TRUE(shortcuts.create('%', "T"));
    const struct {
        EditMode mode;
        unsigned char key;
        const char* text;
    } cases[] = {
        {EditMode::None, '#', "T"},   {EditMode::Create, 0, "T"},    {EditMode::Create, '#', ""},
        {EditMode::Create, 'a', "T"}, {EditMode::Create, '%', "T"},  // key already used
        {EditMode::Modify, '#', "T"}, {EditMode::Delete, '#', "T"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        // Each case breaks one rule: no mode, key 0, empty text, a reserved letter, a key already
        // in use, and Modify or Delete of an unknown key.
        EXPECT_EQ(shortcuts.planEnter(c.mode, c.key, c.text, pool), ShortcutEnterAction::Refuse);
    }
}

TEST_F(ShortcutsTest, LoadedDuplicateKeysModifyDeleteAndExpandTogether) {
    // Storage may hold the same key twice, here in slots 1 and 3.
    ASSERT_TRUE(shortcuts.loadStored("%first"));
    ASSERT_TRUE(shortcuts.loadStored("#other"));
    ASSERT_TRUE(shortcuts.loadStored("%second"));

    MorseTable table;
    EXPECT_EQ(textForTypedKey(U'%', table, shortcuts).text, "second");  // the last slot wins
    PlayQueue queue;
    queue.append("%");
    // headStep replaces the head '%' with both texts, "second" first, and leaves six expansion
    // characters pending, the length of "second".
    queue.headStep(table, shortcuts);
    EXPECT_EQ(queue.playQueue, "secondfirst");
    EXPECT_EQ(queue.expansionCharsPending, 6);
    EXPECT_TRUE(shortcuts.textsFor('&').empty());

    // modify and remove act on every slot that holds the key.
    ASSERT_TRUE(shortcuts.modify('%', "same"));
    EXPECT_EQ(shortcuts.slot(1).text, "same");
    EXPECT_EQ(shortcuts.slot(3).text, "same");
    ASSERT_TRUE(shortcuts.remove('%'));
    EXPECT_EQ(shortcuts.storedValues(), std::vector<std::string>{"#other"});
}

TEST_F(ShortcutsTest, LoadingStoredValues) {
    // A stored value is the key followed by its text. An empty value, a key alone and a space key
    // are refused, and a 40-character text is cut to 36.
    EXPECT_FALSE(shortcuts.loadStored(""));
    EXPECT_FALSE(shortcuts.loadStored("%"));
    EXPECT_FALSE(shortcuts.loadStored(" text"));
    ASSERT_TRUE(shortcuts.loadStored("%" + std::string(40, 'x')));
    EXPECT_EQ(shortcuts.slot(1).text, std::string(36, 'x'));
    // Slots 2 to 26 fill the table, so a 27th value is refused.
    for (int i = 1; i < 26; ++i) ASSERT_TRUE(shortcuts.loadStored(std::string(1, static_cast<char>(0xC0 + i)) + "t"));
    EXPECT_FALSE(shortcuts.loadStored("#27th"));
}

}  // namespace
}  // namespace velumi
