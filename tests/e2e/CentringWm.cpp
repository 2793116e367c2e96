// A window manager of the end-to-end tests' own that, like sway with X11
// windows or a tiling window manager, does not let a window place itself: it
// maps every new window at the left edge of the screen (100 pixels down), and
// answers every request to move or resize one by putting the window, at the
// size asked for, in the centre of the screen. It prints "ready" once it
// manages the screen, then runs until it is killed.
//
// With "--late MS" it is a slow window manager (a loaded desktop) instead:
// it puts the window where it was asked, but only MS milliseconds after each
// request to move or resize it.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

int main(int argc, char** argv) {
    const int lateMs = argc == 3 && !std::strcmp(argv[1], "--late") ? std::atoi(argv[2]) : -1;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 2;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Fails while another window manager runs.
    if (std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
            xcb_request_check(
                c, xcb_change_window_attributes_checked(c, screen->root, XCB_CW_EVENT_MASK, &mask)),
            &std::free);
        error)
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);

    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        switch (event->response_type & 0x7f) {
        case XCB_MAP_REQUEST: {
            const xcb_window_t window = reinterpret_cast<xcb_map_request_event_t*>(event)->window;
            const std::uint32_t place[] = {0, 100};
            xcb_configure_window(c, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
            xcb_map_window(c, window);
            break;
        }
        case XCB_CONFIGURE_REQUEST: {
            const auto* request = reinterpret_cast<xcb_configure_request_event_t*>(event);
            if (lateMs >= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(lateMs));
                const std::uint32_t values[] = {static_cast<std::uint32_t>(request->x),
                                                static_cast<std::uint32_t>(request->y), request->width,
                                                request->height};
                xcb_configure_window(c, request->window,
                                     XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                         XCB_CONFIG_WINDOW_HEIGHT,
                                     values);
                break;
            }
            std::uint16_t width = request->width;
            std::uint16_t height = request->height;
            if (!(request->value_mask & XCB_CONFIG_WINDOW_WIDTH) ||
                !(request->value_mask & XCB_CONFIG_WINDOW_HEIGHT)) {
                xcb_get_geometry_reply_t* now =
                    xcb_get_geometry_reply(c, xcb_get_geometry(c, request->window), nullptr);
                if (now) {
                    if (!(request->value_mask & XCB_CONFIG_WINDOW_WIDTH))
                        width = now->width;
                    if (!(request->value_mask & XCB_CONFIG_WINDOW_HEIGHT))
                        height = now->height;
                }
                std::free(now);
            }
            const std::uint32_t values[] = {
                static_cast<std::uint32_t>((screen->width_in_pixels - width) / 2),
                static_cast<std::uint32_t>((screen->height_in_pixels - height) / 2), width, height};
            xcb_configure_window(c, request->window,
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                     XCB_CONFIG_WINDOW_HEIGHT,
                                 values);
            break;
        }
        default:
            break;
        }
        std::free(event);
        xcb_flush(c);
    }
    xcb_disconnect(c);
    return 0;
}
