#pragma once
// The one array of character codes that random groups, the quiz and the exam
// draw from, with the active selection (poolStart, poolCount).
//
// Layout: slots 0..44 the 45 standard characters, 45..70 the local characters
// in creation order (unused ones hold 0), 71 free, 72..141 the chosen set,
// 142..162 the extra characters a chosen set may contain.

#include <array>
#include <optional>
#include <string_view>

namespace velumi {

enum class PoolSelection { Letters, Figures, Stops, Local, LettersFigures, All, Chosen, Other };

class CharacterPool {
public:
    static constexpr int kSize = 163;
    static constexpr int kStandardCount = 45;
    static constexpr int kFirstLocalSlot = 45;
    static constexpr int kMaxLocal = 26;
    static constexpr int kFirstChosenSlot = 72;
    static constexpr int kMaxChosen = 70;
    static constexpr int kFirstExtraSlot = 142;

    // Standard characters in place, no local character, selection "All".
    CharacterPool();

    unsigned char at(int slot) const { return slots_.at(static_cast<std::size_t>(slot)); }
    void set(int slot, unsigned char c) { slots_.at(static_cast<std::size_t>(slot)) = c; }

    int poolStart() const { return poolStart_; }
    int poolCount() const { return poolCount_; }
    PoolSelection selection() const { return selection_; }

    // The fixed selections take their start and count from the layout; Local
    // and All follow the current number of local characters. Chosen and Other
    // keep the range last given to setSelection().
    void select(PoolSelection selection);
    void setSelection(PoolSelection selection, int start, int count);
    // Keeps "All" and "Local" in step after a local character came or went.
    void refreshLocalSelection();

    // Local slots are kept contiguous from slot 45, so this is the count of
    // non-zero slots there.
    int localCount() const;

    // Fills the chosen set from a typed text (Windows-1252) and selects it:
    // A..Z count as a..z; a character is kept when it is a standard or local
    // character or one of the extras, else dropped; duplicates stay, so a
    // character typed twice is drawn twice as often. At most kMaxChosen are
    // kept. Returns how many were kept (0 leaves an empty selection).
    int setChosenCharacters(std::string_view text);
    // True when a chosen set may hold c (after folding A..Z).
    bool acceptsInChosenSet(unsigned char c) const;

    bool isStandard(unsigned char c) const;
    bool isLocal(unsigned char c) const { return localSlotOf(c).has_value(); }
    std::optional<int> localSlotOf(unsigned char c) const;

private:
    std::array<unsigned char, kSize> slots_{};
    int poolStart_ = 0;
    int poolCount_ = kStandardCount;
    PoolSelection selection_ = PoolSelection::All;
};

}  // namespace velumi
