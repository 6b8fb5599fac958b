#include "transmit/KeyingThread.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "transmit/MonotonicClock.h"

namespace velumi {
namespace {

// The keying thread sleeps on a futex instead of clock_nanosleep: the same
// high-resolution timer with an absolute CLOCK_MONOTONIC deadline
// (FUTEX_WAIT_BITSET), but a new command, releaseNow() or shutdown wakes it
// at once instead of after the element in progress.
void futexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected, std::int64_t deadlineNs) {
    static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
    auto* address = reinterpret_cast<std::uint32_t*>(&word);
    if (deadlineNs > 0) {
        const timespec deadline = toTimespec(deadlineNs);
        ::syscall(SYS_futex, address, FUTEX_WAIT_BITSET | FUTEX_PRIVATE_FLAG, expected, &deadline, nullptr,
                  FUTEX_BITSET_MATCH_ANY);
    } else {
        ::syscall(SYS_futex, address, FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
    }
}

void futexWakeAll(std::atomic<std::uint32_t>& word) {
    ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

// The best timing the system grants without asking: a low real-time
// priority when allowed (no timer slack then), otherwise a high niceness and
// the smallest timer slack. Refusals are accepted silently.
KeyingPriority raiseKeyingPriority() {
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    sched_param param{};
    param.sched_priority = 10;
    if (::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &param) == 0) return KeyingPriority::RealTime;
    for (int nice = -20; nice < 0; ++nice)
        if (::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), nice) == 0)
            return KeyingPriority::Niced;
    return KeyingPriority::Unchanged;
}

}  // namespace

KeyingThread::KeyingThread(LineBackend& backend, std::function<void()> lampNotifier)
    : backend_(backend), lampNotifier_(std::move(lampNotifier)), thread_([this] { run(); }) {}

KeyingThread::~KeyingThread() {
    stop_.store(true, std::memory_order_release);
    wake();
    thread_.join();
}

bool KeyingThread::push(Command command) {
    command.generation = generation_;
    if (!commands_.push(command)) return false;
    wake();
    return true;
}

void KeyingThread::wake() {
    wakeCount_.fetch_add(1, std::memory_order_release);
    futexWakeAll(wakeCount_);
}

bool KeyingThread::setLines(const KeyingLines& lines) {
    Command c;
    c.kind = Kind::SetLines;
    c.lines = lines;
    return push(c);
}

bool KeyingThread::walkCharacter(const KeyingWalk& walk, std::int64_t startNs) {
    if (walk.stepCount == 0) return true;
    Command c;
    c.kind = Kind::Walk;
    c.atNs = startNs;
    c.walk = walk;
    return push(c);
}

bool KeyingThread::raisePtt() {
    Command c;
    c.kind = Kind::RaisePtt;
    return push(c);
}

bool KeyingThread::holdCw() {
    Command c;
    c.kind = Kind::HoldCw;
    return push(c);
}

bool KeyingThread::releaseCw() {
    Command c;
    c.kind = Kind::ReleaseCw;
    return push(c);
}

bool KeyingThread::releaseAll(std::int64_t atNs) {
    Command c;
    c.kind = Kind::ReleaseAll;
    c.atNs = atNs;
    return push(c);
}

void KeyingThread::releaseNow() {
    // Commands queued before this carry an older generation and are dropped
    // unexecuted; the keying thread lowers the lines when it sees the new one.
    ++generation_;
    releaseGeneration_.store(generation_, std::memory_order_release);
    wake();
}

bool KeyingThread::nextLampChange(LampChange& change) { return lamps_.pop(change); }

std::int64_t KeyingThread::threadCpuNs() const {
    clockid_t clock{};
    if (::pthread_getcpuclockid(const_cast<std::thread&>(thread_).native_handle(), &clock) != 0) return 0;
    timespec ts{};
    ::clock_gettime(clock, &ts);
    return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

const char* keyingPriorityName(KeyingPriority p) {
    switch (p) {
        case KeyingPriority::RealTime: return "real-time (SCHED_FIFO 10)";
        case KeyingPriority::Niced: return "niced";
        case KeyingPriority::Unchanged: break;
    }
    return "unchanged";
}

void KeyingThread::setLines(LineSet lines, bool keyed) {
    lines.forEach([&](OutputLine l) { backend_.setLine(l, keyed); });
}

void KeyingThread::setLamp(Lamp lamp, bool on) {
    bool& current = lampOn_[static_cast<int>(lamp)];
    if (current == on) return;
    current = on;
    if (!lamps_.push({lamp, on, monotonicNowNs()})) lostLamps_.fetch_add(1, std::memory_order_relaxed);
    if (lampNotifier_) lampNotifier_();
}

void KeyingThread::lowerAll() {
    setLines(lines_.effectivePtt() | lines_.effectiveCw(), false);
    setLamp(Lamp::Cw, false);
    setLamp(Lamp::Ptt, false);
}

// Keyer power lines are written here too, in order with the lines that
// key: written from the control thread, they could be lowered again by a
// release this thread had not carried out yet.
void KeyingThread::changeLines(const KeyingLines& lines) {
    lowerAll();
    setLines(lines_.powered.without(lines.powered), false);
    lines_ = lines;
    setLines(lines_.powered, true);
}

bool KeyingThread::sleepUntil(std::int64_t deadlineNs, std::uint32_t seenWake) {
    futexWait(wakeCount_, seenWake, deadlineNs);
    wakeups_.fetch_add(1, std::memory_order_relaxed);
    return deadlineNs > 0 && monotonicNowNs() >= deadlineNs;
}

void KeyingThread::run() {
    priority_.store(raiseKeyingPriority(), std::memory_order_release);
    std::uint32_t seenRelease = 0;
    // The command being executed and how far: for a walk, the next edge's
    // index (edge i at startNs + sum of steps before i; the last edge is the
    // key going up after the final step).
    Command current;
    bool haveCurrent = false;
    int edgeIndex = 0;
    std::int64_t edgeAtNs = 0;

    for (;;) {
        const std::uint32_t seenWake = wakeCount_.load(std::memory_order_acquire);
        if (stop_.load(std::memory_order_acquire)) break;

        const std::uint32_t release = releaseGeneration_.load(std::memory_order_acquire);
        if (release != seenRelease) {
            seenRelease = release;
            haveCurrent = false;
            lowerAll();
        }

        if (!haveCurrent) {
            // Busy before the pop, so that busy() never sees an empty ring
            // and an idle thread while a command is being taken.
            busy_.store(true, std::memory_order_release);
            if (!commands_.pop(current)) {
                busy_.store(false, std::memory_order_release);
                sleepUntil(0, seenWake);
                continue;
            }
            if (current.generation != seenRelease) {
                // Either queued before a releaseNow() (dropped), or queued
                // after one this loop has not seen yet: the generation was
                // stored before the push, so the acquiring pop sees it now.
                const std::uint32_t latest = releaseGeneration_.load(std::memory_order_acquire);
                if (latest != seenRelease) {
                    seenRelease = latest;
                    lowerAll();
                }
                if (current.generation != seenRelease) continue;
            }
            if (current.kind == Kind::Walk && lines_.effectiveCw().empty()) continue;
            // A character handed over after its sound has ended would only
            // give the transmitter a burst of short pulses: leave it out.
            if (current.kind == Kind::Walk && current.atNs + current.walk.totalNs() <= monotonicNowNs()) {
                walksLeftOut_.fetch_add(1, std::memory_order_relaxed);
                continue;
            }
            haveCurrent = true;
            edgeIndex = 0;
            edgeAtNs = current.atNs;
        }

        // Timed commands wait for their moment; a wake in between (new
        // command, release, stop) goes round the loop and comes back here.
        if (current.kind == Kind::Walk || current.kind == Kind::ReleaseAll) {
            if (edgeAtNs > monotonicNowNs()) {
                sleepUntil(edgeAtNs, seenWake);
                continue;
            }
        }

        switch (current.kind) {
            case Kind::SetLines:
                changeLines(current.lines);
                haveCurrent = false;
                break;
            case Kind::RaisePtt:
                if (!lines_.effectivePtt().empty()) {
                    setLines(lines_.effectivePtt(), true);
                    setLamp(Lamp::Ptt, true);
                }
                haveCurrent = false;
                break;
            case Kind::HoldCw:
            case Kind::ReleaseCw: {
                const bool down = current.kind == Kind::HoldCw;
                if (!lines_.effectiveCw().empty()) setLines(lines_.effectiveCw(), down);
                setLamp(Lamp::Cw, down && !lines_.effectiveCw().empty());
                haveCurrent = false;
                break;
            }
            case Kind::ReleaseAll:
                lowerAll();
                haveCurrent = false;
                break;
            case Kind::Walk: {
                const KeyingWalk& walk = current.walk;
                const bool last = edgeIndex >= walk.stepCount;
                const bool down = edgeIndex % 2 == 0 && !last;
                // Behind time (a late hand-over), an edge whose next edge is
                // also due is skipped: the line takes the level it should have
                // now instead of a pulse of a few microseconds.
                if (last || edgeAtNs + walk.stepNs[edgeIndex] > monotonicNowNs()) {
                    setLines(lines_.effectiveCw(), down);
                    setLamp(Lamp::Cw, down && !lines_.effectiveCw().empty());
                } else {
                    edgesSkipped_.fetch_add(1, std::memory_order_relaxed);
                }
                if (last) {
                    haveCurrent = false;
                } else {
                    edgeAtNs += walk.stepNs[edgeIndex];
                    ++edgeIndex;
                }
                break;
            }
        }
    }
    lowerAll();
}

}  // namespace velumi
