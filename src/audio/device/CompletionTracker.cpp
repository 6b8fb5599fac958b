/*
 * Keeps one entry per written buffer in a deque ordered by ascending id; the audio side's news
 * sets each entry's due and released flags, and reports are taken strictly from the front. A due
 * entry waits while any earlier entry is unreported, so reports never overtake write order. An
 * entry stays until it is both reported and released, and prune() removes such entries only from
 * the front, which keeps the deque sorted for the binary search in find().
 */
#include "audio/device/CompletionTracker.h"

#include <algorithm>

namespace velumi {

std::uint64_t CompletionTracker::add(const SoundBufferPtr& buffer) {
    Entry entry;
    entry.buffer = buffer;
    // Ids start at 1 and only rise, so a lastId() of 0 means nothing was ever written.
    entry.id = nextId_++;
    entry.role = buffer->role;
    entries_.push_back(entry);
    ++unreleased_;
    return entry.id;
}

CompletionTracker::Entry* CompletionTracker::find(std::uint64_t id) {
    // Binary search on the ascending ids; an id already pruned or never issued gives nullptr, so
    // late news about it is ignored.
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                                     [](const Entry& e, std::uint64_t wanted) { return e.id < wanted; });
    return it != entries_.end() && it->id == id ? &*it : nullptr;
}

void CompletionTracker::markDue(std::uint64_t id) {
    if (Entry* entry = find(id)) entry->due = true;
}

void CompletionTracker::markReleased(std::uint64_t id) {
    Entry* entry = find(id);
    // A second Released for the same id would otherwise decrement unreleased_ twice.
    if (entry == nullptr || entry->released) return;
    // A released buffer counts as due too, so it is reported even when no Due event came.
    entry->due = true;
    entry->released = true;
    --unreleased_;
    prune();
}

void CompletionTracker::markAllDue() {
    for (Entry& entry : entries_) entry.due = true;
}

void CompletionTracker::markRoleDue(BufferRole role) {
    for (Entry& entry : entries_) {
        if (entry.role == role && !entry.released) entry.due = true;
    }
}

void CompletionTracker::markNeverStarts(std::uint64_t lastStarted) {
    for (Entry& entry : entries_) {
        // Example: lastStarted 5 with unreleased entries 4..7 marks only 6 and 7 due and
        // never-starting.
        if (entry.id > lastStarted && !entry.released) entry.due = entry.neverStarts = true;
    }
}

bool CompletionTracker::neverStarts(const SoundBuffer& buffer) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return !e.released && e.neverStarts && e.buffer.get() == &buffer;
    });
}

void CompletionTracker::releaseAll() {
    for (Entry& entry : entries_) {
        entry.due = true;
        entry.released = true;
    }
    unreleased_ = 0;
    prune();
}

bool CompletionTracker::reportReady() const {
    for (const Entry& entry : entries_) {
        // Only the first unreported entry decides: if it is not due, nothing is ready even when
        // later entries are.
        if (!entry.reported) return entry.due;
    }
    return false;
}

SoundBufferPtr CompletionTracker::takeNextReport() {
    for (Entry& entry : entries_) {
        if (entry.reported) continue;
        if (!entry.due) return nullptr;
        entry.reported = true;
        SoundBufferPtr buffer = entry.buffer;
        // The entry leaves here only if already released; otherwise markReleased() prunes it
        // later.
        prune();
        return buffer;
    }
    return nullptr;
}

bool CompletionTracker::inUse(const SoundBuffer& buffer) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return !e.released && e.buffer.get() == &buffer; });
}

// Entries leave from the front once reported and released, which keeps the
// ids sorted for find().
void CompletionTracker::prune() {
    while (!entries_.empty() && entries_.front().reported && entries_.front().released) entries_.pop_front();
}

}  // namespace velumi
