/*
 * Records the default sink's monitor on a thread of its own in 64-frame reads, into a buffer sized
 * up front, and keeps the earliest estimate of when frame 0 was played on the steady clock. start
 * opens the stream and launches run; stop sets the flag, joins and trims samples to what was read;
 * playedNs turns a frame index into a time from that estimate. playedNs means something only once
 * run has timed at least one read.
 */
#include "audio/support/ClockedCapture.h"

#include <pulse/simple.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace velumi::testing {

namespace {

constexpr int kRate = 22050;
constexpr int kPeriodFrames = 64;
// 120 × 22050 = 2,646,000 frames; the constructor sizes the vector to twice that for stereo, so
// run never reallocates while it writes.
constexpr std::size_t kMaxFrames = 120 * kRate;  // two minutes, reserved up front

std::int64_t steadyNs() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

ClockedCapture::ClockedCapture() { samples_.resize(2 * kMaxFrames); }

ClockedCapture::~ClockedCapture() { stop(); }

bool ClockedCapture::start() {
    // Signed 16-bit little-endian, two channels: 4 bytes per frame, hence the factors of 4 below.
    pa_sample_spec sampleFormat{PA_SAMPLE_S16LE, kRate, 2};
    pa_buffer_attr attr{};
    // As an unsigned value, -1 leaves maxlength to the server; fragsize 64 × 4 = 256 bytes asks
    // for one period per delivery.
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.fragsize = kPeriodFrames * 4;
    int error = 0;
    pa_simple* stream = pa_simple_new(nullptr, "velumi-test", PA_STREAM_RECORD, "@DEFAULT_MONITOR@", "clocked capture",
                                      &sampleFormat, nullptr, &attr, &error);
    if (stream == nullptr) return false;
    // Reset before launching, so a capture started again after stop records again.
    stopping_ = false;
    thread_ = std::thread([this, stream] { run(stream); });
    return true;
}

void ClockedCapture::stop() {
    // Does nothing without a running thread, so the destructor's call after an explicit stop is
    // harmless.
    if (!thread_.joinable()) return;
    stopping_ = true;
    thread_.join();
    // Cuts the unused tail, so samples() holds only what was read.
    samples_.resize(used_);
}

double ClockedCapture::playedNs(double frame) const {
    // Example: firstFrameNs_ = 1e9 and frame 22050 give 2e9 ns.
    return static_cast<double>(firstFrameNs_) + frame * 1e9 / kRate;
}

void ClockedCapture::run(void* handle) {
    auto* stream = static_cast<pa_simple*>(handle);
    std::int64_t previous = 0;
    // 64 × 1e9 / 22050 = 2,902,494 ns, about 2.9 ms per read.
    const std::int64_t periodNs = std::int64_t{kPeriodFrames} * 1000000000 / kRate;
    // Ends on request, on a read error, or when one more period would not fit.
    while (!stopping_ && used_ + 2 * kPeriodFrames <= samples_.size()) {
        int error = 0;
        if (pa_simple_read(stream, samples_.data() + used_, kPeriodFrames * 4, &error) < 0) break;
        const std::int64_t now = steadyNs();
        used_ += 2 * kPeriodFrames;
        const std::int64_t last = std::exchange(previous, now);
        // Back-to-back reads are catching up on data that waited.
        if (last == 0 || now - last < periodNs / 2) continue;
        // used_ / 2 frames at 22050 frames/s: used_ = 44100 at now = 5e9 gives 4e9 for frame 0.
        const std::int64_t first = now - static_cast<std::int64_t>(used_ / 2) * 1000000000 / kRate;
        firstFrameNs_ = std::min(firstFrameNs_, first);
    }
    pa_simple_free(stream);
}

}  // namespace velumi::testing
