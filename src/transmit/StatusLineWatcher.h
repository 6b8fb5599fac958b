#pragma once
// Watches a serial port's CTS, DSR and CD lines on a thread of its own,
// blocked in TIOCMIWAIT until one of them changes (no polling), and hands
// each change to the control thread through a lock-free ring. The key-input
// sources read a serial keyer this way.
//
// The notifier runs on the watcher thread after each change (e.g. to post a
// queued call to the GUI thread); it must return quickly and never block.
// The descriptor stays owned by the caller and must outlive the watcher.

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "common/SpscRing.h"
#include "transmit/OutputLines.h"

namespace velumi {

struct StatusChange {
    StatusLine line = StatusLine::Cts;
    bool high = false;
    std::int64_t atNs = 0;  // CLOCK_MONOTONIC, when the watcher saw it
};

class StatusLineWatcher {
public:
    explicit StatusLineWatcher(int fd, std::function<void()> notifier = {});
    ~StatusLineWatcher();  // wakes the thread (a signal of its own) and joins

    StatusLineWatcher(const StatusLineWatcher&) = delete;
    StatusLineWatcher& operator=(const StatusLineWatcher&) = delete;

    // Control thread: the next change, oldest first.
    bool nextChange(StatusChange& change) { return changes_.pop(change); }
    // False when the port does not support waiting for changes; the thread
    // has then ended.
    bool watching() const { return watching_.load(std::memory_order_acquire); }
    std::uint64_t lostChanges() const { return lost_.load(std::memory_order_relaxed); }

private:
    void run();

    int fd_;
    std::function<void()> notifier_;
    SpscRing<StatusChange, 256> changes_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> ended_{false};
    std::atomic<bool> watching_{true};
    std::atomic<std::uint64_t> lost_{0};
    std::thread thread_;
};

}  // namespace velumi
