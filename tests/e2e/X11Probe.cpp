// A small X11 client the end-to-end tests use as "another program":
//   probe window FILE      shows a window titled "probe" and appends to FILE a
//                          line for every button press ("button N") and key
//                          press ("key KEYSYM STATE") it receives;
//   probe grab KEYSYM MODS grabs a key combination on the root window, as a
//                          program with its own global hotkey would;
//   probe free KEYSYM MODS exits 0 when nobody holds the combination (it
//                          grabs it and lets it go at once), 1 otherwise;
//   probe close WINDOW     sends WINDOW the window manager's close request
//                          (WM_PROTOCOLS / WM_DELETE_WINDOW), as a taskbar's
//                          close through the window manager arrives.
//   probe input-shape WIN  prints where a window takes the pointer: the number
//                          of rectangles of its input shape and the box
//                          around them ("N X Y W H", window coordinates).
// window and grab print "ready" once set up (window adds its window id), then
// run until they are killed.
#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int window(xcb_connection_t* c, xcb_screen_t* screen, const char* file) {
    const xcb_window_t w = xcb_generate_id(c);
    const std::uint32_t values[] = {screen->white_pixel,
                                    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_KEY_PRESS};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 600, 300, 400, 300, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 5, "probe");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, 12,
                        "probe\0Probe\0");
    xcb_map_window(c, w);
    xcb_flush(c);
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    std::printf("ready %u\n", w);
    std::fflush(stdout);
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        FILE* out = std::fopen(file, "a");
        switch (e->response_type & 0x7F) {
        case XCB_BUTTON_PRESS:
            std::fprintf(out, "button %d\n", reinterpret_cast<xcb_button_press_event_t*>(e)->detail);
            break;
        case XCB_KEY_PRESS: {
            auto* k = reinterpret_cast<xcb_key_press_event_t*>(e);
            std::fprintf(out, "key %u %u\n", xcb_key_symbols_get_keysym(symbols, k->detail, 0), k->state);
            break;
        }
        default:
            break;
        }
        std::fclose(out);
        std::free(e);
    }
    return 0;
}

int grab(xcb_connection_t* c, xcb_screen_t* screen, std::uint32_t keysym, std::uint16_t mods, bool hold) {
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
    const xcb_keycode_t keycode = codes ? codes[0] : XCB_NO_SYMBOL;
    std::free(codes);
    xcb_key_symbols_free(symbols);
    if (keycode == XCB_NO_SYMBOL) {
        std::fprintf(stderr, "probe: no key for keysym %u\n", keysym);
        return 1;
    }
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_grab_key_checked(c, 1, screen->root, mods, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    const bool refused = error != nullptr;
    std::free(error);
    if (refused && hold)
        std::fprintf(stderr, "probe: the grab was refused\n");
    if (refused || !hold)
        return refused ? 1 : 0; // the connection's end releases the grab
    std::puts("ready");
    std::fflush(stdout);
    while (xcb_generic_event_t* e = xcb_wait_for_event(c))
        std::free(e);
    return 0;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return a;
}

int close(xcb_connection_t* c, xcb_window_t w) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = w;
    event.type = atom(c, "WM_PROTOCOLS");
    event.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_send_event_checked(c, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event)));
    const bool failed = error != nullptr;
    std::free(error);
    return failed ? 1 : 0;
}

int inputShape(xcb_connection_t* c, xcb_window_t w) {
    xcb_shape_get_rectangles_reply_t* reply =
        xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, w, XCB_SHAPE_SK_INPUT), nullptr);
    if (!reply)
        return 1;
    const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(reply);
    const int n = xcb_shape_get_rectangles_rectangles_length(reply);
    int left = 0, top = 0, right = 0, bottom = 0;
    for (int i = 0; i < n; ++i) {
        left = i ? std::min<int>(left, r[i].x) : r[i].x;
        top = i ? std::min<int>(top, r[i].y) : r[i].y;
        right = std::max(right, r[i].x + r[i].width);
        bottom = std::max(bottom, r[i].y + r[i].height);
    }
    std::printf("%d %d %d %d %d\n", n, left, top, right - left, bottom - top);
    std::free(reply);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "probe: no X server\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (argc == 3 && std::strcmp(argv[1], "window") == 0)
        return window(c, screen, argv[2]);
    if (argc == 3 && (std::strcmp(argv[1], "close") == 0 || std::strcmp(argv[1], "input-shape") == 0)) {
        const auto w = static_cast<xcb_window_t>(std::stoul(argv[2], nullptr, 0));
        const int code = std::strcmp(argv[1], "close") == 0 ? close(c, w) : inputShape(c, w);
        xcb_disconnect(c);
        return code;
    }
    const bool hold = argc == 4 && std::strcmp(argv[1], "grab") == 0;
    if (hold || (argc == 4 && std::strcmp(argv[1], "free") == 0)) {
        const int code = grab(c, screen, static_cast<std::uint32_t>(std::stoul(argv[2], nullptr, 0)),
                              static_cast<std::uint16_t>(std::stoul(argv[3], nullptr, 0)), hold);
        xcb_disconnect(c);
        return code;
    }
    std::fprintf(stderr, "usage: probe window FILE | probe grab|free KEYSYM MODS | probe close WINDOW |"
                         " probe input-shape WINDOW\n");
    return 2;
}
