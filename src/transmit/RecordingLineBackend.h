#pragma once
// A line backend without hardware: records every edge with the monotonic time
// it was asked for, for tests and the keying benchmark. Capacity is reserved
// up front so that recording never allocates on the keying thread.

#include <cstdint>
#include <mutex>
#include <vector>

#include "transmit/LineBackend.h"

namespace velumi {

struct RecordedEdge {
    std::int64_t atNs = 0;  // CLOCK_MONOTONIC
    OutputLine line = OutputLine::Dtr;
    bool keyed = false;
};

class RecordingLineBackend final : public LineBackend {
public:
    explicit RecordingLineBackend(LineSet lines = LineSet::fromBits(0x3f), std::size_t capacity = 1 << 16);

    bool setLine(OutputLine line, bool keyed) override;
    LineSet lines() const override { return lines_; }

    // Only the changes of level (a write that repeats the level is counted in
    // writes() but not recorded).
    std::vector<RecordedEdge> edges() const;
    std::size_t writes() const;
    bool isKeyed(OutputLine line) const;

private:
    LineSet lines_;
    mutable std::mutex mutex_;  // the test's reader against the keying thread; never the GUI
    std::vector<RecordedEdge> edges_;
    std::size_t writes_ = 0;
    std::uint8_t levels_ = 0;
};

}  // namespace velumi
