/*
 * Drives the shortcut edit panel through its widgets on the shared EditPanelFixture. Keys and
 * texts are typed into the line edits, radio buttons pick the mode, and the Enter button applies
 * it. Tests check the resulting field text, the beeps the fixture counts and the messages from the
 * scripted MessageDialog. They also check the shortcut table and the display rows that start at
 * 128.
 */
#include "EditPanelFixture.h"

namespace velumi {
namespace {

using testing::typeInto;

class ShortcutPanelTest : public testing::EditPanelFixture {
protected:
    // The panel is opened after the fixture's own set-up, so every test starts on an open panel.
    void SetUp() override {
        EditPanelFixture::SetUp();
        shortcutPanel.open();
    }

    QLineEdit& key() { return shortcut<QLineEdit>("EditShortcut"); }
    QLineEdit& text() { return shortcut<QLineEdit>("EditShortcutText"); }
    QRadioButton& radio(const char* name) { return shortcut<QRadioButton>(name); }
    QString fullNotice() { return shortcut<QLabel>("LabelShortcutPlein").text(); }

    // Only the key field is cleared first; the text is added to whatever the text field already
    // holds.
    void enter(const QString& k, const QString& t) {
        key().clear();
        typeInto(key(), k);
        typeInto(text(), t);
        testing::click(shortcutPanel, "ButtonShortcutEnter");
    }
    // Deletion needs only the key, and the Delete radio is checked before Enter.
    void deleteKey(const QString& k) {
        key().clear();
        typeInto(key(), k);
        radio("RadioButtonShortcutDelete").setChecked(true);
        testing::click(shortcutPanel, "ButtonShortcutEnter");
    }
};

TEST_F(ShortcutPanelTest, TextEndingWithItsKeyLosesThatCharacter) {
    typeInto(key(), QStringLiteral("%"));
    typeInto(text(), QStringLiteral("50%"));
    // With key '%', a text ending in '%' loses it with one beep. A '%' typed in the middle stays
    // and does not beep.
    EXPECT_EQ(text().text(), QStringLiteral("50"));
    EXPECT_EQ(beeps(), 1);
    typeInto(text(), QStringLiteral(" off"));
    text().setCursorPosition(2);
    testing::typeText(text(), QStringLiteral("%"));
    EXPECT_EQ(text().text(), QStringLiteral("50% off")) << "only a last character equal to the key goes";
    EXPECT_EQ(beeps(), 1);

    text().clear();
    typeInto(text(), QString(40, QLatin1Char('x')));
    // Forty characters are cut to 36, and the four characters past 36 raise the beep count from 1
    // to 5.
    EXPECT_EQ(text().text(), QString(36, QLatin1Char('x')));
    EXPECT_EQ(beeps(), 5) << "each character past 36 beeps";
}

TEST_F(ShortcutPanelTest, ReservedKeysAreRefused) {
    locals.create({0xE9, "..-..", ""});
    const QString cases[] = {QStringLiteral("a"), QStringLiteral("7"), QStringLiteral("é"), QStringLiteral(" "),
                             QStringLiteral("ł")};
    // A letter, a digit, a local character, a space and a character with no Windows-1252 code are
    // each wiped from the key field with one beep.
    for (const QString& k : cases) {
        SCOPED_TRACE(k.toStdString());
        const int before = beeps();
        typeInto(key(), k);
        EXPECT_TRUE(key().text().isEmpty());
        EXPECT_EQ(beeps(), before + 1);
    }
    EXPECT_EQ(shortcut<QLabel>("Labelshortcutwarning").text(),
              QStringLiteral("Standard & local characters cannot be shortcuts"));
}

TEST_F(ShortcutPanelTest, BuiltInKeyNeedsConfirmation) {
    // Answering No stores nothing and clears the key. Answering Yes stores the shortcut, which
    // then shows as the first shortcut row, 128.
    MessageDialog::setNextAnswers({MessageDialog::Scripted::No});
    enter(QStringLiteral("!"), QStringLiteral("wow"));
    EXPECT_EQ(MessageDialog::takeShownTexts(),
              QStringList{QStringLiteral(
                  "This character has already a built-in Morse code. Do you confirm the creation as shortcut ?")});
    EXPECT_FALSE(shortcuts.isKey('!'));
    EXPECT_TRUE(key().text().isEmpty());

    MessageDialog::setNextAnswers({MessageDialog::Scripted::Yes});
    enter(QStringLiteral("!"), QStringLiteral("wow"));
    EXPECT_TRUE(shortcuts.isKey('!'));
    EXPECT_EQ(row(128), QStringLiteral(" ! = wow"));
}

TEST_F(ShortcutPanelTest, DeletedSlotIsReusedAndRowsCloseUp) {
    const char* keys[] = {"#", "%", "*", "[", "]"};
    for (int i = 0; i < 5; ++i) enter(QString::fromLatin1(keys[i]), QStringLiteral("slot %1").arg(i + 1));
    // Deleting the third of five frees slot 3. Row 130, the third row, now shows slot 4, and row
    // 132, the fifth, is blank. The next create reuses slot 3 and shows in row 130.
    deleteKey(QStringLiteral("*"));
    EXPECT_EQ(shortcuts.slot(3).key, 0);
    EXPECT_EQ(row(130), QStringLiteral(" [ = slot 4"));
    EXPECT_EQ(row(132), QStringLiteral(" "));
    enter(QStringLiteral("~"), QStringLiteral("tilde"));
    EXPECT_EQ(shortcuts.slot(3).key, '~');
    EXPECT_EQ(row(130), QStringLiteral(" ~ = tilde"));
}

TEST_F(ShortcutPanelTest, ModifyChangesTheText) {
    enter(QStringLiteral("%"), QStringLiteral("CQ"));
    key().clear();
    // Typing an existing key fills in its text and disables Create, so the change has to go
    // through Modify.
    typeInto(key(), QStringLiteral("%"));
    EXPECT_EQ(text().text(), QStringLiteral("CQ"));
    EXPECT_FALSE(radio("RadioButtonShortcutCreate").isEnabled());
    text().clear();
    typeInto(text(), QStringLiteral("QRZ?"));
    radio("RadioButtonShortcutModify").setChecked(true);
    testing::click(shortcutPanel, "ButtonShortcutEnter");
    EXPECT_EQ(shortcuts.slot(1).text, "QRZ?");
    EXPECT_EQ(row(128), QStringLiteral(" % = QRZ?"));
}

TEST_F(ShortcutPanelTest, FullTableDisablesCreate) {
    // 25 shortcuts are made directly and the panel adds the 26th. The full notice survives closing
    // and reopening, and Create stays off even for a new key. One deletion clears both.
    for (int j = 0; j < 25; ++j) ASSERT_TRUE(shortcuts.create(static_cast<unsigned char>(0xC0 + j), "x"));
    enter(QStringLiteral("%"), QStringLiteral("last"));
    EXPECT_EQ(fullNotice(), QStringLiteral("Table pleine !!!!"));
    shortcutPanel.exit();
    shortcutPanel.open();
    EXPECT_EQ(fullNotice(), QStringLiteral("Table pleine !!!!"));
    EXPECT_FALSE(radio("RadioButtonShortcutCreate").isEnabled());
    typeInto(key(), QStringLiteral("#"));
    EXPECT_FALSE(radio("RadioButtonShortcutCreate").isEnabled());

    deleteKey(QStringLiteral("%"));
    EXPECT_TRUE(fullNotice().isEmpty());
    EXPECT_TRUE(radio("RadioButtonShortcutCreate").isEnabled());
}

}  // namespace
}  // namespace velumi
