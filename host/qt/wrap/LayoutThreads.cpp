#include "LayoutThreads.h"

#include "host/files/MachineFacts.h"

#include <algorithm>

namespace tav {

int LayoutThreadCount() {
    // The GUI thread, which reads the book, lays boxes out too while it waits
    // for them: one processor is its own.
    return std::clamp(AllowedProcessors() - 1, 1, kMostLayoutThreads);
}

} // namespace tav
