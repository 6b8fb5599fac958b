/*
 * Drives the play queue. headStep looks at the front byte and does one of three things: it reports
 * the byte as soundable, it drops it (masked text during file playback, or a byte with no code),
 * or it replaces a shortcut key by its texts. NextSoundableCharacter repeats headStep until there
 * is a sound or the queue is empty. openExpansions_ records how many leading bytes still belong to
 * each inserted shortcut text, so a key found inside its own text is dropped instead of expanded
 * again. Removals at the head go through consumeHead, and other shrinking goes through
 * clampExpansions, which keeps those counts true. textForTypedKey separately decides what a typed
 * key puts in the queue.
 */
#include "morse/PlayQueue.h"

#include <algorithm>

#include "morse/Cp1252.h"

namespace velumi {

void PlayQueue::clear() {
    playQueue.clear();
    // The expansion records and the sounding flag refer to queue positions, so they are cleared
    // along with the queue.
    openExpansions_.clear();
    headSounding_ = false;
}

void PlayQueue::removeHead() {
    headSounding_ = false;
    if (playQueue.empty()) return;
    playQueue.erase(0, 1);
    // No text was inserted, so each open text now covers one byte less, and any text that reaches
    // zero is closed.
    consumeHead(0);
}

void PlayQueue::removeLast() {
    if (!playQueue.empty()) playQueue.pop_back();
    // Removing from the tail only affects the head when that byte was the only one left.
    if (playQueue.empty()) headSounding_ = false;
    // An open text's span is cut only when the queue becomes shorter than it, and the clamp
    // handles that.
    clampExpansions();
}

// The head character left the queue and `inserted` characters of a shortcut
// text took its place: every open text covers the head, so each grows by
// the inserted text and loses the removed character.
void PlayQueue::consumeHead(size_t inserted) {
    // Entries with remaining 0 are erased after every update, so remaining is at least 1 here and
    // subtracting 1 cannot wrap. Example: remaining 3 and a key that expands to 5 bytes gives 3 +
    // 5 - 1 = 7.
    for (auto& e : openExpansions_) e.remaining = e.remaining + inserted - 1;
    std::erase_if(openExpansions_, [](const OpenExpansion& e) { return e.remaining == 0; });
}

bool PlayQueue::expansionOpen(unsigned char key) const {
    for (const auto& e : openExpansions_)
        if (e.key == key) return true;
    return false;
}

void PlayQueue::clampExpansions() {
    // Limits each count to the queue length and drops any entry that shrinks to zero.
    for (auto& e : openExpansions_) e.remaining = std::min(e.remaining, playQueue.size());
    std::erase_if(openExpansions_, [](const OpenExpansion& e) { return e.remaining == 0; });
}

PlayQueue::Step PlayQueue::headStep(const MorseTable& table, const ShortcutLookup& shortcuts,
                                    FilePlaybackHooks* file) {
    // Clamping first keeps the counts valid after edits made directly to the public playQueue
    // string.
    clampExpansions();
    if (playQueue.empty()) return Step::Empty;
    unsigned char c = head();
    const bool filePlaying = file && file->filePlaying();

    // While a file plays, a head byte that does not end the file selection is handled here. A
    // newline becomes a space when spaces at line ends are wanted, and any other byte moves the
    // highlight back.
    if (filePlaying && !file->selectionEndsWith(c)) {
        if (c == '\n') {
            if (file->spaceAtLineEnd()) {
                // The queued byte is rewritten too, so head() reads the space and the space is
                // what gets sounded.
                playQueue[0] = ' ';
                c = ' ';
            }
        } else {
            file->moveHighlightBack();
        }
    }

    // A byte is 0..255, so a mask character of -1 never matches and masking stays off. The masked
    // flag can be set outside file playback, but bytes are dropped only while a file plays.
    if (static_cast<int>(c) == maskStartChar && !insideMaskedText) insideMaskedText = true;
    if (insideMaskedText && filePlaying) {
        removeHead();
        // The end character is dropped as well, and masking then stops.
        if (static_cast<int>(c) == maskEndChar) insideMaskedText = false;
        return Step::Removed;
    }

    // A space, or any byte with a code in the working table, is sounded as it is.
    if (c == ' ' || table.hasCode(c)) return Step::Sound;

    // A shortcut key met at play time is replaced by its text, which is
    // examined next (it may hold shortcut keys of its own).
    size_t inserted = 0;
    // A key whose text is still being sounded is not expanded again; it is simply removed below.
    if (!expansionOpen(c)) {
        for (const std::string& text : shortcuts.textsFor(c)) {
            // Each text is inserted at position 1, so when a key has two slots, the later slot's
            // text ends up first.
            playQueue.insert(1, text);
            // With several texts, only the length of the last one inserted is kept here.
            expansionCharsPending = static_cast<int>(text.size());
            inserted += text.size();
        }
    }
    // The key, or a byte that has neither a code nor a shortcut, leaves the queue without sound.
    playQueue.erase(0, 1);
    headSounding_ = false;
    // Older open texts grow by the inserted length. The new entry then covers exactly the inserted
    // bytes, which are now at the front of the queue.
    consumeHead(inserted);
    if (inserted > 0) openExpansions_.push_back({c, inserted});
    return Step::Removed;
}

std::optional<unsigned char> PlayQueue::NextSoundableCharacter(const MorseTable& table,
                                                               const ShortcutLookup& shortcuts,
                                                               FilePlaybackHooks* file) {
    // The loop continues while headStep removes bytes. Open expansions stop a key from expanding
    // again inside its own text.
    for (;;) {
        switch (headStep(table, shortcuts, file)) {
            case Step::Sound: return head();
            case Step::Empty: return std::nullopt;
            case Step::Removed: break;
        }
    }
}

TypedText textForTypedKey(char32_t key, const MorseTable& table, const ShortcutLookup& shortcuts) {
    TypedText t;
    // Dead-key characters: ^ ~ ` and the diaeresis.
    if (key == U'^' || key == U'~' || key == U'`' || key == 0xA8) return t;
    // Code points of 256 and above are not queued. Lower ones still need a Windows-1252 byte from
    // codePointToCp1252.
    if (key >= 256) return t;
    const auto c = codePointToCp1252(key);
    if (!c) return t;
    t.queue = true;
    t.text.assign(1, static_cast<char>(*c));
    // A character with a code is queued as itself, even if it is also a shortcut key. texts.back()
    // is the text of the highest-numbered slot with the key.
    if (!table.hasCode(*c)) {
        const auto texts = shortcuts.textsFor(*c);
        if (!texts.empty()) {
            t.text = texts.back();
            t.shortcutExpanded = true;
        }
    }
    return t;
}

}  // namespace velumi
