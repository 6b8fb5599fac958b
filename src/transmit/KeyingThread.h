#pragma once
// The thread that drives the transmitter's lines at absolute times on
// CLOCK_MONOTONIC.
//
// The control thread (the GUI thread, or the command-line tool's main
// thread) hands it commands through a lock-free single-producer ring: walk a
// character from a given start time, raise PTT, hold or release the CW output
// for a straight key, release everything (optionally at a given time). The
// thread executes them in order, sleeping until each edge's absolute time; it
// sleeps without a timeout while there is nothing to do, so an idle keyer
// never wakes up. releaseNow() overtakes everything queued.
//
// Lamp changes (PTT on the air, CW keyed) go back through a second ring that
// the control thread drains with nextLampChange(); the optional notifier is
// called on the keying thread after each change, e.g. to post a queued call
// to the GUI thread. It must return quickly and never block.
//
// Every method except the constructor's notifier runs on the control thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "common/SpscRing.h"
#include "transmit/KeyingWalk.h"
#include "transmit/LineBackend.h"

namespace velumi {

// Which lines play which role. Powered keyer lines are never touched by
// keying or release; a line in both PTT and CW serves as PTT only.
struct KeyingLines {
    LineSet ptt;
    LineSet cw;
    LineSet powered;

    LineSet effectivePtt() const { return ptt.without(powered); }
    LineSet effectiveCw() const { return cw.without(powered).without(ptt); }
};

// The scheduling the keying thread obtained (a refusal is accepted).
enum class KeyingPriority : std::uint8_t { Unchanged, Niced, RealTime };
const char* keyingPriorityName(KeyingPriority priority);

enum class Lamp : std::uint8_t { Ptt, Cw };

struct LampChange {
    Lamp lamp = Lamp::Ptt;
    bool on = false;
    std::int64_t atNs = 0;
};

class KeyingThread {
public:
    explicit KeyingThread(LineBackend& backend, std::function<void()> lampNotifier = {});
    // Releases every line it drives (except powered lines) and joins.
    ~KeyingThread();

    KeyingThread(const KeyingThread&) = delete;
    KeyingThread& operator=(const KeyingThread&) = delete;

    // All of these return false only when the command ring is full (the
    // command is then not taken); none blocks.

    // New line roles; the lines of the old roles are lowered first, then
    // the keyer power lines of the new roles raised (they stay up until the
    // roles change again or the thread ends).
    bool setLines(const KeyingLines& lines);
    // Keys one character: its first element goes down at `startNs`
    // (CLOCK_MONOTONIC), the moment its first frame is heard. Edges already
    // due when the walk is taken happen at once; a walk wholly in the past
    // is left out.
    bool walkCharacter(const KeyingWalk& walk, std::int64_t startNs);
    // PTT lines up now (after the walks queued before).
    bool raisePtt();
    // Straight key: CW output down / up.
    bool holdCw();
    bool releaseCw();
    // PTT and CW lines down, after the walks queued before, and not before
    // `atNs` (0: as soon as they are done).
    bool releaseAll(std::int64_t atNs = 0);
    // Drops every queued command and the walk in progress and lowers the
    // PTT and CW lines at once: stop, mode change.
    void releaseNow();

    // Control thread: the next lamp change, oldest first.
    bool nextLampChange(LampChange& change);

    // Counters for tests and benchmarks (any thread).
    std::uint64_t wakeups() const { return wakeups_.load(std::memory_order_relaxed); }
    std::uint64_t lostLampChanges() const { return lostLamps_.load(std::memory_order_relaxed); }
    // Characters handed over after their sound had ended, and edges skipped
    // because the thread woke after the next edge was due as well.
    std::uint64_t walksLeftOut() const { return walksLeftOut_.load(std::memory_order_relaxed); }
    std::uint64_t edgesSkipped() const { return edgesSkipped_.load(std::memory_order_relaxed); }
    std::size_t queuedCommands() const { return commands_.size(); }
    bool busy() const { return commands_.size() != 0 || busy_.load(std::memory_order_acquire); }
    KeyingPriority priority() const { return priority_.load(std::memory_order_acquire); }
    // CPU time the keying thread has used, in ns.
    std::int64_t threadCpuNs() const;

    static constexpr std::size_t kCommandCapacity = 128;

private:
    enum class Kind : std::uint8_t { SetLines, Walk, RaisePtt, HoldCw, ReleaseCw, ReleaseAll };
    struct Command {
        Kind kind = Kind::Walk;
        std::uint32_t generation = 0;  // releaseNow() count when queued
        std::int64_t atNs = 0;
        KeyingLines lines;
        KeyingWalk walk;
    };

    bool push(Command command);
    void wake();
    void run();
    void setLines(LineSet lines, bool keyed);
    void setLamp(Lamp lamp, bool on);
    void lowerAll();
    void changeLines(const KeyingLines& lines);
    // Sleeps until `deadlineNs` (0: no deadline) or a wake; false when woken early.
    bool sleepUntil(std::int64_t deadlineNs, std::uint32_t seenWake);

    LineBackend& backend_;
    std::function<void()> lampNotifier_;

    SpscRing<Command, kCommandCapacity> commands_;  // control -> keying
    SpscRing<LampChange, 256> lamps_;               // keying -> control
    std::uint32_t generation_ = 0;                  // control thread's copy

    // Futex word: bumped (release) after every push and on releaseNow/stop,
    // so a wait that began before the change returns at once.
    std::atomic<std::uint32_t> wakeCount_{0};
    std::atomic<std::uint32_t> releaseGeneration_{0};
    std::atomic<bool> stop_{false};
    std::atomic<bool> busy_{false};
    std::atomic<std::uint64_t> wakeups_{0};
    std::atomic<std::uint64_t> lostLamps_{0};
    std::atomic<std::uint64_t> walksLeftOut_{0};
    std::atomic<std::uint64_t> edgesSkipped_{0};
    std::atomic<KeyingPriority> priority_{KeyingPriority::Unchanged};

    // Keying thread only.
    KeyingLines lines_;
    bool lampOn_[2] = {false, false};

    std::thread thread_;
};

}  // namespace velumi
