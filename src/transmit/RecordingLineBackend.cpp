/*
 * Fake backend that keeps each line's level in a bit mask and, under a mutex, records only level
 * changes with their request time into a vector reserved up front.
 */
#include "transmit/RecordingLineBackend.h"

#include "transmit/MonotonicClock.h"

namespace velumi {

RecordingLineBackend::RecordingLineBackend(LineSet lines, std::size_t capacity) : lines_(lines) {
    edges_.reserve(capacity);
}

bool RecordingLineBackend::setLine(OutputLine line, bool keyed) {
    // The time is taken before the lock, so waiting on a reader does not delay the timestamp.
    const std::int64_t now = monotonicNowNs();
    if (!lines_.contains(line)) return false;
    std::lock_guard lock(mutex_);
    ++writes_;
    const auto bit = static_cast<std::uint8_t>(1u << static_cast<int>(line));
    const bool was = (levels_ & bit) != 0;
    if (was == keyed) return true;
    levels_ = static_cast<std::uint8_t>(keyed ? levels_ | bit : levels_ & ~bit);
    // Edges beyond the reserved capacity are dropped rather than growing the vector.
    if (edges_.size() < edges_.capacity()) edges_.push_back({now, line, keyed});
    return true;
}

std::vector<RecordedEdge> RecordingLineBackend::edges() const {
    std::lock_guard lock(mutex_);
    return edges_;
}

std::size_t RecordingLineBackend::writes() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

bool RecordingLineBackend::isKeyed(OutputLine line) const {
    std::lock_guard lock(mutex_);
    return (levels_ >> static_cast<int>(line)) & 1u;
}

}  // namespace velumi
