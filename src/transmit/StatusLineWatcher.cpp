#include "transmit/StatusLineWatcher.h"

#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <chrono>
#include <mutex>

#include "transmit/MonotonicClock.h"

namespace velumi {
namespace {

// TIOCMIWAIT only returns on a change, an error or a signal. The watcher is
// stopped with a signal of its own whose handler does nothing; installed
// without SA_RESTART so that the ioctl returns EINTR.
int wakeSignal() {
    static const int signal = SIGRTMIN + 7;
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        ::sigaction(signal, &action, nullptr);
    });
    return signal;
}

constexpr int kWatched = TIOCM_CTS | TIOCM_DSR | TIOCM_CD;

}  // namespace

StatusLineWatcher::StatusLineWatcher(int fd, std::function<void()> notifier)
    : fd_(fd), notifier_(std::move(notifier)) {
    wakeSignal();
    thread_ = std::thread([this] { run(); });
}

StatusLineWatcher::~StatusLineWatcher() {
    stop_.store(true, std::memory_order_release);
    // The signal can arrive just before the thread enters the ioctl; repeat
    // it until the thread has seen the stop.
    while (!ended_.load(std::memory_order_acquire)) {
        ::pthread_kill(thread_.native_handle(), wakeSignal());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    thread_.join();
}

void StatusLineWatcher::run() {
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, wakeSignal());
    ::pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);

    int last = 0;
    if (::ioctl(fd_, TIOCMGET, &last) != 0) watching_.store(false, std::memory_order_release);
    while (watching_.load(std::memory_order_relaxed) && !stop_.load(std::memory_order_acquire)) {
        if (::ioctl(fd_, TIOCMIWAIT, kWatched) != 0) {
            if (errno == EINTR) continue;
            watching_.store(false, std::memory_order_release);
            break;
        }
        int bits = 0;
        if (::ioctl(fd_, TIOCMGET, &bits) != 0) continue;
        const std::int64_t now = monotonicNowNs();
        const StatusLine lines[] = {StatusLine::Cts, StatusLine::Dsr, StatusLine::Cd};
        const int masks[] = {TIOCM_CTS, TIOCM_DSR, TIOCM_CD};
        bool changed = false;
        for (int i = 0; i < 3; ++i) {
            if ((bits ^ last) & masks[i]) {
                changed = true;
                if (!changes_.push({lines[i], (bits & masks[i]) != 0, now}))
                    lost_.fetch_add(1, std::memory_order_relaxed);
            }
        }
        last = bits;
        if (changed && notifier_) notifier_();
    }
    ended_.store(true, std::memory_order_release);
}

}  // namespace velumi
