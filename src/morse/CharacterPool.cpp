/*
 * Keeps one flat array of character codes, split into fixed regions, plus a selection window
 * (start, count) that draws read from it. The constructor fills the standard and extra regions.
 * Local characters are written through set(), and refreshLocalSelection() must follow so that
 * Local and All cover them. setChosenCharacters() both fills the chosen region and selects it.
 */
#include "morse/CharacterPool.h"

#include <string_view>

namespace velumi {
namespace {

constexpr std::string_view kStandard = "abcdefghijklmnopqrstuvwxyz0123456789.,?/+'-=\"";
static_assert(kStandard.size() == CharacterPool::kStandardCount);

// Accepted in a chosen set although they are not standard characters; the
// last one is the commercial at sign.
constexpr std::string_view kExtras = "!():;<>@";

}  // namespace

CharacterPool::CharacterPool() {
    // Local and chosen slots keep the zero that value-initialising the array gave them, which
    // marks them unused.
    for (std::size_t i = 0; i < kStandard.size(); ++i) slots_[i] = static_cast<unsigned char>(kStandard[i]);
    for (std::size_t i = 0; i < kExtras.size(); ++i)
        slots_[kFirstExtraSlot + i] = static_cast<unsigned char>(kExtras[i]);
}

void CharacterPool::select(PoolSelection selection) {
    switch (selection) {
        case PoolSelection::Letters: setSelection(selection, 0, 26); break;
        case PoolSelection::Figures: setSelection(selection, 26, 10); break;
        case PoolSelection::Stops: setSelection(selection, 36, 9); break;
        // Local and All depend on localCount(), so they go stale when locals change; with three
        // locals, Local is start 45 count 3 and All is start 0 count 48, one range because the
        // locals follow the standard characters directly.
        case PoolSelection::Local: setSelection(selection, kFirstLocalSlot, localCount()); break;
        case PoolSelection::LettersFigures: setSelection(selection, 0, 36); break;
        case PoolSelection::All: setSelection(selection, 0, kStandardCount + localCount()); break;
        case PoolSelection::Chosen:
        // These reuse the current window, so they only relabel the selection.
        case PoolSelection::Other: setSelection(selection, poolStart_, poolCount_); break;
    }
}

void CharacterPool::setSelection(PoolSelection selection, int start, int count) {
    selection_ = selection;
    poolStart_ = start;
    poolCount_ = count;
}

void CharacterPool::refreshLocalSelection() {
    if (selection_ == PoolSelection::All || selection_ == PoolSelection::Local) select(selection_);
}

bool CharacterPool::acceptsInChosenSet(unsigned char c) const {
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    // Only 8 of the 21 extra slots are filled, so slots 150..162 hold 0; this check keeps a 0 byte
    // from matching them.
    if (c == 0) return false;
    if (isStandard(c) || isLocal(c)) return true;
    for (int slot = kFirstExtraSlot; slot < kSize; ++slot)
        if (slots_[slot] == c) return true;
    return false;
}

int CharacterPool::setChosenCharacters(std::string_view text) {
    int kept = 0;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        // Checked before the character is examined, so everything after the 70th kept character is
        // ignored.
        if (kept == kMaxChosen) break;
        if (!acceptsInChosenSet(c)) continue;
        // acceptsInChosenSet folded only its own copy, so the stored byte is folded here again.
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
        slots_[kFirstChosenSlot + kept++] = c;
    }
    // Zeroing the rest removes characters left over from a longer earlier set.
    for (int slot = kFirstChosenSlot + kept; slot < kFirstChosenSlot + kMaxChosen; ++slot) slots_[slot] = 0;
    setSelection(PoolSelection::Chosen, kFirstChosenSlot, kept);
    return kept;
}

int CharacterPool::localCount() const {
    int n = 0;
    while (n < kMaxLocal && slots_[kFirstLocalSlot + n] != 0) ++n;
    return n;
}

bool CharacterPool::isStandard(unsigned char c) const {
    for (int i = 0; i < kStandardCount; ++i)
        if (slots_[i] == c) return true;
    return false;
}

std::optional<int> CharacterPool::localSlotOf(unsigned char c) const {
    if (c == 0) return std::nullopt;
    for (int slot = kFirstLocalSlot; slot < kFirstLocalSlot + kMaxLocal; ++slot)
        if (slots_[slot] == c) return slot;
    return std::nullopt;
}

}  // namespace velumi
