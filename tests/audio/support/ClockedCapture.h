#pragma once
// Records the default sink's monitor (the null sink of .ci/start-pulseaudio)
// through libpulse in short periods, on a thread of its own, and tells when each
// recorded frame was played by the sink, on CLOCK_MONOTONIC: the reference
// the output's heard times are held against.
//
// A capture period is handed over as soon as the sink has played it, so a
// callback that is not late comes right after its last frame was played:
// frame r of the recording was played at (callback time - frames recorded
// through that callback / rate) + r / rate. Late callbacks only raise that
// value; the minimum over the recording is the reference (exact to the
// sink's block and the capture period, well under a millisecond here).

#include <atomic>
#include <climits>
#include <cstdint>
#include <thread>
#include <vector>

namespace velumi::testing {

class ClockedCapture {
public:
    ClockedCapture();
    ~ClockedCapture();

    // Starts recording; false when no capture device opens.
    bool start();
    // Stops; the recording is then in samples() (interleaved stereo).
    void stop();
    const std::vector<std::int16_t>& samples() const { return samples_; }
    // When frame `frame` of the recording was played by the sink.
    double playedNs(double frame) const;

private:
    void run(void* stream);

    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::vector<std::int16_t> samples_;
    std::size_t used_ = 0;
    std::int64_t firstFrameNs_ = INT64_MAX;
};

}  // namespace velumi::testing
