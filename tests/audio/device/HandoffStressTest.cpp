// The GUI/audio hand-off with a real second thread, as SDL runs it. Also
// built with ThreadSanitizer (audio_handoff_tsan_test), where any data race
// in the rings or the engine fails the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "audio/SoundClip.h"
#include "audio/device/MixEngine.h"
#include "common/SpscRing.h"

namespace velumi {
namespace {

TEST(HandoffStress, RingDeliversEveryRecordInOrderBetweenTwoThreads) {
    constexpr std::uint64_t kCount = 300000;
    SpscRing<std::uint64_t, 64> ring;
    std::thread producer([&] {
        for (std::uint64_t i = 1; i <= kCount; ++i) {
            while (!ring.push(i)) std::this_thread::yield();
        }
    });
    std::uint64_t expected = 1, value = 0;
    while (expected <= kCount) {
        if (!ring.pop(value)) {
            std::this_thread::yield();
            continue;
        }
        ASSERT_EQ(value, expected);
        ++expected;
    }
    producer.join();
    EXPECT_TRUE(ring.empty());
}

// Buffers whose samples count frames 0, 1, 2, ... across the whole stream,
// so that the mixed output shows any lost, repeated or reordered frame.
struct CountingStream {
    std::vector<std::unique_ptr<std::vector<std::int16_t>>> buffers;
    std::int64_t nextFrame = 0;

    const std::vector<std::int16_t>& make(int frames) {
        auto samples = std::make_unique<std::vector<std::int16_t>>(2 * static_cast<size_t>(frames));
        for (int f = 0; f < frames; ++f) {
            const auto v = static_cast<std::int16_t>(nextFrame++ % 30000);
            (*samples)[2 * f] = v;
            (*samples)[2 * f + 1] = v;
        }
        buffers.push_back(std::move(samples));
        return *buffers.back();
    }
};

// The audio thread: mixes periods of varying size until told to stop, and
// checks that what comes out counts up without a hole, apart from silence
// while the writer is behind.
struct AudioThread {
    MixEngine& engine;
    std::atomic<bool> stop{false};
    std::int64_t expectedFrame = 0;
    std::int64_t errors = 0;

    void run() {
        std::mt19937 rng(7);
        std::vector<std::int16_t> period(2 * 512);
        while (!stop.load(std::memory_order_acquire)) {
            const int frames = 1 + static_cast<int>(rng() % 512);
            engine.mix(period.data(), frames);
            check(period, frames);
            std::this_thread::yield();
        }
    }
    void check(const std::vector<std::int16_t>& period, int frames) {
        for (int f = 0; f < frames; ++f) {
            const std::int16_t v = period[2 * f];
            if (v == 0 && expectedFrame % 30000 != 0) continue;  // starved: silence
            if (v != expectedFrame % 30000 || period[2 * f + 1] != v) ++errors;
            ++expectedFrame;
        }
    }
};

TEST(HandoffStress, BuffersWrittenFromAnotherThreadPlaySampleContiguous) {
    constexpr int kBuffers = 3000;
    MixEngine engine(600);
    AudioThread audio{engine};
    std::thread audioThread([&] { audio.run(); });

    CountingStream stream;
    std::mt19937 rng(11);
    std::map<std::uint64_t, int> dueCount, releasedCount;
    std::uint64_t lastDue = 0;
    int unreleased = 0;
    const auto takeEvents = [&] {
        MixEngine::Event event;
        while (engine.takeEvent(event)) {
            if (event.kind == MixEngine::Event::Kind::Due) {
                EXPECT_GT(event.id, lastDue);  // due in write order
                lastDue = event.id;
                ++dueCount[event.id];
            } else {
                EXPECT_EQ(dueCount[event.id], 1);  // due before released
                ++releasedCount[event.id];
                --unreleased;
            }
        }
    };
    for (std::uint64_t id = 1; id <= kBuffers; ++id) {
        while (unreleased >= 8) {
            takeEvents();
            std::this_thread::yield();
        }
        const auto& samples = stream.make(1 + static_cast<int>(rng() % 2000));
        ASSERT_TRUE(engine.submit(samples.data(), static_cast<int>(samples.size() / 2), BufferRole::Character, id));
        ++unreleased;
    }
    while (unreleased > 0) {
        takeEvents();
        std::this_thread::yield();
    }
    audio.stop.store(true, std::memory_order_release);
    audioThread.join();

    EXPECT_EQ(audio.errors, 0);
    EXPECT_EQ(audio.expectedFrame, stream.nextFrame);
    EXPECT_EQ(releasedCount.size(), static_cast<size_t>(kBuffers));
    EXPECT_EQ(engine.stats().lostEvents.load(), 0);
}

TEST(HandoffStress, ResetsAndDropsFromAnotherThreadReleaseEveryBufferOnce) {
    constexpr int kBuffers = 3000;
    MixEngine engine(600);
    std::atomic<bool> stop{false};
    std::thread audioThread([&] {
        std::vector<std::int16_t> period(2 * 256);
        while (!stop.load(std::memory_order_acquire)) {
            engine.mix(period.data(), 256);
            std::this_thread::yield();
        }
    });

    const std::vector<std::int16_t> samples(2 * 3000, 1000);
    std::mt19937 rng(5);
    std::map<std::uint64_t, int> released;
    int unreleased = 0;
    const auto takeEvents = [&] {
        MixEngine::Event event;
        while (engine.takeEvent(event)) {
            if (event.kind == MixEngine::Event::Kind::Released) {
                ++released[event.id];
                --unreleased;
            }
        }
    };
    bool paused = false;
    for (std::uint64_t id = 1; id <= kBuffers; ++id) {
        if (paused) {  // a pause lasts one write: waiting below needs playback
            engine.setPaused(false);
            paused = false;
        }
        while (unreleased >= 16) {
            takeEvents();
            std::this_thread::yield();
        }
        const BufferRole role = rng() % 3 == 0 ? BufferRole::Filler : BufferRole::Character;
        ASSERT_TRUE(engine.submit(samples.data(), 1 + static_cast<int>(rng() % 3000), role, id));
        ++unreleased;
        switch (rng() % 20) {
        case 0: engine.dropAll(); break;
        case 1: engine.dropRole(BufferRole::Filler); break;
        case 2:
            engine.setPaused(true);
            paused = true;
            break;
        case 3: engine.setVolume(static_cast<std::uint32_t>(rng())); break;
        default: break;
        }
    }
    engine.setPaused(false);
    while (unreleased > 0) {
        takeEvents();
        std::this_thread::yield();
    }
    stop.store(true, std::memory_order_release);
    audioThread.join();

    EXPECT_EQ(released.size(), static_cast<size_t>(kBuffers));
    for (const auto& [id, count] : released) EXPECT_EQ(count, 1) << "buffer " << id;
    EXPECT_EQ(engine.stats().lostEvents.load(), 0);
}

// One-off sounds replaced and stopped from the GUI thread while the audio
// thread mixes: a replaced clip is freed as soon as the engine says no mix
// can read it any more (the output's rule); its samples are overwritten
// first, so a late read shows as a wrong value, and under ThreadSanitizer as
// a race with the free.
TEST(HandoffStress, ClipsReplacedAndStoppedAreFreedOnlyWhenNoMixReadsThem) {
    constexpr int kClipFrames = 300;
    constexpr std::int16_t kValue = 1000;
    MixEngine engine;
    std::atomic<bool> done{false};
    std::atomic<bool> wrongValue{false};
    std::thread audio([&] {
        std::vector<std::int16_t> out(2 * 128);
        while (!done.load(std::memory_order_acquire)) {
            std::fill(out.begin(), out.end(), 0);
            engine.mix(out.data(), 128);
            for (std::int16_t v : out)
                if (v < 0 || v > kValue) wrongValue.store(true, std::memory_order_relaxed);
        }
    });
    struct Retired {
        std::unique_ptr<SoundClip> clip;
        std::uint64_t ticket;
    };
    std::unique_ptr<SoundClip> current;
    std::vector<Retired> retired;
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        if (random() % 4 == 0) {
            engine.stopClip();
        } else {
            auto clip = std::make_unique<SoundClip>();
            clip->samples.assign(2 * kClipFrames, kValue);
            const std::uint64_t ticket = engine.playClip(clip.get());
            if (current) retired.push_back({std::move(current), ticket});
            current = std::move(clip);
        }
        std::erase_if(retired, [&](Retired& r) {
            if (!engine.mixesFinishedSince(r.ticket)) return false;
            std::fill(r.clip->samples.begin(), r.clip->samples.end(), std::int16_t{-5000});
            return true;
        });
        if (i % 64 == 0) std::this_thread::yield();
    }
    done.store(true, std::memory_order_release);
    audio.join();
    EXPECT_FALSE(wrongValue.load()) << "a mix read a clip after it was retired";
}

}  // namespace
}  // namespace velumi
