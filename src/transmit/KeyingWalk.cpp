/*
 * Turns one character's millisecond keying schedule into a walk of alternating down and up step
 * durations, then into absolute edge times. buildWalk holds the shared walk logic and takes the
 * step length as a function, so the two walkFromSchedule overloads differ only in how a schedule
 * value becomes nanoseconds. plannedEdges places a finished walk on the monotonic time base.
 */
#include "transmit/KeyingWalk.h"

#include "transmit/MonotonicClock.h"

namespace velumi {

std::int64_t KeyingWalk::totalNs() const {
    std::int64_t total = 0;
    for (int i = 0; i < stepCount; ++i) total += stepNs[i];
    return total;
}

namespace {

template <typename Length>
KeyingWalk buildWalk(const KeyingSchedule& s, Length length) {
    KeyingWalk walk;
    const auto& v = s.values;
    // Values before slot 4 are not steps; the kMaxSteps bound cuts a schedule that lacks its
    // ending 0 to fit stepNs.
    for (std::size_t slot = 4; slot < v.size() && walk.stepCount < KeyingWalk::kMaxSteps; ++slot) {
        const int value = v[slot];
        if (value == 0) break;
        // Steps alternate down/up; a schedule that breaks the alternation
        // is cut there rather than keyed wrongly.
        const bool down = walk.stepCount % 2 == 0;
        if ((value > 0) != down) break;
        walk.stepNs[walk.stepCount++] = length(value);
    }
    // A walk ends with the key going up after an element.
    if (walk.stepCount % 2 == 0 && walk.stepCount > 0) --walk.stepCount;
    return walk;
}

}  // namespace

KeyingWalk walkFromSchedule(const KeyingSchedule& schedule) {
    return buildWalk(schedule, [](int ms) { return msToNs(ms < 0 ? -ms : ms); });
}

KeyingWalk walkFromSchedule(const KeyingSchedule& schedule, const ElementLengths& frames) {
    const int dashMs = schedule.dashMs();
    const bool paddle = schedule.charGapTimerMs() != 0;
    return buildWalk(schedule, [&](int ms) {
        if (ms < 0) return framesToNs(paddle ? frames.keyerGap : frames.unit);
        return framesToNs(ms == dashMs ? frames.dash : frames.dot);
    });
}

std::vector<PlannedEdge> plannedEdges(const KeyingWalk& walk, std::int64_t startNs) {
    std::vector<PlannedEdge> edges;
    std::int64_t t = startNs;
    for (int i = 0; i < walk.stepCount; ++i) {
        edges.push_back({t, i % 2 == 0});
        t += walk.stepNs[i];
    }
    if (walk.stepCount > 0) edges.push_back({t, false});
    return edges;
}

}  // namespace velumi
