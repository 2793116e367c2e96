/*
 * Activates a window with a client message to the root window, or by setting the input focus when
 * no window manager answers for the request. Finding out which way applies waits for the server's
 * replies. The request itself is only sent and flushed, so true means that it went out, not that
 * the window is active.
 */
#include "host/qt/x11/X11Activate.h"

#include "host/qt/x11/X11Connection.h"

#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace tav {
namespace {

// A window manager runs when the root names its check window.
bool managerRuns(xcb_connection_t* c, xcb_window_t root) {
    const xcb_atom_t check = X11InternAtom(c, "_NET_SUPPORTING_WM_CHECK", true);
    if (check == XCB_ATOM_NONE)
        return false;
    XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
    // A window id takes four bytes; a property that is not set has length 0 and counts as no
    // manager.
    return reply && xcb_get_property_value_length(reply.get()) >= 4;
}

} // namespace

bool ActivateX11Window(const QWindow& window) {
    xcb_connection_t* c = LiveX11Connection();
    if (!c)
        return false;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_window_t root = FirstRoot(c);
    const xcb_atom_t active = X11InternAtom(c, "_NET_ACTIVE_WINDOW", true);
    if (active != XCB_ATOM_NONE && managerRuns(c, root)) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = active;
        event.data.data32[0] = 2; // the request comes from a pager
        event.data.data32[1] = XCB_CURRENT_TIME;
        // A window manager selects these substructure events on the root, and this mask is what
        // makes the server pass it the message.
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    } else {
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, id, XCB_CURRENT_TIME);
    }
    xcb_flush(c);
    return true;
}

} // namespace tav
