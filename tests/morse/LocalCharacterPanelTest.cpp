/*
 * Drives LocalCharacterPanel through its widgets, as a user would, over the EditPanelFixture
 * models and alphabet list. It covers creating and modifying a local character, the 26-character
 * page limit, refused input with beeps and the warning flash, the code field's filter, Enter with
 * missing fields, and Exit. Each check reads the resulting state from the models, the list rows or
 * the widgets.
 */
#include "EditPanelFixture.h"

namespace velumi {
namespace {

using testing::typed;
using testing::typeInto;

class LocalCharacterPanelTest : public testing::EditPanelFixture {
protected:
    void SetUp() override {
        EditPanelFixture::SetUp();
        // Opens the panel after the fixture's wiring, so every test starts with it showing.
        localPanel.open();
    }

    // Widgets are found by object name, so these names must match the panel's.
    QLineEdit& character() { return local<QLineEdit>("EditLocalCharacter"); }
    QLineEdit& code() { return local<QLineEdit>("EditLocalCode"); }
    QLineEdit& comment() { return local<QLineEdit>("EditLocalComment"); }
    QRadioButton& radio(const char* name) { return local<QRadioButton>(name); }
    QString fullNotice() { return local<QLabel>("LabelLocalPlein").text(); }

    // What a user does to create a character: type it, its code and a comment,
    // and press Enter with Create ticked (ticked by itself for a new one).
    void enter(const QString& c, const QString& elements, const QString& remark = {}) {
        // Clears the one-character field first, so an earlier character never stays in it.
        character().clear();
        typeInto(character(), c);
        typeInto(code(), elements);
        typeInto(comment(), remark);
        testing::click(localPanel, "ButtonLocalCaractereEnter");
    }
    void deleteCharacter(const QString& c) {
        character().clear();
        typeInto(character(), c);
        // Delete must be ticked by hand; Enter then removes the character typed.
        radio("RadioButtonLocalDelete").setChecked(true);
        testing::click(localPanel, "ButtonLocalCaractereEnter");
    }
};

TEST_F(LocalCharacterPanelTest, ExistingCharacterShowsItsCodeAndCommentForModify) {
    enter(QStringLiteral("é"), QStringLiteral("..-.."), QStringLiteral("e acute"));
    character().clear();
    // Typing an existing character, even in upper case, loads its code and comment.
    typeInto(character(), QStringLiteral("É"));
    EXPECT_EQ(character().text(), QStringLiteral("é")) << "the field forces lower case";
    EXPECT_EQ(code().text(), QStringLiteral("..-.."));
    EXPECT_EQ(comment().text(), QStringLiteral("e acute"));
    // Create is disabled for an existing character, and Modify is enabled but left for the user to
    // tick.
    EXPECT_FALSE(radio("RadioButtonLocalCreate").isEnabled());
    EXPECT_TRUE(radio("RadioButtonLocalModify").isEnabled());
    EXPECT_FALSE(radio("RadioButtonLocalModify").isChecked());

    code().clear();
    typeInto(code(), QStringLiteral(".-.-"));
    radio("RadioButtonLocalModify").setChecked(true);
    testing::click(localPanel, "ButtonLocalCaractereEnter");
    // The table holds the new code under the upper-case byte.
    EXPECT_EQ(table.code(0xC9), ".-.-");
    EXPECT_EQ(row(97), QStringLiteral(" é  .-.-  e acute"));
}

TEST_F(LocalCharacterPanelTest, TwentySeventhCharacterIsRefused) {
    // 0xE0..0xFA without 0xF7 (÷): 26 lower-case letters of Windows-1252.
    std::vector<unsigned char> chars;
    // Collects 27 bytes from 0xE0 upward, skipping 0xF7: one more than the page holds.
    for (int c = 0xE0; chars.size() < 27; ++c)
        if (c != 0xF7) chars.push_back(static_cast<unsigned char>(c));
    // 25 are created through the model. The list is refreshed and the panel reopened so they show
    // before the panel is used.
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(locals.create({chars[i], "..--..--", ""}));
    list.refreshLocalRows(locals);
    localPanel.open();
    // 25 of 26 is not full yet.
    EXPECT_TRUE(fullNotice().isEmpty());

    // The 26th, entered through the panel, fills the page, brings up the notice and adds its
    // alphabet row.
    enter(typed(chars[25]), QStringLiteral("-..-.."));
    EXPECT_EQ(locals.count(), 26);
    EXPECT_EQ(fullNotice(), QStringLiteral("The local characters page is full !"));
    EXPECT_EQ(row(122), QStringLiteral(" ") + typed(chars[25]) + QStringLiteral("  -..-..  "));

    const int before = beeps();
    // The 27th only beeps: nothing is added, and its code stays empty.
    enter(typed(chars[26]), QStringLiteral("-..-.-"));
    EXPECT_EQ(beeps(), before + 1);
    EXPECT_EQ(locals.count(), 26);
    EXPECT_EQ(table.code(chars[26]), "");

    // Deleting one frees a slot, and the notice clears.
    deleteCharacter(typed(chars[0]));
    EXPECT_TRUE(fullNotice().isEmpty());
}

TEST_F(LocalCharacterPanelTest, RefusedCharactersBeepAndStandardOnesFlashTheWarning) {
    // Makes '%' a shortcut key, so the panel refuses it without the flash.
    shortcuts.create('%', "CQ");
    auto& warning = local<QLabel>("LabelLocalWarning");
    const QColor ownColour = warning.palette().color(QPalette::WindowText);
    EXPECT_EQ(warning.text(), QStringLiteral("Standard characters cannot be modified (pages 1 and 2 of Alphabet)"));

    const struct {
        QString typed;
        bool flashes;
    } cases[] = {
        {QStringLiteral("e"), true},
        {QStringLiteral("?"), true},
        {QStringLiteral("%"), false},  // a shortcut key
        {QStringLiteral(" "), false},
        {QStringLiteral("ł"), false},  // not in Windows-1252
    };
    // Each refused entry leaves the field empty and beeps once. Only standard characters flash the
    // warning, and Create stays enabled throughout.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const int before = beeps();
        typeInto(character(), c.typed);
        EXPECT_TRUE(character().text().isEmpty());
        EXPECT_EQ(beeps(), before + 1);
        EXPECT_EQ(localPanel.warningFlashing(), c.flashes);
        if (c.flashes) {
            EXPECT_EQ(warning.palette().color(QPalette::WindowText), QColor(Qt::red));
            // The event loop keeps running during the flash, which ends in
            // the label's own colour.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !localPanel.warningFlashing(); }, 5000));
            EXPECT_EQ(warning.palette().color(QPalette::WindowText), ownColour);
        }
        EXPECT_TRUE(radio("RadioButtonLocalCreate").isEnabled());
    }

    // An emoji does not fit a one-character field; what is left is refused too.
    const int before = beeps();
    character().insert(QString::fromUtf8("\xF0\x9F\x98\x80"));
    EXPECT_TRUE(character().text().isEmpty());
    EXPECT_EQ(beeps(), before + 1);
}

TEST_F(LocalCharacterPanelTest, CodeFieldKeepsOnlyDotsAndDashes) {
    // The 'a' is removed with a beep, leaving the caret after the kept text.
    typeInto(code(), QStringLiteral(".a-"));
    EXPECT_EQ(code().text(), QStringLiteral(".-"));
    EXPECT_EQ(code().cursorPosition(), 2);
    code().setCursorPosition(1);
    QTest::keyClicks(&code(), QStringLiteral("x"));
    EXPECT_EQ(code().text(), QStringLiteral(".-"));
    EXPECT_EQ(code().cursorPosition(), 1) << "the caret stays where it was";
    // One beep for the 'a' and one for the 'x'.
    EXPECT_EQ(beeps(), 2);
}

TEST_F(LocalCharacterPanelTest, EnterWithMissingFieldsOnlyBeeps) {
    code().setFocus();
    // Enter with empty fields beeps.
    testing::click(localPanel, "ButtonLocalCaractereEnter");
    EXPECT_EQ(beeps(), 1);
    typeInto(character(), QStringLiteral("é"));
    testing::click(localPanel, "ButtonLocalCaractereEnter");  // no code
    EXPECT_EQ(beeps(), 2);
    EXPECT_EQ(locals.count(), 0);
    // After the refusal, focus is back in the character field.
    EXPECT_EQ(localPanel.focusWidget(), &character());
}

TEST_F(LocalCharacterPanelTest, ExitClearsAndHides) {
    // Counts closed signals, which Exit must emit once.
    QSignalSpy closed(&localPanel, &LocalCharacterPanel::closed);
    typeInto(character(), QStringLiteral("é"));
    testing::click(localPanel, "ButtonLocalCaractereExit");
    EXPECT_FALSE(localPanel.isVisible());
    EXPECT_TRUE(character().text().isEmpty());
    EXPECT_FALSE(radio("RadioButtonLocalCreate").isChecked());
    EXPECT_EQ(closed.count(), 1);

    enter(QStringLiteral("é"), QStringLiteral("..-.."));
    localPanel.exit();
    // Opening with a character fills in its stored code.
    localPanel.open(QStringLiteral("é"));  // right click on its alphabet row
    EXPECT_TRUE(localPanel.isVisible());
    EXPECT_EQ(code().text(), QStringLiteral("..-.."));
}

}  // namespace
}  // namespace velumi
