#pragma once
// One character's keying as durations in nanoseconds: key down for step 0,
// up for step 1, down for step 2, ... and up at the end of the last step.
// Built from the sequencer's millisecond schedule; with the element lengths
// in frames at hand, each step takes its exact length instead of the whole
// milliseconds, so that a character's edges stay on the sound's edges to the
// nanosecond instead of drifting by up to half a millisecond per element.

#include <array>
#include <cstdint>
#include <vector>

#include "audio/CharacterRenderer.h"
#include "morse/Timing.h"

namespace velumi {

struct KeyingWalk {
    static constexpr int kMaxSteps = 2 * KeyingSchedule::kMaxElements - 1;
    int stepCount = 0;  // 0: nothing to key
    std::array<std::int64_t, kMaxSteps> stepNs{};

    std::int64_t totalNs() const;
};

// Slot 4 on: down, then -gap / +element until the 0 that ends the schedule.
// A schedule whose first step is 0 keys nothing.
KeyingWalk walkFromSchedule(const KeyingSchedule& schedule);

// The same steps with lengths from `frames`: an element equal to the
// schedule's dash length lasts a dash, any other a dot; gaps last the unit
// (the keyer gap when the schedule was filled for a held paddle).
KeyingWalk walkFromSchedule(const KeyingSchedule& schedule, const ElementLengths& frames);

struct PlannedEdge {
    std::int64_t atNs = 0;
    bool keyed = false;
};

// The absolute edges of a walk started at `startNs`.
std::vector<PlannedEdge> plannedEdges(const KeyingWalk& walk, std::int64_t startNs);

}  // namespace velumi
