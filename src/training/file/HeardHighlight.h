#pragma once
// The File mode's highlight follows what the listener hears, not what was
// handed to the sound output: a character buffer is written some 70 ms
// before its first frame is heard (the output's completion lead plus its
// latency).
//
// Each character buffer written while the file plays is noted with the
// highlight end it brings (a view position). The output reports buffers
// started in write order, with the time their first frame is heard; from
// then the end waits for that time. Buffers dropped unheard (Stop) never
// start: clear() forgets them. GUI thread only; times in ns on the output's
// clock.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

namespace velumi {

class HeardHighlight {
public:
    // A character buffer was written; once heard, the highlight ends at `viewEnd`.
    void written(std::size_t viewEnd) { written_.push_back(viewEnd); }
    // The output reports the next written buffer started, heard at `heardNs`.
    // False when no written buffer of the file waits for its start.
    bool started(std::int64_t heardNs);
    // The highlight end heard by `nowNs` (the last one due), if one became due.
    std::optional<std::size_t> due(std::int64_t nowNs);
    // When the next started buffer will be heard.
    std::optional<std::int64_t> nextHeardNs() const;
    void clear();
    bool idle() const { return written_.empty() && scheduled_.empty(); }

private:
    struct Scheduled {
        std::int64_t heardNs;
        std::size_t viewEnd;
    };
    std::deque<std::size_t> written_;
    std::deque<Scheduled> scheduled_;
};

}  // namespace velumi
