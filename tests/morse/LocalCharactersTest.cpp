/*
 * Tests LocalCharacters, which gives a character its own Morse code. Each accepted entry writes
 * that code into the shared MorseTable for both cases of a letter, places the character in the
 * CharacterPool from slot 45 on, and keeps a display row of character, code and comment. Edits go
 * first through planEnter, which picks an action from the edit mode and the fields, and then
 * through create, modify or remove. The field deciders check what is typed, and loadStoredRow
 * rebuilds entries from saved rows. The table holds at most 26 entries and closes the gap when one
 * is removed.
 */
#include "morse/LocalCharacters.h"

#include "morse/MorseTables.h"
#include "morse/Shortcuts.h"
#include "morse/CharacterPool.h"

#include <gtest/gtest.h>

namespace velumi {
namespace {

constexpr unsigned char kEAcute = 0xE9;       // é
constexpr unsigned char kEAcuteUpper = 0xC9;  // É

class LocalCharactersTest : public ::testing::Test {
protected:
    // Builds character, code and comment in that order; the comment defaults to empty.
    LocalCharacterFields fields(unsigned char c, std::string code, std::string comment = "") {
        return {c, std::move(code), std::move(comment)};
    }
    // Gives every byte of chars the same eight-element code "..--..--". ASSERT_TRUE returns only
    // from this helper on the first failed create, so the calling test itself carries on.
    void createAll(std::string_view chars) {
        for (char c : chars) ASSERT_TRUE(locals.create(fields(static_cast<unsigned char>(c), "..--..--")));
    }

    MorseTable table;
    CharacterPool pool;
    ShortcutTable shortcuts;
    // Declared after table and pool because members are built in declaration order and locals
    // binds to both of them when it is constructed.
    LocalCharacters locals{table, pool};
};

TEST_F(LocalCharactersTest, CreatedCharacterSoundsInBothCasesAndDeleteSilencesBoth) {
    ASSERT_EQ(locals.planEnter(EditMode::Create, fields(kEAcute, "..-.."), shortcuts), LocalEnterAction::Create);
    ASSERT_TRUE(locals.create(fields(kEAcute, "..-..", "e acute")));
    EXPECT_EQ(table.code(kEAcute), "..-..");
    EXPECT_EQ(table.code(kEAcuteUpper), "..-..");
    // The first local entry goes into pool slot 45. Row 1 is a space, the character, two spaces,
    // the code, two spaces and the comment.
    EXPECT_EQ(pool.at(45), kEAcute);
    EXPECT_EQ(locals.row(1), std::string(" \xE9  ..-..  e acute"));

    ASSERT_EQ(locals.planEnter(EditMode::Delete, fields(kEAcute, "..-.."), shortcuts), LocalEnterAction::Delete);
    ASSERT_TRUE(locals.remove(kEAcute));
    EXPECT_FALSE(table.hasCode(kEAcute));
    EXPECT_FALSE(table.hasCode(kEAcuteUpper));
    EXPECT_EQ(locals.count(), 0);
    // Once the entry is removed, row 1 reads empty and pool slot 45 holds 0 again.
    EXPECT_EQ(locals.row(1), "");
    EXPECT_EQ(pool.at(45), 0);
}

TEST_F(LocalCharactersTest, BuiltInCharacterNeedsConfirmationAndDeleteRestoresItsCode) {
    // '(' already has a built-in code, so creating it asks for confirmation. Removing it brings
    // back the built-in "-.--." instead of leaving no code.
    EXPECT_EQ(locals.planEnter(EditMode::Create, fields('(', "..--"), shortcuts), LocalEnterAction::AskConfirmation);
    ASSERT_TRUE(locals.create(fields('(', "..--")));
    EXPECT_EQ(table.code('('), "..--");
    ASSERT_TRUE(locals.remove('('));
    EXPECT_EQ(table.code('('), "-.--.");
}

TEST_F(LocalCharactersTest, ModifyChangesBothCasesAndRebuildsTheRow) {
    ASSERT_TRUE(locals.create(fields(kEAcute, "..-..")));
    ASSERT_EQ(locals.planEnter(EditMode::Modify, fields(kEAcute, "-.-.."), shortcuts), LocalEnterAction::Modify);
    // Modify rewrites the code for both cases and the comment, and the row is rebuilt from the new
    // values.
    ASSERT_TRUE(locals.modify(fields(kEAcute, "-.-..", "new")));
    EXPECT_EQ(table.code(kEAcute), "-.-..");
    EXPECT_EQ(table.code(kEAcuteUpper), "-.-..");
    EXPECT_EQ(locals.row(1), std::string(" \xE9  -.-..  new"));
}

TEST_F(LocalCharactersTest, DeletingTheSecondOfFourClosesTheGap) {
    // The four entries take pool slots 45 to 48. Removing the second shifts '#' and '~' down one
    // row and one slot, so slot 48 becomes 0 while '~' keeps its code.
    createAll("%*#~");
    ASSERT_TRUE(locals.remove('*'));
    EXPECT_EQ(locals.count(), 3);
    EXPECT_EQ(locals.row(2)[1], '#');  // alphabet row 98
    EXPECT_EQ(locals.row(3)[1], '~');  // alphabet row 99
    EXPECT_EQ(locals.row(4), "");
    EXPECT_EQ(pool.at(46), '#');
    EXPECT_EQ(pool.at(47), '~');
    EXPECT_EQ(pool.at(48), 0);
    EXPECT_FALSE(table.hasCode('*'));
    EXPECT_EQ(table.code('~'), "..--..--");
}

TEST_F(LocalCharactersTest, TwentySixthShowsFullAndTwentySeventhIsRefused) {
    // There are 25 creates here, and the next one fills the table. isFull turns true only at 26,
    // and the refused 27th leaves no code in the table.
    createAll("!#$%&()*:;<>@[]^_`{|}~\xE0\xE1\xE2");  // 25
    EXPECT_FALSE(locals.isFull());
    ASSERT_TRUE(locals.create(fields(0xE3, ".-")));
    EXPECT_TRUE(locals.isFull());
    EXPECT_EQ(locals.planEnter(EditMode::Create, fields(0xE4, ".-"), shortcuts), LocalEnterAction::RefuseFull);
    EXPECT_FALSE(locals.create(fields(0xE4, ".-")));
    EXPECT_FALSE(table.hasCode(0xE4));
    EXPECT_EQ(locals.count(), 26);
}

TEST_F(LocalCharactersTest, PoolCountFollowsAllAndLocalSelectionsOnly) {
    // Under Local the count is only the local entries. Under All it is 46 with one local left, and
    // under Letters a new local leaves the count at 26.
    pool.select(PoolSelection::Local);
    createAll("%*");
    EXPECT_EQ(pool.poolCount(), 2);
    pool.select(PoolSelection::All);
    ASSERT_TRUE(locals.remove('%'));
    EXPECT_EQ(pool.poolCount(), 46);
    pool.select(PoolSelection::Letters);
    createAll("#");
    EXPECT_EQ(pool.poolCount(), 26);
}

TEST_F(LocalCharactersTest, CharacterFieldDecisions) {
    using Action = LocalCharacterDecision::Action;
    ASSERT_TRUE(locals.create(fields(kEAcute, "..-..", "approx. 1-2")));
    ASSERT_TRUE(shortcuts.create('%', "CQ CQ"));
    const struct {
        const char* field;
        Action action;
    } cases[] = {
        {"", Action::Empty},
        {" ", Action::RefuseSpace},
        {"e", Action::RefuseStandard},
        {"E", Action::RefuseStandard},
        {"\"", Action::RefuseStandard},
        {"%", Action::RefuseShortcutKey},
        {"\xC5\x82", Action::RefuseUnusable},  // ł has no Windows-1252 code
        {"\t", Action::RefuseUnusable},
        {"\xC3\xB1", Action::New},  // ñ
        {"(", Action::New},
    };
    // The field is UTF-8 text. A space, a standard character in either case, a shortcut key, a
    // character with no Windows-1252 code and a control character are all refused. '(' counts as
    // New although it has a built-in code, because confirmation comes only at Enter.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(locals.decideCharacterField(c.field, shortcuts).action, c.action);
    }

    // Typing É finds the existing é entry. The decision reports the lowercase character, its pool
    // slot 45 and the stored code and comment.
    const LocalCharacterDecision existing = locals.decideCharacterField("\xC3\x89", shortcuts);  // É
    EXPECT_EQ(existing.action, Action::Existing);
    EXPECT_EQ(existing.character, kEAcute);
    EXPECT_EQ(existing.slot, 45);
    EXPECT_EQ(existing.code, "..-..");
    EXPECT_EQ(existing.comment, "approx. 1-2");
}

TEST_F(LocalCharactersTest, CodeFieldKeepsDotsAndDashesAndTheCaret) {
    const struct {
        const char* before;
        const char* after;
        const char* text;
        std::size_t caret;
        bool changed;
    } cases[] = {
        {"..-", "", "..-", 3, false},
        {"..x", "-", "..-", 2, true},
        {"a.\xC3\xA9", "c-", ".-", 1, true},
        {"", "x", "", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        // before is the text left of the caret and after the text right of it. Characters other
        // than '.' and '-' are dropped from both, and the caret lands after what is kept of
        // before: "..x" with "-" gives "..-" and caret 2. changed is true whenever anything was
        // dropped.
        const FilteredField f = LocalCharacters::decideCodeField(c.before, c.after);
        EXPECT_EQ(f.text, c.text);
        EXPECT_EQ(f.caret, c.caret);
        EXPECT_EQ(f.changed, c.changed);
    }
}

TEST_F(LocalCharactersTest, EnterRefusals) {
    ASSERT_TRUE(shortcuts.create('%', "CQ"));
    // Each call breaks one rule: no mode, an empty code, character 0, a shortcut key, a standard
    // character, eleven elements, and Modify or Delete of a character with no entry.
    EXPECT_EQ(locals.planEnter(EditMode::None, fields('*', ".-"), shortcuts), LocalEnterAction::Refuse);
    EXPECT_EQ(locals.planEnter(EditMode::Create, fields('*', ""), shortcuts), LocalEnterAction::Refuse);
    EXPECT_EQ(locals.planEnter(EditMode::Create, fields(0, ".-"), shortcuts), LocalEnterAction::Refuse);
    EXPECT_EQ(locals.planEnter(EditMode::Create, fields('%', ".-"), shortcuts), LocalEnterAction::Refuse);
    EXPECT_EQ(locals.planEnter(EditMode::Create, fields('e', ".-"), shortcuts), LocalEnterAction::Refuse);
    EXPECT_EQ(locals.planEnter(EditMode::Create, fields('*', "..........."), shortcuts), LocalEnterAction::Refuse);
    EXPECT_EQ(locals.planEnter(EditMode::Modify, fields('*', ".-"), shortcuts), LocalEnterAction::Refuse);
    EXPECT_EQ(locals.planEnter(EditMode::Delete, fields('*', ".-"), shortcuts), LocalEnterAction::Refuse);
    // create checks the same rules itself, so the standard 'e' keeps its built-in code.
    EXPECT_FALSE(locals.create(fields('e', ".-")));
    EXPECT_EQ(table.code('e'), ".");
}

TEST_F(LocalCharactersTest, LoadingStoredRows) {
    const struct {
        std::string row;
        bool accepted;
        unsigned char character;
        const char* code;
    } cases[] = {
        {" \xE9  ..-..  acute", true, kEAcute, "..-.."},
        {" \xC0  .--.-", true, 0xE0, ".--.-"},             // À registered as à
        {" *  -..-  approx. 1-2", true, '*', "-..-"},        // comment dots stay out
        {" #  .-.-", true, '#', ".-.-"},                     // exactly the minimum form
        {" %  ", false, 0, ""},                              // no code
        {" %  .", true, '%', "."},
        {" ~ ..-", false, 0, ""},                            // position 4 not a space
        {" ~", false, 0, ""},                                // too short
        {" e  ..-..", false, 0, ""},                         // standard character
        {" \xE9  .-", false, 0, ""},                         // already local
        {" ^  ...........", false, 0, ""},                   // 11 elements
    };
    // All rows load into one object, so accepted rows stack up: é, à, '*', '#' and '%' become
    // entries 1 to 5. A later row for é is then refused as already local.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const int before = locals.count();
        EXPECT_EQ(locals.loadStoredRow(c.row), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(locals.count(), before);
            continue;
        }
        // An accepted row becomes the newest entry, and its text is kept as read. The À row
        // therefore still shows À while the entry is à.
        EXPECT_EQ(locals.character(locals.count()), c.character);
        EXPECT_EQ(table.code(c.character), c.code);
        EXPECT_EQ(locals.row(locals.count()), c.row);
    }
    // The À row set the code for both cases.
    EXPECT_EQ(table.code(0xC0), ".--.-");
    // Entry 3 is the '*' row. Its comment keeps the dots that were kept out of the code.
    EXPECT_EQ(locals.comment(3), "approx. 1-2");
}

TEST_F(LocalCharactersTest, LoadedRowIsCutToFortyAndLoadingStopsAtTwentySix) {
    // This row has 8 + 50 = 58 characters, and only its first 40 are kept.
    const std::string longRow = " *  .-  " + std::string(50, 'x');
    ASSERT_TRUE(locals.loadStoredRow(longRow));
    EXPECT_EQ(locals.row(1), longRow.substr(0, 40));
    // Rows made by makeRow are loaded from 0xC0 upward until 26 entries exist. After that, any
    // further row is refused.
    for (unsigned char c = 0xC0; locals.count() < 26; ++c)
        ASSERT_TRUE(locals.loadStoredRow(LocalCharacters::makeRow(c, ".-", "")));
    EXPECT_FALSE(locals.loadStoredRow(" \xA7  .-"));
}

TEST_F(LocalCharactersTest, WrittenRowReadsBackToTheSameCharacter) {
    // A comment with dots, a dash and a byte above 127 must read back unchanged into a fresh table
    // and pool.
    ASSERT_TRUE(locals.create(fields(kEAcute, "..-..", "e.g. caf\xE9 - 1.")));
    MorseTable otherTable;
    CharacterPool otherPool;
    LocalCharacters reloaded{otherTable, otherPool};
    ASSERT_TRUE(reloaded.loadStoredRow(locals.row(1)));
    EXPECT_EQ(otherTable.code(kEAcute), "..-..");
    EXPECT_EQ(reloaded.comment(1), locals.comment(1));
}

}  // namespace
}  // namespace velumi
