#pragma once
// The keying schedules of character buffers that have been written to the
// sound output but not heard yet. A character is keyed from the moment its
// first frame is heard, not when its buffer is written: the output takes
// buffers well ahead of time, and keying at the write would key every
// character early by that lead and eat its gap on the air.
//
// The control thread records each keyed buffer as it is written; the
// output's report that a buffer started hands its schedule back once, and a
// buffer dropped before it started (Stop) hands back nothing. Buffers are
// named by their address only (never dereferenced): the output reuses them,
// so an entry lives from its write to its start or its drop.
//
// Control (GUI) thread only.

#include <cstddef>
#include <deque>
#include <optional>

#include "audio/CharacterRenderer.h"
#include "morse/Timing.h"

namespace velumi {

// What keys one character: its schedule and the exact element lengths of
// the timing it was rendered with.
struct KeyedCharacter {
    KeyingSchedule schedule;
    ElementLengths lengths;
};

class HeardKeyingQueue {
public:
    // A keyed character's buffer was written.
    void written(const void* buffer, const KeyingSchedule& schedule, const ElementLengths& lengths);
    // `buffer` began to be heard: its character when it was keyed. Starts
    // come in write order, so a keyed buffer written before it that has not
    // started was dropped unheard and is forgotten here.
    std::optional<KeyedCharacter> started(const void* buffer);
    // `buffer` was dropped before a frame of it was heard.
    void droppedUnheard(const void* buffer);
    // Stop, a mode change, a new port: nothing written so far will be keyed.
    void clear() { entries_.clear(); }
    std::size_t waiting() const { return entries_.size(); }

private:
    struct Entry {
        const void* buffer = nullptr;
        KeyedCharacter character;
    };
    std::deque<Entry> entries_;
};

}  // namespace velumi
