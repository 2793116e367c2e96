// A pointer of its own on a wlroots Wayland desktop (sway), through the
// compositor's virtual pointer protocol, for the end-to-end tests: through
// XWayland it is a pointer with scroll valuators, as a touchpad or a mouse
// under libinput is on X11, which Xvfb's XTEST pointer is not.
//   virtual_wheel W H    W x H is the size of the desktop; prints "ready",
//                        then reads commands from standard input:
//     move X Y           puts the pointer at X, Y;
//     scroll DY          scrolls vertically by DY (a wheel notch is 10, away
//                        from the user negative), as a touchpad does;
//   each answered by "ok" once the compositor has had it.
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The protocol's requests, in their order (their opcodes). Nothing of it
// reaches back to the client, so it has no events.
const wl_interface* kNoTypes[5] = {};
const wl_message kPointerRequests[] = {
    {"motion", "uff", kNoTypes},   {"motion_absolute", "uuuuu", kNoTypes},
    {"button", "uuu", kNoTypes},   {"axis", "uuf", kNoTypes},
    {"frame", "", kNoTypes},       {"axis_source", "u", kNoTypes},
    {"axis_stop", "uu", kNoTypes}, {"axis_discrete", "uufi", kNoTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kVirtualPointer = {"zwlr_virtual_pointer_v1", 1, 9, kPointerRequests, 0, nullptr};
const wl_interface* kCreateTypes[] = {&wl_seat_interface, &kVirtualPointer};
const wl_message kManagerRequests[] = {
    {"create_virtual_pointer", "?on", kCreateTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kManager = {"zwlr_virtual_pointer_manager_v1", 1, 2, kManagerRequests, 0, nullptr};

enum Request : std::uint32_t { kMotionAbsolute = 1, kAxis = 3, kFrame = 4, kAxisSource = 5 };
constexpr std::uint32_t kVertical = 0; // wl_pointer.axis.vertical_scroll
constexpr std::uint32_t kFinger = 1;   // wl_pointer.axis_source.finger
constexpr std::uint32_t kCreatePointer = 0;

struct Globals {
    wl_seat* seat = nullptr;
    wl_proxy* manager = nullptr;
};

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat)
        globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, kManager.name) == 0)
        globals->manager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kManager, 1));
}
void GlobalRemoved(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistry = {Global, GlobalRemoved};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: virtual_wheel WIDTH HEIGHT\n");
        return 2;
    }
    const auto width = static_cast<std::uint32_t>(std::atoi(argv[1]));
    const auto height = static_cast<std::uint32_t>(std::atoi(argv[2]));
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "virtual_wheel: no Wayland display\n");
        return 1;
    }
    Globals globals;
    wl_registry_add_listener(wl_display_get_registry(display), &kRegistry, &globals);
    wl_display_roundtrip(display);
    if (!globals.manager) {
        std::fprintf(stderr, "virtual_wheel: the compositor offers no virtual pointer\n");
        return 1;
    }
    wl_proxy* pointer = wl_proxy_marshal_flags(globals.manager, kCreatePointer, &kVirtualPointer, 1, 0,
                                               globals.seat, nullptr);
    if (wl_display_roundtrip(display) < 0)
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    std::uint32_t time = 0;
    char line[256];
    while (std::fgets(line, sizeof line, stdin)) {
        time += 10;
        unsigned x = 0, y = 0;
        double dy = 0;
        if (std::sscanf(line, "move %u %u", &x, &y) == 2) {
            wl_proxy_marshal_flags(pointer, kMotionAbsolute, nullptr, 1, 0, time, x, y, width, height);
        } else if (std::sscanf(line, "scroll %lf", &dy) == 1) {
            wl_proxy_marshal_flags(pointer, kAxisSource, nullptr, 1, 0, kFinger);
            wl_proxy_marshal_flags(pointer, kAxis, nullptr, 1, 0, time, kVertical, wl_fixed_from_double(dy));
        } else {
            std::fprintf(stderr, "virtual_wheel: unknown command: %s", line);
            continue;
        }
        wl_proxy_marshal_flags(pointer, kFrame, nullptr, 1, 0);
        if (wl_display_roundtrip(display) < 0)
            return 1;
        std::printf("ok\n");
        std::fflush(stdout);
    }
    wl_display_disconnect(display);
    return 0;
}
