// Names the calling thread for the system's own lists of a process's threads (on Linux, the comm of
// /proc/self/task/<id>), so that what a job's threads do can be seen, and counted, from outside the code.
#pragma once

/// What a job's threads are called. At most 15 characters each.
namespace thread_names {
inline constexpr const char* Executor = "sb-job";
inline constexpr const char* Worker = "sb-worker";
inline constexpr const char* Helper = "sb-team";
inline constexpr const char* Writer = "sb-writer";
} // namespace thread_names

/// Where the system names no threads, nothing happens.
void NameThisThread(const char* name);
