#include "host/qt/common/StartTrace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace tav {

namespace {

void traceLine(const char* what, std::uint64_t generation) {
    // Wall-clock time, so the benchmark script can take the time of exec
    // itself (bash's EPOCHREALTIME) on the same clock.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::fprintf(stderr, "%s %lld.%06ld %llu\n", what, static_cast<long long>(now.tv_sec), now.tv_nsec / 1000,
                 static_cast<unsigned long long>(generation));
    std::fflush(stderr);
}

} // namespace

bool StartTraceOn() {
    static const bool on = std::getenv("TAVRELO_TRACE_START") != nullptr;
    return on;
}

void TraceStartPaint(std::uint64_t generation) {
    if (StartTraceOn())
        traceLine("paint", generation);
}

void TraceStartIdle(std::uint64_t generation) {
    if (StartTraceOn())
        traceLine("idle", generation);
}

} // namespace tav
