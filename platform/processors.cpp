// Logical processors and thread affinity on POSIX threads.
#include "platform/processors.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace platform {

// sysconf gives -1 when it cannot tell the count; the result is then 1, never less.
int logicalProcessorCount()
{
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<int>(count) : 1;
}

// gettid is the kernel's id of the thread, not the handle that pthread_self returns.
int currentThreadId() { return static_cast<int>(gettid()); }

bool setCurrentThreadAffinity(std::uint64_t mask)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // Only processors 0 to 63 can be named: bit n of mask selects processor n.
    for (int cpu = 0; cpu < 64; ++cpu) {
        if (mask & (std::uint64_t {1} << cpu))
            CPU_SET(cpu, &set);
    }
    return pthread_setaffinity_np(pthread_self(), sizeof set, &set) == 0;
}

} // namespace platform
