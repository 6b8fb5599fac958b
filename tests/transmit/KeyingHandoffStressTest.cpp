// The control thread and the keying thread hammering the hand-over: walks
// starting now, releases that overtake them, line-role changes, the straight
// key, and lamp changes drained all the while. Built with ThreadSanitizer:
// any access not ordered by the rings and atomics is reported.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "transmit/KeyingThread.h"
#include "transmit/MonotonicClock.h"
#include "transmit/RecordingLineBackend.h"

namespace velumi {
namespace {

TEST(KeyingHandoff, CommandsReleasesAndLampsUnderLoadEndWithEveryLineLow) {
    RecordingLineBackend backend;
    std::atomic<int> notified{0};
    std::uint64_t drained = 0;
    {
        KeyingThread thread(backend, [&] { notified.fetch_add(1, std::memory_order_relaxed); });
        KeyingWalk walk;
        walk.stepCount = 5;
        for (int i = 0; i < walk.stepCount; ++i) walk.stepNs[i] = 20'000 + 10'000 * i;
        const LineSet dtr{OutputLine::Dtr}, rts{OutputLine::Rts};
        LampChange change;
        for (int round = 0; round < 3000; ++round) {
            switch (round % 7) {
                case 0: thread.setLines({round % 2 ? dtr : rts, round % 2 ? rts : dtr, {}}); break;
                case 1: thread.raisePtt(); break;
                case 2: thread.holdCw(); break;
                case 3: thread.releaseCw(); break;
                case 5: thread.releaseNow(); break;
                default: thread.walkCharacter(walk, monotonicNowNs() + 10'000 * (round % 3)); break;
            }
            while (thread.nextLampChange(change)) ++drained;
            if (round % 100 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        thread.releaseAll();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (thread.busy() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_FALSE(thread.busy());
        while (thread.nextLampChange(change)) ++drained;
        EXPECT_EQ(drained + thread.lostLampChanges(), static_cast<std::uint64_t>(notified.load()));
    }
    EXPECT_FALSE(backend.isKeyed(OutputLine::Dtr));
    EXPECT_FALSE(backend.isKeyed(OutputLine::Rts));
    EXPECT_GT(backend.edges().size(), 100u);
}

}  // namespace
}  // namespace velumi
