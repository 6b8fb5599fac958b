#pragma once
// The hand-over of captured bytes from the capture callback (SDL's audio
// thread) to the GUI thread: a fixed ring of byte chunks, filled by the
// callback, emptied by the GUI thread. Neither side blocks, allocates or
// frees; when the GUI thread falls more than the ring behind, the newest
// bytes are dropped and counted (the decoder then hears a gap, which it
// treats as any other dropout).
//
// The bytes are the device's own format; conversion happens on the GUI side.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/SpscRing.h"

namespace velumi {

class CaptureRing {
public:
    static constexpr std::size_t kChunkBytes = 1024;
    // 1024 chunks of 1 KiB: 2.7 s of 48 kHz float stereo, far more than the
    // GUI thread is ever late.
    static constexpr std::size_t kChunks = 1024;

    struct Chunk {
        std::uint32_t size;
        std::uint8_t bytes[kChunkBytes];
    };

    // The callback wakes the GUI thread once this many bytes have come in
    // since its last wake-up (about one decoder block of the device's
    // format), not at every callback.
    void setWakeBytes(std::size_t bytes) { wakeBytes_ = std::max<std::size_t>(bytes, 1); }

    // Producer (the capture callback). True when the GUI thread should be
    // woken now.
    bool produce(const std::uint8_t* data, std::size_t size) {
        callbacks_.fetch_add(1, std::memory_order_relaxed);
        std::size_t offset = 0;
        while (offset < size) {
            Chunk chunk;
            chunk.size = static_cast<std::uint32_t>(std::min(kChunkBytes, size - offset));
            std::memcpy(chunk.bytes, data + offset, chunk.size);
            if (!ring_.push(chunk)) {
                droppedBytes_.fetch_add(size - offset, std::memory_order_relaxed);
                break;
            }
            offset += chunk.size;
        }
        sinceWake_ += offset;
        if (sinceWake_ < wakeBytes_) return false;
        sinceWake_ = 0;
        return true;
    }

    // Consumer (the GUI thread): hands every waiting chunk to `take(bytes,
    // size)`, oldest first. Returns the number of bytes handed over.
    template <class Take>
    std::size_t consume(Take take) {
        std::size_t total = 0;
        while (ring_.pop(scratch_)) {
            take(static_cast<const std::uint8_t*>(scratch_.bytes), static_cast<std::size_t>(scratch_.size));
            total += scratch_.size;
        }
        return total;
    }

    // Either thread; for the watchdog and the statistics.
    std::int64_t callbacks() const { return callbacks_.load(std::memory_order_relaxed); }
    std::uint64_t droppedBytes() const { return droppedBytes_.load(std::memory_order_relaxed); }

private:
    SpscRing<Chunk, kChunks> ring_;
    std::size_t wakeBytes_ = 1;   // set before the device starts
    std::size_t sinceWake_ = 0;   // producer only
    Chunk scratch_{};             // consumer only
    // Relaxed: counters read for reports, never to decide an access to
    // the ring's slots (the ring's own acquire/release does that).
    std::atomic<std::int64_t> callbacks_{0};
    std::atomic<std::uint64_t> droppedBytes_{0};
};

}  // namespace velumi
