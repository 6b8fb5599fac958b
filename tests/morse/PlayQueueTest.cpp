/*
 * Tests the play queue that turns typed keys and file text into characters to sound.
 * textForTypedKey decides what a key adds to the queue, including shortcut expansion.
 * NextSoundableCharacter then works at the head: it drops what has no code and expands shortcut
 * keys in place. When file hooks are given, it also skips masked text and handles line ends.
 * removeHead then consumes the character that was returned.
 */
#include <gtest/gtest.h>

#include <map>

#include "morse/Cp1252.h"
#include "morse/PlayQueue.h"

namespace velumi {
namespace {

struct FakeShortcuts : ShortcutLookup {
    std::multimap<unsigned char, std::string> texts;
    // Keys may repeat. equal_range yields a key's texts in insertion order, which std::multimap
    // keeps for equal keys.
    std::vector<std::string> textsFor(unsigned char key) const override {
        std::vector<std::string> out;
        auto [a, b] = texts.equal_range(key);
        for (auto it = a; it != b; ++it) out.push_back(it->second);
        return out;
    }
};

// A file whose whole text is being played; the highlight follows the queue.
struct FakeFile : FilePlaybackHooks {
    bool playing = true;
    bool spaceOption = false;
    int highlightMovesBack = 0;
    bool filePlaying() const override { return playing; }
    // No selection ever ends with the given character, so only the queue's own rules act.
    bool selectionEndsWith(unsigned char) const override { return false; }
    bool spaceAtLineEnd() const override { return spaceOption; }
    // Counts the calls so tests can check how many characters moved the highlight.
    void moveHighlightBack() override { ++highlightMovesBack; }
};

// What the sequencer would sound: drains the queue, a space as "_".
std::string sounded(PlayQueue& q, const MorseTable& t, const ShortcutLookup& s, FilePlaybackHooks* f = nullptr) {
    std::string out;
    for (int guard = 0; guard < 10000; ++guard) {
        // NextSoundableCharacter leaves the returned character at the head, so removeHead must
        // follow or the loop would see it again. The guard ends a queue that never empties after
        // 10000 rounds.
        const auto c = q.NextSoundableCharacter(t, s, f);
        if (!c) return out;
        out += *c == ' ' ? '_' : static_cast<char>(*c);
        q.removeHead();
    }
    ADD_FAILURE() << "the queue never ran empty";
    return out;
}

TEST(PlayQueue, TypedKeys) {
    MorseTable table;
    FakeShortcuts shortcuts;
    shortcuts.texts.insert({'%', "CQ CQ"});
    shortcuts.texts.insert({'#', "first"});
    shortcuts.texts.insert({'#', "last"});
    shortcuts.texts.insert({'!', "never"});  // "!" has a code of its own
    struct Case {
        char32_t key;
        bool queued;
        std::string text;
        bool expanded;
    } cases[] = {
        {U'a', true, "a", false},
        {U'\u00E9', true, "\xE9", false},  // é without a local definition is queued, dropped at play time
        {U'^', false, "", false},
        {U'~', false, "", false},
        {U'`', false, "", false},
        {0xA8, false, "", false},          // diaeresis
        {U'\u20AC', false, "", false},     // 256 or more: not queued
        {U'\u0142', false, "", false},
        {U'%', true, "CQ CQ", true},
        {U'#', true, "last", true},        // the last matching slot wins
        {U'!', true, "!", false},          // expansion only for characters without a code
    };
    for (const Case& k : cases) {
        // é is queued although it has no local code; it is dropped only when played. Keys at 256
        // or above, and keys with neither a code nor a shortcut, are not queued. '#' has two
        // texts, and the last one is used.
        const TypedText t = textForTypedKey(k.key, table, shortcuts);
        EXPECT_EQ(t.queue, k.queued) << int(k.key);
        EXPECT_EQ(t.text, k.text) << int(k.key);
        EXPECT_EQ(t.shortcutExpanded, k.expanded) << int(k.key);
    }
}

TEST(PlayQueue, SkipsWhatHasNoCodeAndKeepsSpaces) {
    MorseTable table;
    PlayQueue q;
    // The literal is split after \xE9 so the hex escape does not swallow the 'b'. é, CR, LF and
    // '#' have no code and vanish while the space stays, giving "ab_c".
    q.append("a\xE9" "b\r\n c#");
    EXPECT_EQ(sounded(q, table, NoShortcuts{}), "ab_c");
}

TEST(PlayQueue, BackspaceRemovesTheLastQueuedCharacter) {
    MorseTable table;
    PlayQueue q;
    q.append("abc");
    q.removeLast();
    EXPECT_EQ(sounded(q, table, NoShortcuts{}), "ab");
    // removeLast on an empty queue does nothing.
    q.removeLast();  // empty: nothing happens
    EXPECT_TRUE(q.empty());
}

TEST(PlayQueue, MaskedTextIsSkippedOnlyInAFile) {
    MorseTable table;
    FakeFile file;
    PlayQueue q;
    q.maskStartChar = '[';
    q.maskEndChar = ']';
    q.append("hello [note] world");
    // With a file, the bracketed word is skipped, the spaces on both sides remain, and the mask
    // flag is off again after ']'. Typed text is not masked, so the word sounds and only the
    // code-less brackets drop.
    EXPECT_EQ(sounded(q, table, NoShortcuts{}, &file), "hello__world");
    EXPECT_FALSE(q.insideMaskedText);

    PlayQueue typed;
    typed.maskStartChar = '[';
    typed.maskEndChar = ']';
    typed.append("hello [note] world");
    EXPECT_EQ(sounded(typed, table, NoShortcuts{}), "hello_note_world");
}

TEST(PlayQueue, LineEndsInAFile) {
    MorseTable table;
    for (bool option : {false, true}) {
        FakeFile file;
        file.spaceOption = option;
        PlayQueue q;
        q.append("ab\r\ncd");
        // CR LF becomes one space only with the option on. "ab\r\ncd" holds six characters, and
        // each one except the line feed moves the highlight back, so the count is 5.
        EXPECT_EQ(sounded(q, table, NoShortcuts{}, &file), option ? "ab_cd" : "abcd");
        EXPECT_EQ(file.highlightMovesBack, 5);  // every character but the line feed
    }
}

TEST(PlayQueue, ShortcutsExpandAtPlayTimeAlsoNested) {
    MorseTable table;
    FakeShortcuts shortcuts;
    shortcuts.texts.insert({'%', "CQ CQ"});
    shortcuts.texts.insert({'*', "de %k"});
    PlayQueue q;
    q.append("*");
    // The head '*' expands to "de %k": 'd' is returned without being removed, and five expansion
    // characters are pending. The nested '%' expands in turn, giving "de_CQ_CQk".
    EXPECT_EQ(q.NextSoundableCharacter(table, shortcuts), std::optional<unsigned char>('d'));
    EXPECT_EQ(q.expansionCharsPending, 5);
    EXPECT_EQ(sounded(q, table, shortcuts), "de_CQ_CQk");
}

TEST(PlayQueue, ShortcutHoldingItsOwnKeyCannotExpandForEver) {
    // A key met inside its own text is dropped instead of expanded again.
    MorseTable table;
    FakeShortcuts shortcuts;
    shortcuts.texts.insert({'%', "%a"});   // its own key
    shortcuts.texts.insert({'#', "x*"});   // two keys holding each other
    shortcuts.texts.insert({'*', "y#z"});
    struct Case {
        std::string queued, expected;
    } cases[] = {{"%", "a"}, {"%%", "aa"}, {"#", "xyz"}, {"*#", "yxzxyz"}};
    // The '%' inside "%a" is dropped, giving "a". For "*#", '*' yields "y#z"; its '#' expands to
    // "x*", whose own '*' is dropped, giving "yxz". The outer '#' then gives "x" and "y#z" with
    // its '#' dropped, giving "xyz".
    for (const Case& k : cases) {
        PlayQueue q;
        q.append(k.queued);
        EXPECT_EQ(sounded(q, table, shortcuts), k.expected) << k.queued;
    }
}

}  // namespace
}  // namespace velumi
