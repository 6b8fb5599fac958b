#pragma once
// The one queue everything that is sounded passes through, and the rules by
// which characters enter it and leave it. The queue holds Windows-1252 bytes;
// its first character is the one being sounded (or about to be).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "morse/MorseTables.h"
#include "morse/ShortcutLookup.h"

namespace velumi {

// What the file player tells text preparation while a file plays.
class FilePlaybackHooks {
public:
    virtual ~FilePlaybackHooks() = default;
    virtual bool filePlaying() const = 0;
    // The file text's current selection ends with `c`.
    virtual bool selectionEndsWith(unsigned char c) const = 0;
    // "Add a space at the end of each line" is ticked.
    virtual bool spaceAtLineEnd() const = 0;
    virtual void moveHighlightBack() = 0;
};

class PlayQueue {
public:
    std::string playQueue;

    bool shortcutJustExpanded = false;
    std::string expandedShortcutText;   // Windows-1252
    int expansionCharsPending = 0;
    bool insideMaskedText = false;
    int maskStartChar = -1;
    int maskEndChar = -1;
    bool startSilencePending = false;

    bool empty() const { return playQueue.empty(); }
    unsigned char head() const { return static_cast<unsigned char>(playQueue.front()); }
    void append(std::string_view cp1252) { playQueue.append(cp1252); }
    void clear();
    // The head has been sounded or dropped.
    void removeHead();
    // The sequencer wrote the head's buffer. Only that character leaves the
    // queue when its buffer is done: a queue emptied and filled again while
    // it sounded (a message replacing what was typed) keeps its new head.
    void markHeadSounding() { headSounding_ = !playQueue.empty(); }
    bool headSounding() const { return headSounding_; }
    // Backspace in the text box: the last queued character is not sounded.
    void removeLast();

    // One step of the head-of-queue processing: either the head is a
    // character to sound (a space or a character with a code), or one
    // character was removed without sound (masked text, a shortcut key
    // replaced by its text, a character without a code), or the queue is
    // empty. The sequencer repeats its own loop after each removal.
    enum class Step { Sound, Removed, Empty };
    Step headStep(const MorseTable& table, const ShortcutLookup& shortcuts, FilePlaybackHooks* file = nullptr);

    // Repeats headStep() until there is something to sound or nothing left.
    std::optional<unsigned char> NextSoundableCharacter(const MorseTable& table, const ShortcutLookup& shortcuts,
                                                        FilePlaybackHooks* file = nullptr);

private:
    // Shortcut texts being sounded, innermost last: the key and how many
    // characters at the head of the queue still belong to its text. A key
    // met again inside its own text is dropped instead of expanded, so a
    // shortcut whose text holds its own key (or two shortcuts holding each
    // other's keys) cannot expand for ever.
    struct OpenExpansion {
        unsigned char key;
        size_t remaining;
    };
    void consumeHead(size_t inserted);
    bool expansionOpen(unsigned char key) const;
    void clampExpansions();

    std::vector<OpenExpansion> openExpansions_;
    bool headSounding_ = false;
};

// Typing in the text box, the part that decides what is queued.
struct TypedText {
    bool queue = false;          // false: the key is not queued
    std::string text;            // Windows-1252
    bool shortcutExpanded = false;
};

// A typed character (not Enter, not Backspace): dead-key characters and
// characters outside the 8-bit range are not queued; a character without a
// code that is a shortcut key queues the shortcut's text (the last matching
// slot wins).
TypedText textForTypedKey(char32_t key, const MorseTable& table, const ShortcutLookup& shortcuts);

}  // namespace velumi
