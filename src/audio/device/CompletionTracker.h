#pragma once
// The GUI-thread half of a sound output's bookkeeping: every written buffer
// from write() until the audio side has released it. It keeps the buffers
// alive (the audio side only holds raw pointers, and must never drop the
// last reference), and hands out completion reports strictly in the order
// the buffers were written, one at a time, so that a receiver that writes,
// resets or even runs a nested event loop while handling one report cannot
// reorder the rest.

#include <cstdint>
#include <deque>

#include "audio/device/SoundBuffer.h"

namespace velumi {

class CompletionTracker {
public:
    // Registers a written buffer; returns its id for the audio side.
    std::uint64_t add(const SoundBufferPtr& buffer);

    // Audio-side news about buffer `id`.
    void markDue(std::uint64_t id);
    void markReleased(std::uint64_t id);

    // Reset and drop: the buffers concerned are reported without waiting
    // for the audio side, which releases them shortly after.
    void markAllDue();
    void markRoleDue(BufferRole role);
    // Stop at what is heard: every unreleased buffer written after `lastStarted`
    // will never start; it is reported at once.
    void markNeverStarts(std::uint64_t lastStarted);
    bool neverStarts(const SoundBuffer& buffer) const;
    std::uint64_t lastId() const { return nextId_ - 1; }

    // The audio side is gone (device closed): nothing is in use any more.
    void releaseAll();

    // The next buffer to report in write order, or null when none is ready.
    SoundBufferPtr takeNextReport();
    bool reportReady() const;

    bool inUse(const SoundBuffer& buffer) const;
    int unreleasedCount() const { return unreleased_; }

private:
    struct Entry {
        SoundBufferPtr buffer;
        std::uint64_t id = 0;
        BufferRole role = BufferRole::Character;
        bool due = false;
        bool reported = false;
        bool released = false;
        bool neverStarts = false;
    };

    Entry* find(std::uint64_t id);
    void prune();

    std::deque<Entry> entries_;  // in write order, ids ascending
    std::uint64_t nextId_ = 1;
    int unreleased_ = 0;
};

}  // namespace velumi
