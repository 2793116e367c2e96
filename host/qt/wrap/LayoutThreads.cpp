#include "LayoutThreads.h"

#include <algorithm>
#include <sched.h>
#include <unistd.h>

namespace tav {

int LayoutThreadCount() {
    // The processors this process is allowed (taskset, a container's share),
    // not all the machine has.
    cpu_set_t allowed;
    int processors = 0;
    if (::sched_getaffinity(0, sizeof(allowed), &allowed) == 0)
        processors = CPU_COUNT(&allowed);
    if (processors <= 0)
        processors = static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN));
    // The GUI thread, which reads the book, lays boxes out too while it waits
    // for them: one processor is its own.
    return std::clamp(processors - 1, 1, kMostLayoutThreads);
}

} // namespace tav
