/*
 * Raises thread scheduling within the process's own limits. It first tries SCHED_FIFO at a
 * priority capped by RLIMIT_RTPRIO, and if that is refused, the lowest niceness RLIMIT_NICE
 * allows. raiseCurrentThreadPriority() does this for the calling thread; raiseThreadsNamed() finds
 * threads by name under /proc/self/task and tries the same two steps for each.
 */
#include "audio/device/ThreadPriority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <string>

namespace velumi {

namespace {

// Below the sound server's own real-time threads (PulseAudio uses 5), so
// that the server drains its buffers before we refill them.
constexpr int kRealTimePriority = 4;
// Enough to win against ordinary desktop load, as far as the limit allows.
constexpr int kBestNice = -11;

int realTimePriority() {
    int priority = kRealTimePriority;
    rlimit limit{};
    // A limit of 2 lowers the priority to 2; an infinite or zero limit keeps 4, which then
    // succeeds only if the system grants it another way.
    if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur > 0) {
        priority = std::min(priority, static_cast<int>(limit.rlim_cur));
    }
    return priority;
}

bool tryNiceFor(id_t tid) {
    // getpriority() can return -1 as a valid niceness, so errno is cleared first and checked to
    // tell failure from that value.
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, tid);
    if (errno != 0) return false;
    int best = kBestNice;
    rlimit limit{};
    if (getrlimit(RLIMIT_NICE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        // RLIMIT_NICE allows niceness down to 20 - limit: a limit of 25 allows -5, so best becomes
        // max(-11, -5) = -5; a limit of 40 allows -20 and best stays -11.
        best = std::max(best, 20 - static_cast<int>(limit.rlim_cur));
    }
    // Never lowers scheduling: a thread already at best or better is left alone and false is
    // returned.
    if (best >= current) return false;
    return setpriority(PRIO_PROCESS, tid, best) == 0;
}

bool tryRealTime() {
    sched_param param{};
    param.sched_priority = realTimePriority();
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

// setpriority() with PRIO_PROCESS and a kernel thread id acts on that single thread on Linux,
// which is why the tid is fetched.
bool tryNice() { return tryNiceFor(static_cast<id_t>(syscall(SYS_gettid))); }

}  // namespace

int raiseThreadsNamed(const char* name) {
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return 0;
    int raised = 0;
    while (const dirent* entry = readdir(tasks)) {
        // Skips "." and "..".
        if (entry->d_name[0] == '.') continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string threadName;
        if (!std::getline(comm, threadName) || threadName != name) continue;
        const auto tid = static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10));
        sched_param param{};
        param.sched_priority = realTimePriority();
        // With a tid, sched_setscheduler() acts on that thread alone; when it is refused, niceness
        // is tried instead.
        if (sched_setscheduler(tid, SCHED_FIFO, &param) == 0 || tryNiceFor(static_cast<id_t>(tid))) ++raised;
    }
    closedir(tasks);
    return raised;
}

ThreadPriority raiseCurrentThreadPriority() {
    if (tryRealTime()) return ThreadPriority::RealTime;
    if (tryNice()) return ThreadPriority::Niced;
    return ThreadPriority::Unchanged;
}

const char* threadPriorityName(ThreadPriority priority) {
    switch (priority) {
    case ThreadPriority::RealTime: return "real-time (SCHED_FIFO)";
    case ThreadPriority::Niced: return "raised niceness";
    case ThreadPriority::Unchanged: break;
    }
    return "unchanged";
}

}  // namespace velumi
