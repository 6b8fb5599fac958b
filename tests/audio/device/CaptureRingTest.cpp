// The capture callback's hand-over: every byte arrives once and in order
// across threads, the GUI thread is woken about once per decoder block, and
// a ring the GUI thread did not empty drops (and counts) instead of
// blocking. Also built with ThreadSanitizer (audio_capture_tsan_test).

#include "audio/device/CaptureRing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace velumi {
namespace {

TEST(CaptureRing, EveryByteArrivesOnceAndInOrderAcrossThreads) {
    auto ring = std::make_unique<CaptureRing>();
    ring->setWakeBytes(4440);
    // Callback sizes that do not divide the chunk size, as devices give them.
    constexpr std::size_t kTotal = 6'000'000;
    const std::size_t sizes[] = {4096, 1764, 3528, 17, 2048, 5000};
    std::atomic<bool> done{false};
    std::atomic<std::size_t> consumed{0};
    constexpr std::size_t kCapacity = CaptureRing::kChunks * CaptureRing::kChunkBytes;
    std::thread producer([&] {
        std::vector<std::uint8_t> period(8192);
        std::size_t sent = 0;
        std::size_t k = 0;
        while (sent < kTotal) {
            const std::size_t size = std::min(sizes[k++ % std::size(sizes)], kTotal - sent);
            for (std::size_t i = 0; i < size; ++i) period[i] = static_cast<std::uint8_t>((sent + i) * 7 / 5);
            // The real callback drops when full; this one waits for room so
            // that every byte's order can be checked.
            while (sent - consumed.load() > kCapacity / 2) std::this_thread::yield();
            ring->produce(period.data(), size);
            sent += size;
        }
        done = true;
    });
    std::size_t received = 0;
    std::size_t mismatches = 0;
    auto take = [&](const std::uint8_t* bytes, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i)
            if (bytes[i] != static_cast<std::uint8_t>((received + i) * 7 / 5)) ++mismatches;
        received += size;
        consumed = received;
    };
    while (!done) ring->consume(take);
    producer.join();
    ring->consume(take);
    EXPECT_EQ(mismatches, 0u);
    EXPECT_EQ(received + ring->droppedBytes(), kTotal);
    EXPECT_EQ(ring->droppedBytes(), 0u);
}

TEST(CaptureRing, WakesOncePerWakeSizeAndDropsWhenFull) {
    auto ring = std::make_unique<CaptureRing>();
    ring->setWakeBytes(1000);
    std::vector<std::uint8_t> period(400, 5);
    // 400, 800: no wake; 1200: wake, counting starts again.
    EXPECT_FALSE(ring->produce(period.data(), period.size()));
    EXPECT_FALSE(ring->produce(period.data(), period.size()));
    EXPECT_TRUE(ring->produce(period.data(), period.size()));
    EXPECT_FALSE(ring->produce(period.data(), period.size()));
    EXPECT_EQ(ring->callbacks(), 4);

    // Nobody empties it: it fills to its last chunk, then counts the rest.
    const std::size_t capacity = CaptureRing::kChunks * CaptureRing::kChunkBytes;
    std::vector<std::uint8_t> big(CaptureRing::kChunkBytes, 9);
    for (std::size_t i = 0; i < CaptureRing::kChunks + 10; ++i) ring->produce(big.data(), big.size());
    std::size_t received = 0;
    ring->consume([&](const std::uint8_t*, std::size_t size) { received += size; });
    const std::size_t offered = 4 * 400 + (CaptureRing::kChunks + 10) * CaptureRing::kChunkBytes;
    EXPECT_EQ(received + ring->droppedBytes(), offered);
    EXPECT_LE(received, capacity);
    EXPECT_GT(ring->droppedBytes(), 0u);
}

}  // namespace
}  // namespace velumi
