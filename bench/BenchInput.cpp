// tavrelo-bench-input: how quickly a running reader answers desktop-wide input,
// measured from the X server's side. The reader must show a book of more than
// 2 × EVENTS pages, with its boss key "`", Alt+2 / Alt+1 as page hotkeys, and
// be the active window. Input is faked with XTEST; the effect is seen as the
// window's unmap or map (boss key) or as the first damage to it (a page
// painted, through the DAMAGE extension).
//
//   tavrelo-bench-input WINDOW PID [EVENTS]
//
// Prints medians over EVENTS events (default 50) of: the boss key to the window
// unmapped or mapped, a wheel notch to the next page painted, Alt+2 to the next
// page painted; the server round trip of the same run as the floor for ratios;
// and the reader's CPU use during 10 s of continuous mouse movement against
// 10 s of rest.

#include "bench/Median.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <X11/keysym.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <poll.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

struct Bench {
    xcb_connection_t* c;
    xcb_window_t root;
    xcb_window_t reader;
    xcb_damage_damage_t damage = 0;
    std::uint8_t damageEvent = 0;
    xcb_key_symbols_t* symbols;

    xcb_keycode_t keycode(xcb_keysym_t sym) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, sym);
        const xcb_keycode_t k = codes ? codes[0] : 0;
        std::free(codes);
        return k;
    }
    void fake(std::uint8_t type, std::uint8_t detail, std::int16_t x = 0, std::int16_t y = 0) {
        xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? root : XCB_NONE, x,
                            y, XCB_NONE);
    }
    // Waits (at most 2 s) for an event that pred accepts; the time it took, or NAN.
    double waitFor(Clock::time_point since, const std::function<bool(xcb_generic_event_t*)>& pred) {
        const int fd = xcb_get_file_descriptor(c);
        while (msSince(since) < 2000) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
                const bool match = pred(e);
                std::free(e);
                if (match)
                    return msSince(since);
            }
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 20);
        }
        return NAN;
    }
    void drain() {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        while (xcb_generic_event_t* e = xcb_poll_for_event(c))
            std::free(e);
        if (damage)
            xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE);
        xcb_flush(c);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        while (xcb_generic_event_t* e = xcb_poll_for_event(c))
            std::free(e);
    }
    bool isDamage(xcb_generic_event_t* e) const {
        return (e->response_type & 0x7F) == damageEvent + XCB_DAMAGE_NOTIFY;
    }
};

long cpuTicks(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string f;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14)
            utime = std::stol(f);
        if (i == 15)
            stime = std::stol(f);
    }
    return utime + stime;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: tavrelo-bench-input WINDOW PID [EVENTS]\n");
        return 2;
    }
    const xcb_window_t reader = static_cast<xcb_window_t>(std::stoul(argv[1], nullptr, 0));
    const int pid = std::stoi(argv[2]);
    const int events = argc > 3 ? std::stoi(argv[3]) : 50;

    Bench b{};
    b.c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(b.c))
        return 1;
    b.root = xcb_setup_roots_iterator(xcb_get_setup(b.c)).data->root;
    b.reader = reader;
    b.symbols = xcb_key_symbols_alloc(b.c);
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(b.c, reader, XCB_CW_EVENT_MASK, &mask);
    const xcb_query_extension_reply_t* damageExt = xcb_get_extension_data(b.c, &xcb_damage_id);
    std::free(xcb_damage_query_version_reply(b.c, xcb_damage_query_version(b.c, 1, 1), nullptr));
    b.damageEvent = damageExt->first_event;
    b.damage = xcb_generate_id(b.c);
    xcb_damage_create(b.c, b.damage, reader, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_flush(b.c);

    // The floor: one round trip to the server.
    std::vector<double> floor;
    for (int i = 0; i < events; ++i) {
        const auto t = Clock::now();
        std::free(xcb_get_input_focus_reply(b.c, xcb_get_input_focus(b.c), nullptr));
        floor.push_back(msSince(t));
    }

    // Wheel notches over the reader: forward.
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(b.c, xcb_get_geometry(b.c, reader), nullptr);
    xcb_translate_coordinates_reply_t* at =
        xcb_translate_coordinates_reply(b.c, xcb_translate_coordinates(b.c, reader, b.root, 0, 0), nullptr);
    const std::int16_t cx = static_cast<std::int16_t>(at->dst_x + g->width / 2);
    const std::int16_t cy = static_cast<std::int16_t>(at->dst_y + g->height / 2);
    std::free(g);
    std::free(at);
    b.fake(XCB_MOTION_NOTIFY, 0, cx, cy);
    b.drain();
    std::vector<double> wheel;
    for (int i = 0; i < events; ++i) {
        const auto t = Clock::now();
        b.fake(XCB_BUTTON_PRESS, 5);
        b.fake(XCB_BUTTON_RELEASE, 5);
        xcb_flush(b.c);
        wheel.push_back(b.waitFor(t, [&](xcb_generic_event_t* e) { return b.isDamage(e); }));
        b.drain();
    }

    // Alt+2.
    const xcb_keycode_t alt = b.keycode(XK_Alt_L), two = b.keycode(XK_2);
    std::vector<double> hotkey;
    for (int i = 0; i < events; ++i) {
        b.fake(XCB_KEY_PRESS, alt);
        xcb_flush(b.c);
        const auto t = Clock::now();
        b.fake(XCB_KEY_PRESS, two);
        b.fake(XCB_KEY_RELEASE, two);
        b.fake(XCB_KEY_RELEASE, alt);
        xcb_flush(b.c);
        hotkey.push_back(b.waitFor(t, [&](xcb_generic_event_t* e) { return b.isDamage(e); }));
        b.drain();
    }

    // Boss key: alternately unmapped and mapped.
    std::vector<double> boss;
    const xcb_keycode_t grave = b.keycode(XK_grave);
    b.drain();
    for (int i = 0; i < events; ++i) {
        const std::uint8_t want = i % 2 == 0 ? XCB_UNMAP_NOTIFY : XCB_MAP_NOTIFY;
        const auto t = Clock::now();
        b.fake(XCB_KEY_PRESS, grave);
        b.fake(XCB_KEY_RELEASE, grave);
        xcb_flush(b.c);
        boss.push_back(b.waitFor(t, [&](xcb_generic_event_t* e) {
            return (e->response_type & 0x7F) == want &&
                   reinterpret_cast<xcb_unmap_notify_event_t*>(e)->window == reader;
        }));
        b.drain();
    }
    // CPU of the reader: 10 s of rest, then 10 s of movement away from it.
    const long hz = ::sysconf(_SC_CLK_TCK);
    const auto cpuOver = [&](bool moving) {
        const long before = cpuTicks(pid);
        const auto t = Clock::now();
        for (int step = 0; msSince(t) < 10000; ++step) {
            if (moving) {
                const double angle = step * 0.05;
                b.fake(XCB_MOTION_NOTIFY, 0, static_cast<std::int16_t>(900 + 200 * std::cos(angle)),
                       static_cast<std::int16_t>(400 + 200 * std::sin(angle)));
                xcb_flush(b.c);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return 100.0 * static_cast<double>(cpuTicks(pid) - before) / static_cast<double>(hz) /
               (msSince(t) / 1000);
    };
    const double rest = cpuOver(false);
    const double moving = cpuOver(true);

    const double f = tav::bench::Median(floor);
    std::printf("events per figure: %d\n", events);
    std::printf("server round trip (floor): %.3f ms\n", f);
    std::printf("boss key -> window unmapped/mapped: median %.2f ms (%.0fx floor), target <= 30 ms\n",
                tav::bench::Median(boss), tav::bench::Median(boss) / f);
    std::printf("wheel notch -> next page painted:   median %.2f ms (%.0fx floor), target <= 15 ms\n",
                tav::bench::Median(wheel), tav::bench::Median(wheel) / f);
    std::printf("Alt+2 -> next page painted:         median %.2f ms (%.0fx floor), target <= 15 ms\n",
                tav::bench::Median(hotkey), tav::bench::Median(hotkey) / f);
    std::printf(
        "reader CPU, 10 s at rest: %.2f %%; 10 s of mouse movement: %.2f %% (extra %.2f %%, target <= "
        "0.5 %%)\n",
        rest, moving, moving - rest);
    const auto missed = [](const std::vector<double>& v) {
        return std::count_if(v.begin(), v.end(), [](double x) { return std::isnan(x); });
    };
    std::printf("events without an effect within 2 s: boss %ld, wheel %ld, hotkey %ld\n", missed(boss),
                missed(wheel), missed(hotkey));
    return 0;
}
