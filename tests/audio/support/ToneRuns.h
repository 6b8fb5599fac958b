#pragma once
// Helpers to look at rendered sample buffers: runs of tone and silence, and
// the peak level.

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <vector>

namespace velumi::test {

struct Run {
    bool tone;
    int frames;
    bool operator==(const Run&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Run& r) {
    return os << (r.tone ? "tone " : "silence ") << r.frames;
}

// Splits a clean (noise-free) stereo buffer into runs of tone and silence.
// Every element starts at phase 0 of the tone table, so its first frame is 0,
// and its release ends on a 0: an element is the stretch from the frame
// before its first non-zero frame to the frame after its last one. Inside a
// tone an isolated 0 (a zero crossing) does not end it.
inline std::vector<Run> toneRuns(const std::vector<std::int16_t>& stereo) {
    const int frames = static_cast<int>(stereo.size() / 2);
    auto zero = [&](int f) { return stereo[2 * f] == 0; };
    std::vector<Run> runs;
    auto add = [&](bool tone, int count) {
        if (count <= 0) return;
        if (!runs.empty() && runs.back().tone == tone)
            runs.back().frames += count;
        else
            runs.push_back({tone, count});
    };
    int position = 0;  // first frame not yet in a run
    int f = 0;
    while (f < frames) {
        if (zero(f)) {
            ++f;
            continue;
        }
        int last = f;  // last non-zero frame of this element
        int g = f + 1;
        while (g < frames) {
            if (!zero(g)) {
                last = g++;
                continue;
            }
            int z = g;
            while (z < frames && zero(z)) ++z;
            if (z - g > 4 || z == frames) break;
            g = z;
        }
        const int start = f > 0 ? f - 1 : 0;
        const int end = last + 1 < frames ? last + 2 : frames;  // exclusive
        add(false, start - position);
        add(true, end - start);
        position = end;
        f = end;
    }
    add(false, frames - position);
    return runs;
}

inline int peakOf(const std::vector<std::int16_t>& samples) {
    int p = 0;
    for (auto s : samples) p = std::max(p, std::abs(int{s}));
    return p;
}

}  // namespace velumi::test
