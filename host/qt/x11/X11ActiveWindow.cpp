/*
 * Compares a window with the active one in two stages, asking the server anew at each call. The
 * root's property decides alone when it holds a window id, even if that id is none. Otherwise the
 * search starts at the focus window and climbs through its parents. Only the property's atom is
 * kept between calls.
 */
#include "host/qt/x11/X11ActiveWindow.h"

#include "host/qt/x11/X11Connection.h"

#include <cstring>

namespace tav {
namespace {

// How far up from the focus window the window is looked for.
constexpr int kMaxAncestors = 16;

xcb_window_t parentOf(xcb_connection_t* c, xcb_window_t w) {
    XcbReply<xcb_query_tree_reply_t> reply(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
    // A failed query gives no window, which ends the climb in isActive().
    return reply ? reply->parent : xcb_window_t{XCB_WINDOW_NONE};
}

} // namespace

bool X11ActiveWindow::isActive(xcb_window_t window) {
    xcb_connection_t* c = LiveX11Connection();
    if (!c || window == XCB_WINDOW_NONE)
        return false;
    const xcb_window_t root = FirstRoot(c);
    if (m_netActiveWindow == XCB_ATOM_NONE)
        m_netActiveWindow = X11InternAtom(c, "_NET_ACTIVE_WINDOW", false);
    XcbReply<xcb_get_property_reply_t> active(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, m_netActiveWindow, XCB_ATOM_WINDOW, 0, 1), nullptr));
    // An unset property comes back with type none and length 0, so both checks send it on to the
    // focus.
    if (active && active->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(active.get()) >= 4) {
        xcb_window_t w;
        std::memcpy(&w, xcb_get_property_value(active.get()), sizeof w);
        return w == window;
    }

    // No window manager tells: the focus window, or one of its ancestors.
    XcbReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_window_t w = focus ? focus->focus : xcb_window_t{XCB_WINDOW_NONE};
    // With a limit of 16 the focus window and up to 15 ancestors are compared; each step up waits
    // for the server.
    for (int depth = 0; depth < kMaxAncestors; ++depth) {
        if (w == XCB_WINDOW_NONE || w == XCB_INPUT_FOCUS_POINTER_ROOT || w == root)
            return false;
        if (w == window)
            return true;
        w = parentOf(c, w);
    }
    return false;
}

} // namespace tav
