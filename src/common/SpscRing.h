#pragma once
// A bounded single-producer, single-consumer queue for handing small records
// between threads (the GUI thread and the audio callback; the keying thread).
// Neither side ever blocks, allocates or frees: push() fails when the ring is
// full, pop() when empty.
//
// Exactly one thread may push and exactly one (possibly the same) may pop.

#include <array>
#include <atomic>
#include <cstddef>
#include <type_traits>

namespace velumi {

template <typename T, std::size_t Capacity>
class SpscRing {
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");
    static_assert(std::is_trivially_copyable_v<T>, "records are copied by value on both threads");

public:
    static constexpr std::size_t capacity() { return Capacity; }

    // Producer side.
    bool push(const T& value) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == Capacity) return false;
        slots_[tail & kMask] = value;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer side.
    bool pop(T& value) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) return false;
        value = slots_[head & kMask];
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

    // Either side; exact only when the other side is idle.
    std::size_t size() const {
        return tail_.load(std::memory_order_acquire) - head_.load(std::memory_order_acquire);
    }
    bool empty() const { return size() == 0; }

private:
    static constexpr std::size_t kMask = Capacity - 1;

    // The indices only grow; the slot is index % Capacity. They live on
    // separate cache lines so that the two threads do not fight over one.
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
    alignas(64) std::array<T, Capacity> slots_{};
};

}  // namespace velumi
