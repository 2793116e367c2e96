#pragma once

#include <cstdint>

namespace tav {

// Start-up timing for the start-up benchmark. When TAVRELO_TRACE_START is set,
// the reader writes to standard error, with the wall-clock time (seconds since
// the epoch, microseconds), a line "paint TIME GEN" each time the page widget
// paints what its GEN-th change left on it, and a line "idle TIME GEN" once the
// event loop runs (the start-up work, a book given on the command line
// included, is done). The page a user first sees whole is the first paint
// whose GEN is the idle one.
bool StartTraceOn();
void TraceStartPaint(std::uint64_t generation);
void TraceStartIdle(std::uint64_t generation);

} // namespace tav
