#pragma once
// Gives the calling thread (the audio callback's) the best scheduling the
// system grants without asking anybody: a low real-time priority when the
// real-time limit or a capability allows it, otherwise the lowest niceness
// the nice limit allows. A refusal is accepted silently.

namespace velumi {

enum class ThreadPriority { Unchanged, Niced, RealTime };

ThreadPriority raiseCurrentThreadPriority();

// Raises every thread of this process whose name (as in
// /proc/self/task/*/comm) is `name`, as raiseCurrentThreadPriority() does for
// the calling thread. Returns how many were raised.
int raiseThreadsNamed(const char* name);

const char* threadPriorityName(ThreadPriority priority);

}  // namespace velumi
