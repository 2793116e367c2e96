/*
 * Reads the pointer and a window's place straight from the X server, and asks the window manager
 * to start or cancel a move of that window. Each entry point first takes the live connection and
 * gives up without one. The queries wait for the server's answer, so they cost a round trip each.
 * Start and cancel both find the window's root and the move atom, then send the same client
 * message with a different action; only start first checks that the manager lists the atom and
 * releases the pointer.
 */
#include "host/qt/x11/X11Move.h"

#include "host/qt/x11/X11Connection.h"

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace tav {
namespace {

// The actions of _NET_WM_MOVERESIZE.
constexpr std::uint32_t kMoveResizeMove = 8;
constexpr std::uint32_t kMoveResizeCancel = 11;

// The query-tree reply names the root of the window's own screen, so the message reaches the right
// one. XCB_WINDOW_NONE when the query fails.
xcb_window_t rootOf(xcb_connection_t* c, xcb_window_t window) {
    XcbReply<xcb_query_tree_reply_t> reply(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    return reply ? reply->root : xcb_window_t{XCB_WINDOW_NONE};
}

// Whether the running window manager lists _NET_WM_MOVERESIZE among what it supports.
bool managerMovesWindows(xcb_connection_t* c, xcb_window_t root, xcb_atom_t moveResize) {
    const xcb_atom_t supported = X11InternAtom(c, "_NET_SUPPORTED", false);
    if (supported == XCB_ATOM_NONE || moveResize == XCB_ATOM_NONE)
        return false;
    // The length is asked in 32-bit units, so up to 4096 atoms are read; the value's length comes
    // back in bytes, hence the division by 4 below.
    XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i)
        if (atoms[i] == moveResize)
            return true;
    return false;
}

// The message goes to the root, where the window manager listens for substructure events, while
// event.window names the window to be moved. A negative coordinate keeps its bits in the cast: -5
// is sent as 4294967291 and reads as -5 again when taken as signed.
void sendMoveResize(xcb_connection_t* c, xcb_window_t window, xcb_window_t root, xcb_atom_t moveResize,
                    QPoint at, std::uint32_t action) {
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = moveResize;
    event.data.data32[0] = static_cast<std::uint32_t>(at.x());
    event.data.data32[1] = static_cast<std::uint32_t>(at.y());
    event.data.data32[2] = action;
    event.data.data32[3] = XCB_BUTTON_INDEX_1;
    event.data.data32[4] = 1; // the request comes from an ordinary application
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // Nothing here waits for a reply, so without the flush the message could stay in xcb's output
    // buffer.
    xcb_flush(c);
}

} // namespace

std::optional<X11Pointer> QueryX11Pointer(const QWindow& window) {
    xcb_connection_t* c = LiveX11Connection();
    if (!c)
        return std::nullopt;
    XcbReply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, static_cast<xcb_window_t>(window.winId())), nullptr));
    if (!reply)
        return std::nullopt;
    // The mask holds modifier keys as well as buttons, so the first button's bit is picked out.
    return X11Pointer{QPoint(reply->root_x, reply->root_y), (reply->mask & XCB_BUTTON_MASK_1) != 0,
                      reply->same_screen != 0};
}

std::optional<QRect> X11WindowGeometry(const QWindow& window) {
    xcb_connection_t* c = LiveX11Connection();
    if (!c)
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window.winId());
    XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
    if (!geometry)
        return std::nullopt;
    // Relative to the window manager's frame, if any: the root tells the place.
    XcbReply<xcb_translate_coordinates_reply_t> place(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, geometry->root, 0, 0), nullptr));
    if (!place)
        return std::nullopt;
    // The size comes from the first reply, the place from the second. For a window 4 right and 30
    // down inside a frame at (100, 100), the geometry reply says (4, 30), but its corner
    // translated to the root gives (104, 130).
    return QRect(place->dst_x, place->dst_y, geometry->width, geometry->height);
}

std::optional<QPoint> X11WindowPlace(const QWindow& window) {
    const std::optional<QRect> geometry = X11WindowGeometry(window);
    return geometry ? std::optional<QPoint>(geometry->topLeft()) : std::nullopt;
}

bool StartX11Move(const QWindow& window, QPoint grabPoint) {
    xcb_connection_t* c = LiveX11Connection();
    if (!c)
        return false;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_window_t root = rootOf(c, id);
    const xcb_atom_t moveResize = X11InternAtom(c, "_NET_WM_MOVERESIZE", false);
    if (root == XCB_WINDOW_NONE || !managerMovesWindows(c, root, moveResize))
        return false;
    // The window manager cannot take the pointer while the press still holds it for us.
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    // Must follow the ungrab on the same connection: the server handles the requests in order, so
    // the pointer is free before the manager hears of the move. The true returned below says that
    // the request was sent, not that the move has begun.
    sendMoveResize(c, id, root, moveResize, grabPoint, kMoveResizeMove);
    return true;
}

// Does not look at the manager's list of supported atoms, and leaves the pointer's grab alone;
// without a connection, root or atom it does nothing.
void CancelX11Move(const QWindow& window, QPoint at) {
    xcb_connection_t* c = LiveX11Connection();
    if (!c)
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_window_t root = rootOf(c, id);
    const xcb_atom_t moveResize = X11InternAtom(c, "_NET_WM_MOVERESIZE", false);
    if (root != XCB_WINDOW_NONE && moveResize != XCB_ATOM_NONE)
        sendMoveResize(c, id, root, moveResize, at, kMoveResizeCancel);
}

} // namespace tav
