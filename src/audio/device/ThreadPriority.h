#pragma once
// Gives the calling thread (the audio callback's) the best scheduling the
// system grants without asking anybody: a low real-time priority when the
// real-time limit or a capability allows it, otherwise the lowest niceness
// the nice limit allows. A refusal is accepted silently.

namespace velumi {

enum class ThreadPriority { Unchanged, Niced, RealTime };

ThreadPriority raiseCurrentThreadPriority();

const char* threadPriorityName(ThreadPriority priority);

}  // namespace velumi
