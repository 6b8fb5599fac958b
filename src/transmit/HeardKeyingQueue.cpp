/*
 * Keeps the written keyed buffers in write order in a deque and matches the output's start and
 * drop reports to them by address.
 */
#include "transmit/HeardKeyingQueue.h"

#include <algorithm>

namespace velumi {

void HeardKeyingQueue::written(const void* buffer, const KeyingSchedule& schedule, const ElementLengths& lengths) {
    entries_.push_back({buffer, {schedule, lengths}});
}

std::optional<KeyedCharacter> HeardKeyingQueue::started(const void* buffer) {
    auto found = std::find_if(entries_.begin(), entries_.end(), [buffer](const Entry& e) { return e.buffer == buffer; });
    if (found == entries_.end()) return std::nullopt;  // a space, a silence or filler noise
    const KeyedCharacter character = found->character;
    // Entries before the found one are erased too: starts arrive in write order, so those buffers
    // never played.
    entries_.erase(entries_.begin(), found + 1);
    return character;
}

void HeardKeyingQueue::droppedUnheard(const void* buffer) {
    auto found = std::find_if(entries_.begin(), entries_.end(), [buffer](const Entry& e) { return e.buffer == buffer; });
    // Only the named entry is removed; a buffer that was never recorded is ignored.
    if (found != entries_.end()) entries_.erase(found);
}

}  // namespace velumi
