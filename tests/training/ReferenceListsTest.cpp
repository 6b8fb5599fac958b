/*
 * Checks the row builders and click helpers behind the reference list views, without any widgets.
 * The alphabet list is built from the English reference lists plus the local-character and
 * shortcut tables. Its 154 rows form pages starting at 0, 31, 62, 93 and 124; local characters sit
 * from row 97 and shortcuts from row 128. Each click helper takes a row's text (and, for the
 * alphabet, its index) and returns the text to queue, which is empty for non-entry rows. The
 * refresh helpers rewrite the table-driven rows in place after edits.
 */
#include "training/lists/ReferenceLists.h"

#include "morse/LocalCharacters.h"
#include "morse/MorseTables.h"
#include "morse/Shortcuts.h"
#include "morse/CharacterPool.h"

#include <gtest/gtest.h>

namespace velumi {
namespace {

class ReferenceListsTest : public ::testing::Test {
protected:
    // Rebuilt on every call, so a test that edits locals or shortcuts first gets rows showing the
    // edit.
    std::vector<std::string> alphabet() { return buildAlphabetList(englishReferenceLists(), locals, shortcuts); }

    MorseTable table;
    CharacterPool pool;
    ShortcutTable shortcuts;
    LocalCharacters locals{table, pool};
};

TEST_F(ReferenceListsTest, RowCounts) {
    EXPECT_EQ(alphabet().size(), 154u);
    EXPECT_EQ(buildQCodeList(englishReferenceLists()).size(), 30u);
    EXPECT_EQ(buildAbbreviationList(englishReferenceLists()).size(), 64u);
}

// Character rows have fixed columns: a space, the character in two columns, then the code from
// column 4. The spoken form follows at column 10 for codes of up to five elements. Longer codes
// push it one space past the code, as with hh at row 68. Each special-character row is followed by
// an indented comment row.
TEST_F(ReferenceListsTest, AlphabetRowsAsShown) {
    const auto rows = alphabet();
    const struct {
        int row;
        const char* text;
    } cases[] = {
        {0, "    LETTERS"},
        {2, " A  .-    Di dah"},
        {3, " B  -...  Dah di di dit"},
        {6, " E  .     Dit"},
        {20, " S  ...   Di Di Dit"},
        {21, " T  -     Dah"},
        {28, ""},
        {30, "    to be cont'd on next page"},
        {31, "    FIGURES"},
        {33, " 0  ----- Dah dah dah dah dah"},
        {45, " "},
        {48, " ?  ..--.. Di di dah dah di dit"},
        {49, " /  -..-.  Dah di di dah dit"},
        {56, " \"  .-..-. Di dah di di dah dit"},
        {61, "    to be cont'd on next page"},
        {62, "    SPECIAL CHARACTERS"},
        {63, "    =================="},
        {64, " kn -.--.  Dah di dah dah dit"},
        {65, "       (Transmit, only you! \"(\" )"},
        {66, " as .-...  Di dah di di dit"},
        {67, "       (Wait \"&\" )"},
        {68, " hh ........ Di di di di di di di dit"},
        {69, "       (Error \"<\" )"},
        {70, " va ...-.- Di di di dah di dah"},
        {71, "       (End of work \">\" \"sk\")"},
        {72, " sn ...-.  Di di di dah dit"},
        {73, "       (Understood )"},
        {74, " ar .-.-.  Di dah di dah dit"},
        {75, "       (End of message \"+\")"},
        {76, " bk -...-.- Dah di di di dah di dah"},
        {77, "       (Break)"},
        {92, "    to be cont'd on next page"},
        {95, "    see Tools/Local characters"},
        {96, ""},
        {97, ""},
        {123, "    to be cont'd on next page"},
        {125, "    ========="},
        {127, ""},
        {128, " "},
        {153, " "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(rows[static_cast<std::size_t>(c.row)], c.text);
    }
}

// Walks each block from its first character row (A at 2, 0 at 33, ? at 48) and collects the
// characters, checking each row's code against the MorseTable. The code is read from column 4 up
// to the next space. The spoken form must start at column 10, or at column 11 in the punctuation
// block, whose longest codes have six elements. S is left out of the spoken-form check because its
// row reads "Di Di Dit", unlike the rule's lower-case form.
TEST_F(ReferenceListsTest, EveryCharacterRowCarriesTheTableCode) {
    const auto rows = alphabet();
    const std::string expected = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789?/.,-=+'\"";
    std::string listed;
    for (int r : {2, 33, 48}) {
        // The walk stops at the first empty or single-character row or heading, since those all
        // have a space or nothing at column 1.
        for (int i = r; rows[static_cast<std::size_t>(i)].size() > 1 && rows[static_cast<std::size_t>(i)][1] != ' '; ++i) {
            const std::string& row = rows[static_cast<std::size_t>(i)];
            SCOPED_TRACE(row);
            const auto c = static_cast<unsigned char>(row[1]);
            listed += static_cast<char>(c);
            EXPECT_EQ(row.substr(4, row.find(' ', 4) - 4), table.code(c));
            // Letters and figures share one spoken-form column, stops a wider one.
            const std::size_t column = r == 48 ? 11 : 10;
            EXPECT_EQ(row.find_first_not_of(' ', 4 + table.code(c).size()), column);
            if (c != 'S') {
                EXPECT_EQ(row.substr(column), spokenForm(table.code(c)));
            }
        }
    }
    EXPECT_EQ(listed, expected);
}

// The first created local character appears at row 97 and the first shortcut at row 128. After
// both are removed and the rows refreshed in place, row 97 is empty again and row 128 is a single
// space, the placeholders unused rows carry. Clicking a local row queues just its character byte.
TEST_F(ReferenceListsTest, LocalAndShortcutRowsFollowTheirTables) {
    ASSERT_TRUE(locals.create({0xE9, "..-..", "acute"}));
    ASSERT_TRUE(shortcuts.create('%', "CQ CQ"));
    auto rows = alphabet();
    EXPECT_EQ(rows[97], " \xE9  ..-..  acute");
    EXPECT_EQ(rows[128], " % = CQ CQ");
    EXPECT_EQ(alphabetClickText(97, rows[97]), "\xE9");

    ASSERT_TRUE(locals.remove(0xE9));
    ASSERT_TRUE(shortcuts.remove('%'));
    refreshLocalRows(rows, locals);
    refreshShortcutRows(rows, shortcuts);
    EXPECT_EQ(rows[97], "");
    EXPECT_EQ(rows[128], " ");
}

// Letter and figure rows queue their character, and each special-character row queues one byte of
// its own. The shortcut row queues its whole expansion. Comment rows, headings, blanks and unused
// slots queue nothing. Row 97 queues nothing here because this test creates no local character.
TEST_F(ReferenceListsTest, AlphabetClicks) {
    ASSERT_TRUE(shortcuts.create('%', "CQ CQ DE"));
    const auto rows = alphabet();
    const struct {
        int row;
        std::string queued;
    } cases[] = {
        {0, ""}, {1, ""}, {3, "B"}, {30, ""}, {33, "0"}, {45, ""}, {56, "\""},
        {64, "\x03"}, {65, ""}, {66, "\x01"}, {68, "\x02"}, {69, ""}, {70, "\x04"},
        {72, "\x05"}, {74, "\x06"}, {76, "\x07"}, {77, ""}, {97, ""},
        {124, ""}, {125, ""}, {126, ""}, {127, ""}, {128, "CQ CQ DE"}, {129, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(alphabetClickText(c.row, rows[static_cast<std::size_t>(c.row)]), c.queued);
    }
}

// The click text is the code at the start of the row: the first three letters for every built row.
// "QR  = x" gives "QR", so padding after a short code is never queued, and an empty row gives
// nothing.
TEST_F(ReferenceListsTest, QCodeRowsAndClicks) {
    const auto rows = buildQCodeList(englishReferenceLists());
    EXPECT_EQ(rows.front(), "QRA = to Send location or station name");
    EXPECT_EQ(rows[15], "QRV = to be Ready");
    EXPECT_EQ(rows.back(), "QTR = to Send Time");
    for (const std::string& row : rows) EXPECT_EQ(qCodeClickText(row), row.substr(0, 3));
    EXPECT_EQ(qCodeClickText("QR  = x"), "QR");
    EXPECT_EQ(qCodeClickText(""), "");
}

// Every entry queues the text before " : ", which may hold a space, as in "RPT AB". A row with
// nothing before " : " queues nothing. The title is indented past column 2 and its underline
// starts in the same column. Section headings sit at column 4 with dash underlines of the same
// length.
TEST_F(ReferenceListsTest, AbbreviationRowsAndClicks) {
    const auto rows = buildAbbreviationList(englishReferenceLists());
    const std::vector<std::string> expected = {
        "ABT", "ANT", "BURO", "CFM", "CLDY", "CLR", "CQ", "CUL", "DR", "DX", "FB", "FER", "GA",
        "GB", "GD", "GE", "GL", "GM", "GN", "GP", "HPE", "HPECUAGN", "HPECUL", "HW", "LW", "MNI",
        "NR", "OM", "PSE", "PWR", "R", "RIG", "RPT", "RPT AA", "RPT AB", "RPRT", "RST", "RX", "STN",
        "TEMP", "TKS", "TU", "TX", "UR", "VY", "WX", "XYL", "YL", "5NN", "1TT",
        "BCP", "BJR", "BSR", "DPT", "MCI", "PR", "SVP",
    };
    // Headings, underlines and the blank row queue nothing; every entry its abbreviation.
    std::vector<std::string> queued;
    for (const std::string& row : rows)
        if (std::string q = abbreviationClickText(row); !q.empty()) queued.push_back(q);
    EXPECT_EQ(queued, expected);

    EXPECT_EQ(rows[0].find_first_not_of(' '), rows[1].find_first_not_of(' '));
    EXPECT_EQ(rows[0].substr(rows[0].find_first_not_of(' ')), "ABBREVIATIONS");
    EXPECT_EQ(rows[1].substr(rows[1].find_first_not_of(' ')), "=============");
    EXPECT_GT(rows[0].find_first_not_of(' '), 2u);
    EXPECT_EQ(rows[2], "    English");
    EXPECT_EQ(rows[3], "    -------");
    EXPECT_EQ(rows[10], " CQ : seek you, call");
    EXPECT_EQ(rows[37], " RPT AA : repeat all after");
    EXPECT_EQ(rows[38], " RPT AB : repeat all before");
    EXPECT_EQ(rows[52], " 5NN : 599");
    EXPECT_EQ(rows[54], " ");
    EXPECT_EQ(rows[55], "    French (English)");
    EXPECT_EQ(rows[56], "    ----------------");
    EXPECT_EQ(rows[60], " DPT : d\xE9partement (county)");
    EXPECT_EQ(rows[61], " MCI : merci (thank you)");

    EXPECT_EQ(abbreviationClickText(" RPT AB : repeat all before"), "RPT AB");
    EXPECT_EQ(abbreviationClickText(" : nothing"), "");
    EXPECT_EQ(abbreviationClickText(""), "");
}

// Right goes to the next page start and has no result on the last page. Left goes to the previous
// page start and has none on the first. No selection (-1) moves nowhere, and a result is never the
// current row itself.
TEST(AlphabetPagesTest, ArrowKeysMoveByPage) {
    const struct {
        int selected;
        std::optional<int> right;
        std::optional<int> left;
    } cases[] = {
        {-1, std::nullopt, std::nullopt}, {0, 31, std::nullopt}, {30, 31, std::nullopt},
        {31, 62, 0},   {61, 62, 0},     {62, 93, 31},  {92, 93, 31},
        {93, 124, 62}, {123, 124, 62},  {124, std::nullopt, 93}, {153, std::nullopt, 93},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        EXPECT_EQ(alphabetPageRight(c.selected), c.right);
        EXPECT_EQ(alphabetPageLeft(c.selected), c.left);
    }
}

// Dashes become "dah" and dots "di", except a final dot, which becomes "dit". Only the first word
// is capitalised, and an empty code gives an empty string.
TEST(SpokenFormTest, Rule) {
    EXPECT_EQ(spokenForm("."), "Dit");
    EXPECT_EQ(spokenForm("-"), "Dah");
    EXPECT_EQ(spokenForm(".-"), "Di dah");
    EXPECT_EQ(spokenForm("-..."), "Dah di di dit");
    EXPECT_EQ(spokenForm(""), "");
}

}  // namespace
}  // namespace velumi
