// tavrelo-bench-remote: how quickly "tavrelo --boss", started from a desktop
// shortcut, hides and shows the running reader, seen from the X server as the
// window's unmap or map.
//
//   tavrelo-bench-remote TAVRELO WINDOW [EVENTS]
//
// Prints medians over EVENTS commands (default 20) of: the command's start to
// the window unmapped or mapped; the command's start to its end; and, as the
// floor for ratios, "tavrelo --version", the same program started and ended
// without a reader to talk to. Toggles are 600 ms apart: the reader ignores a
// toggle within 500 ms of the last.

#include "bench/Median.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Starts program with one argument, its output thrown away.
pid_t spawn(const std::string& program, const char* argument) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument), nullptr};
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// Waits for the process; false when it failed.
bool reap(pid_t pid) {
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: tavrelo-bench-remote TAVRELO WINDOW [EVENTS]\n");
        return 2;
    }
    const std::string program = argv[1];
    const xcb_window_t reader = static_cast<xcb_window_t>(std::stoul(argv[2], nullptr, 0));
    const int events = argc > 3 ? std::stoi(argv[3]) : 20;

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, reader, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    std::vector<double> floor, toggled, ended;
    int failed = 0;
    for (int i = 0; i < events; ++i) {
        const auto t = Clock::now();
        failed += !reap(spawn(program, "--version"));
        floor.push_back(msSince(t));
    }
    for (int i = 0; i < events; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        while (xcb_generic_event_t* e = xcb_poll_for_event(c))
            std::free(e);
        const std::uint8_t want = i % 2 == 0 ? XCB_UNMAP_NOTIFY : XCB_MAP_NOTIFY;
        const auto t = Clock::now();
        const pid_t pid = spawn(program, "--boss");
        double seen = NAN;
        const int fd = xcb_get_file_descriptor(c);
        while (std::isnan(seen) && msSince(t) < 2000) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
                if ((e->response_type & 0x7F) == want &&
                    reinterpret_cast<xcb_unmap_notify_event_t*>(e)->window == reader)
                    seen = msSince(t);
                std::free(e);
            }
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 5);
        }
        failed += !reap(pid);
        ended.push_back(msSince(t));
        toggled.push_back(seen);
    }

    const double f = tav::bench::Median(floor);
    std::printf("commands per figure: %d\n", events);
    std::printf("tavrelo --version, start to end (floor): median %.2f ms\n", f);
    std::printf("tavrelo --boss, start to end:            median %.2f ms (%.2fx floor)\n",
                tav::bench::Median(ended), tav::bench::Median(ended) / f);
    std::printf("tavrelo --boss -> window unmapped/mapped: median %.2f ms (%.2fx floor)\n",
                tav::bench::Median(toggled), tav::bench::Median(toggled) / f);
    long missed = 0;
    for (double v : toggled)
        missed += std::isnan(v);
    std::printf("commands without an effect within 2 s: %ld; commands that failed: %d\n", missed, failed);
    return 0;
}
